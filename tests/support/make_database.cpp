// Writes a synthetic cheat database for tests and benchmarks:
//   varmelik-make-database [--shared-prefix] <root> <sections> <entries per section>
//                          [needle every N entries]
// --shared-prefix names the entries "Game title number NNNNNN - ..." instead of "Game NNNNNN".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "database_builder.h"

int main(int argc, char** argv) {
    varmelik::testing::SyntheticDatabase shape;
    const char* program = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--shared-prefix") == 0) {
        shape.sharedPrefixNames = true;
        --argc;
        ++argv;
    }
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr,
                     "usage: %s [--shared-prefix] ROOT SECTIONS ENTRIES_PER_SECTION "
                     "[NEEDLE_EVERY]\n",
                     program);
        return 2;
    }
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
