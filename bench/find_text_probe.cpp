// Lists a database as the program does, then searches every listed text for a phrase and prints
// how many entries hold it; run whole under a timer against grep by bench/run-all.sh.
//   find_text_probe ROOT PHRASE     search, print "FOUND UNREADABLE"
//   find_text_probe ROOT --list     list only, print the number of entries (the memory floor)
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "full_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT PHRASE | %s ROOT --list\n", argv[0], argv[0]);
        return 2;
    }
    varmelik::Catalogue catalogue(argv[1]);
    if (catalogue.List({}).failure) {
        return 1;
    }
    // The paths as the window hands them to the search.
    std::vector<std::string> entries;
    entries.reserve(static_cast<size_t>(catalogue.EntryCount()));
    for (int i = 0; i < catalogue.EntryCount(); ++i) {
        entries.push_back(catalogue.EntryPaths()[static_cast<size_t>(i)]);
    }
    if (std::string_view(argv[2]) == "--list") {
        std::printf("%zu\n", entries.size());
        return 0;
    }
    varmelik::FullTextControl control;
    const varmelik::FullTextResult result =
        varmelik::FindTextInEntries(argv[1], entries, argv[2], control);
    std::printf("%zu %d\n", result.matches.size(), result.unreadable);
    return 0;
}
