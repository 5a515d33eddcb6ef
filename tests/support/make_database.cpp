// Writes a synthetic cheat database for tests and benchmarks:
//   varmelik-make-database <root> <sections> <entries per section> [needle every N entries]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "database_builder.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s ROOT SECTIONS ENTRIES_PER_SECTION [NEEDLE_EVERY]\n",
                     argv[0]);
        return 2;
    }
    varmelik::testing::SyntheticDatabase shape;
    shape.sections = std::atoi(argv[2]);
    shape.entriesPerSection = std::atoi(argv[3]);
    shape.needleEvery = argc == 5 ? std::atoi(argv[4]) : 0;
    try {
        varmelik::testing::WriteSyntheticDatabase(argv[1], shape);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
