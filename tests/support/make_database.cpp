// Writes a cheat database for tests and benchmarks:
//   varmelik-make-database [--shared-prefix] ROOT SECTIONS ENTRIES_PER_SECTION [NEEDLE_EVERY]
//       the small synthetic one, every entry a few lines of Windows-1251; --shared-prefix names
//       the entries "Game title number NNNNNN - ..." instead of "Game NNNNNN"
//   varmelik-make-database --real ROOT SECTIONS ENTRIES_PER_SECTION [LARGE_ENTRIES [FIRST]]
//       one shaped like a real collection (see WriteRealDatabase), its sections named as those
//       from FIRST on (default 0)
//   varmelik-make-database --cht ROOT SECTIONS ENTRIES_PER_SECTION [LARGE_ENTRY]
//       RetroArch .cht files in sections named after platforms, with a file of 31,000 cheats
//       unless LARGE_ENTRY is 0 (see WriteChtDatabase)
//   varmelik-make-database --english ROOT FILLERS
//       English game names in series, besides FILLERS others (see WriteEnglishTitles)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "database_builder.h"
#include "english_titles.h"

int main(int argc, char** argv) {
    const char* program = argv[0];
    const std::string_view option = argc > 1 ? argv[1] : "";
    const bool real = option == "--real";
    const bool cht = option == "--cht";
    const bool sharedPrefix = option == "--shared-prefix";
    if (option == "--english" && argc == 4) {
        try {
            varmelik::test_support::WriteEnglishTitles(argv[2], {.fillers = std::atoi(argv[3])});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (real || cht || sharedPrefix) {
        --argc;
        ++argv;
    }
    if (argc < 4 || argc > (real ? 6 : 5)) {
        std::fprintf(stderr,
                     "usage: %s [--shared-prefix] ROOT SECTIONS ENTRIES_PER_SECTION "
                     "[NEEDLE_EVERY]\n"
                     "       %s --real ROOT SECTIONS ENTRIES_PER_SECTION [LARGE_ENTRIES [FIRST]]\n"
                     "       %s --cht ROOT SECTIONS ENTRIES_PER_SECTION [LARGE_ENTRY]\n"
                     "       %s --english ROOT FILLERS\n",
                     program, program, program, program);
        return 2;
    }
    try {
        if (cht) {
            varmelik::test_support::ChtDatabase shape;
            shape.sections = std::atoi(argv[2]);
            shape.entriesPerSection = std::atoi(argv[3]);
            shape.largeEntry = argc < 5 || std::atoi(argv[4]) != 0;
            varmelik::test_support::WriteChtDatabase(argv[1], shape);
        } else if (real) {
            varmelik::test_support::RealDatabase shape;
            shape.sections = std::atoi(argv[2]);
            shape.entriesPerSection = std::atoi(argv[3]);
            if (argc >= 5) {
                shape.largeEntries = std::atoi(argv[4]);
            }
            if (argc == 6) {
                shape.firstSection = std::atoi(argv[5]);
            }
            varmelik::test_support::WriteRealDatabase(argv[1], shape);
        } else {
            varmelik::test_support::SyntheticDatabase shape;
            shape.sections = std::atoi(argv[2]);
            shape.entriesPerSection = std::atoi(argv[3]);
            shape.needleEvery = argc == 5 ? std::atoi(argv[4]) : 0;
            shape.sharedPrefixNames = sharedPrefix;
            varmelik::test_support::WriteSyntheticDatabase(argv[1], shape);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
