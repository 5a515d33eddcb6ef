// The floor for listing a database at start-up: one bare walk of the tree under ROOT, as a fresh
// process sees it (the program walks it once). Prints its wall and processor time in
// microseconds.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "bench_support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
        return 2;
    }
    const auto processor = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    };
    const long long startProcessor = processor();
    const auto start = std::chrono::steady_clock::now();
    const size_t names = varmelik::bench::BareWalk(argv[1]);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long usedProcessor = processor() - startProcessor;
    if (names == 0) {
        std::fprintf(stderr, "nothing to walk under %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()),
                usedProcessor);
    return 0;
}
