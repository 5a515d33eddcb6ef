// Lists a database as the program does, then searches every listed text for a phrase and prints
// how many entries hold it; run whole under a timer against grep and ripgrep by bench/run-all.sh.
//   find_text_probe ROOT PHRASE     search, print "FOUND UNREADABLE"
//   find_text_probe ROOT --list     list only, print the number of entries (the memory floor)
#include <cstdio>
#include <string_view>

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
    if (std::string_view(argv[2]) == "--list") {
        std::printf("%d\n", catalogue.EntryCount());
        return 0;
    }
    // The listing's path table, as the window hands it to the search.
    varmelik::FullTextControl control;
    const varmelik::FullTextResult result =
        varmelik::FindTextInEntries(argv[1], catalogue.EntryPaths(),
                                    static_cast<size_t>(catalogue.EntryCount()), argv[2], control);
    std::printf("%zu %d\n", result.matches.size(), result.unreadable);
    return 0;
}
