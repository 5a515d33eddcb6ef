// Opens a database kept in an archive as the program does, and does one thing with it, for
// bench/run-all.sh to time against bsdtar and unzip:
//   archive_probe list ARCHIVE            open and list, print the number of entries
//   archive_probe search ARCHIVE PHRASE   open, list, search every text, print "FOUND UNREADABLE"
//   archive_probe show ARCHIVE SECTION/NAME RUNS
//                                         open and list, then read that game's text RUNS times
//                                         and print the median microseconds of one read (what a
//                                         click on a listed game waits for)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "full_text.h"

int main(int argc, char** argv) {
    const std::string_view command = argc > 2 ? argv[1] : "";
    if (!(command == "list" && argc == 3) && !(command == "search" && argc == 4) &&
        !(command == "show" && argc == 5)) {
        std::fprintf(stderr, "usage: %s list|search|show ARCHIVE [PHRASE | SECTION/NAME RUNS]\n",
                     argv[0]);
        return 2;
    }
    const varmelik::ArchiveOpening opening = varmelik::OpenArchive(argv[2]);
    if (!opening.archive) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    varmelik::Catalogue catalogue(argv[2], opening.archive);
    if (catalogue.List({}).failure) {
        return 1;
    }
    if (command == "list") {
        std::printf("%d\n", catalogue.EntryCount());
        return 0;
    }
    if (command == "show") {
        const std::string_view path = argv[3];
        const size_t slash = path.find('/');
        const varmelik::EntryRef entry{std::string(path.substr(0, slash)),
                                       std::string(path.substr(slash + 1))};
        const int runs = std::max(1, std::atoi(argv[4]));
        std::vector<long long> took;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const varmelik::EntryRead read = catalogue.ReadEntry(entry);
            took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
            if (!read.text) {
                return 1;
            }
        }
        std::nth_element(took.begin(), took.begin() + runs / 2, took.end());
        std::printf("%lld\n", took[static_cast<size_t>(runs / 2)]);
        return 0;
    }
    // The entries as the window hands them to the search.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(static_cast<size_t>(catalogue.EntryCount()));
    for (int i = 0; i < catalogue.EntryCount(); ++i) {
        const auto slot = static_cast<size_t>(i);
        entries.emplace_back(catalogue.EntryPaths().Section(slot),
                             catalogue.EntryPaths().Entry(slot));
    }
    varmelik::FullTextControl control;
    const varmelik::FullTextResult result =
        varmelik::FindTextInArchive(*opening.archive, entries, argv[3], control);
    std::printf("%zu %d\n", result.matches.size(), result.unreadable);
    return 0;
}
