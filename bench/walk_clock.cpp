// The floor for listing a database at start-up: one bare walk of the tree under ROOT, as a fresh
// process sees it (the program walks it once), printed in microseconds.
#include <chrono>
#include <cstdio>

#include "bench_support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const size_t names = varmelik::bench::BareWalk(argv[1]);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (names == 0) {
        std::fprintf(stderr, "nothing to walk under %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
    return 0;
}
