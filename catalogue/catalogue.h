#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_names.h"
#include "main_window_port.h"
#include "path_table.h"

namespace varmelik {

// How a rebuild matches the search text against names.
enum class NameMatch {
    ExactCase,   // as typed: the usual search
    IgnoreCase,  // ignoring the case of Latin and Cyrillic letters, for one rebuild on request
};

// What the catalogue could not do. The catalogue shows nothing and never ends the process: the
// window puts a failure into words and decides what follows.
struct CatalogueFailure {
    enum class Kind {
        RootUnreadable,   // the database folder cannot be opened
        EntryUnreadable,  // a listed game's file cannot be read
    };
    Kind kind;
    std::string path;  // the folder or the file, as the file system's bytes
};

// Turns the database folder tree into the main window's section chooser and game list, keeps the
// path of every listed game, and shows a game's text. Every rebuild re-reads the disk.
class Catalogue {
public:
    static constexpr int kInitialSlots = 10000;

    explicit Catalogue(MainWindowPort& window, std::string root = "files");

    // Refills the game list from the disk, narrowed by the chosen section and the search text.
    // Fills the section chooser when it is empty. When the root cannot be opened, returns that
    // failure and leaves the window as it was.
    //
    // The search text (see MainWindowPort::SearchText) is matched in each name's own encoding
    // (see EncodingOfName): it lists the names that hold it as typed, or with
    // NameMatch::IgnoreCase, those that hold it ignoring the case of Latin and Cyrillic letters.
    // Either way the same scan counts the names that hold it ignoring case: FoldedMatchCount().
    [[nodiscard]] std::optional<CatalogueFailure> RebuildCatalogue(
        NameMatch match = NameMatch::ExactCase);

    // How many entries of the chosen sections the last rebuild found holding the search text
    // ignoring letter case (exact matches included); 0 when the search text was empty. After an
    // exact rebuild that listed nothing, this is what a rebuild with NameMatch::IgnoreCase would
    // list.
    int FoldedMatchCount() const { return foldedMatchCount_; }

    // Lists exactly the games in `slots` of `from` (another catalogue's paths, under the same
    // root), in this order, as a rebuild would: the game list and EntryPaths agree. The section
    // chooser is left as it is.
    void ListEntries(const PathTable& from, std::span<const int> slots);

    // Shows the entry of the selected row in the text view; when it cannot be read, returns that
    // failure and leaves the text view as it was.
    [[nodiscard]] std::optional<CatalogueFailure> ShowEntry();

    // Slot i holds the path, relative to the root, of the game in row i. Starts with
    // kInitialSlots empty slots and grows when a rebuild lists more; it never shrinks, and a
    // rebuild leaves the slots at and above EntryCount() as they were.
    const PathTable& EntryPaths() const { return entryPaths_; }
    int EntryCount() const { return entryCount_; }

    // Sections are listed on this many threads at most (at least 1); by default one per core.
    // The result never depends on it.
    void SetListingThreads(unsigned threads);

private:
    struct Query;
    struct SectionScan;

    // The entries of one section that the query selects, sorted. Reads only the disk, so
    // sections can be scanned on several threads at once.
    SectionScan ScanSection(const Query& query, std::string_view section) const;

    MainWindowPort& window_;
    std::string root_;
    PathTable entryPaths_;
    int entryCount_ = 0;
    int foldedMatchCount_ = 0;
    unsigned listingThreads_;
};

// True when `needle` occurs in `haystack` as bytes. An empty needle occurs nowhere.
bool Occurs(std::string_view needle, std::string_view haystack);

}  // namespace varmelik
