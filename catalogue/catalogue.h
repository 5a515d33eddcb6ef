#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive_index.h"
#include "game_names.h"
#include "path_table.h"
#include "similar_names.h"

namespace varmelik {

// How a rebuild matches the search text against names.
enum class NameMatch {
    ExactCase,   // as typed: the usual search
    IgnoreCase,  // letters as FoldLetter reads them (case ignored, ё as е), for one rebuild on
                 // request
    Similar,     // letters and digits only, loosely folded (LooseFold): a form FindSimilar offered
};

// What the catalogue could not do. The catalogue shows nothing and never ends the process: the
// window puts a failure into words and decides what follows.
struct CatalogueFailure {
    enum class Kind {
        RootUnreadable,   // the database folder (or archive) cannot be opened
        EntryUnreadable,  // a listed game's file cannot be read
        NotAnArchive,     // the database given is a file but no archive read here
        ArchiveDamaged,   // the archive is damaged: nothing, or only its first part, is listed
        EntryTooLarge,    // an archived game's file unpacks past the bounds of a cheat file
        EntryEncrypted,   // an archived game's file needs a password
    };
    Kind kind;
    std::string path;  // the folder or the file, as the file system's bytes
};

// A database kept in an archive file, listed (ArchiveIndex::Open), or why it cannot be. A damaged
// archive that lists anything is opened, and its failure says it is damaged all the same.
struct ArchiveOpening {
    std::shared_ptr<const ArchiveIndex> archive;
    std::optional<CatalogueFailure> failure;
};
ArchiveOpening OpenArchive(const std::string& path);

// What to list: the window's controls as plain values.
struct ListingQuery {
    // The chosen section's folder name (bytes); every section whose name holds it is listed.
    // None: every section.
    std::optional<std::string> section;
    // The search text as applied, in the form NameFromDisplay gives it; empty lists every game.
    std::string search;
    NameMatch match = NameMatch::ExactCase;
};

// What a listing found, for the window to show.
struct Listing {
    // Set when the root cannot be opened; nothing else is then, and the path table is unchanged.
    std::optional<CatalogueFailure> failure;
    // Every section of the root in listing order, whatever the query: the chooser's items.
    std::vector<std::string> sections;
    // The games listed, in row order: one block per section that lists any. Row i's path is slot
    // i of EntryPaths().
    std::vector<SharedGameNames> games;
    // The section folder of each block of `games`.
    std::vector<std::string> gameSections;
    // How many games of the chosen sections hold the search text ignoring letter case and ё (exact
    // matches included); 0 when the search text is empty. After an exact listing of nothing, this
    // is what a listing with NameMatch::IgnoreCase would list.
    int foldedMatchCount = 0;
};

// One game wherever it is listed: its section folder and its file name, the file system's bytes.
struct EntryRef {
    std::string section;
    std::string name;
    bool operator==(const EntryRef&) const = default;
};

// The text of one listed game, or why it cannot be read.
struct EntryRead {
    std::optional<std::string> text;  // lines ended by LF
    std::optional<CatalogueFailure> failure;
};

// Turns the database folder tree into listings of sections and games, keeps the path of every
// listed game, and reads a game's text. Every listing of a folder re-reads the disk; an archive's
// names are those listed when it was opened, and its entries are read from it afresh. Knows
// nothing of windows: it answers queries with values.
class Catalogue {
public:
    static constexpr int kInitialSlots = 10000;

    explicit Catalogue(std::string root = "files");
    // The database in the archive `archive`, whose path is `root`.
    Catalogue(std::string root, std::shared_ptr<const ArchiveIndex> archive);

    // The archive the database is kept in; null for a folder.
    const std::shared_ptr<const ArchiveIndex>& Archive() const { return archive_; }

    // Lists the games of the query's sections whose names hold its search text, in each name's
    // own encoding (see EncodingOfName): as typed, or with NameMatch::IgnoreCase letter for letter
    // as FoldLetter reads them (letter_fold.h). The path table follows the rows.
    Listing List(const ListingQuery& query);

    // Every form of the query's search text that finds names in its sections (SimilarNameMatcher),
    // the most first, counted without listing: the path table stays as it is. A listing of a
    // form's spelling with NameMatch::Similar lists its names. None when no form finds a name (or
    // the root cannot be read).
    std::vector<SimilarNames> FindSimilar(const ListingQuery& query) const;

    // Lists exactly the games in `slots` of `from` (another listing's paths, under the same root),
    // in this order, as List would: the rows and EntryPaths agree. No sections are returned.
    Listing ListEntries(const PathTable& from, std::span<const int> slots);

    // The text of row `row` of the last listing, read afresh from the disk; nothing for a row
    // that is not listed.
    EntryRead ReadEntry(int row) const;
    // The text of a game whether listed or not, read afresh from the disk.
    EntryRead ReadEntry(const EntryRef& entry) const;
    // Where row `row` of the last listing is; nothing for a row that is not listed.
    std::optional<EntryRef> EntryAt(int row) const;

    // Slot i holds the path, relative to the root, of the game in row i. Starts with
    // kInitialSlots empty slots and grows when a listing is longer; it never shrinks, and a
    // listing leaves the slots at and above EntryCount() as they were.
    const PathTable& EntryPaths() const { return entryPaths_; }
    int EntryCount() const { return entryCount_; }

    // Sections, and the names of a large one, are listed on this many threads at most (at least
    // 1); by default one per core the process may run on. The result never depends on it.
    void SetListingThreads(unsigned threads);

private:
    struct Query;
    struct SectionScan;

    // The root's sections in listing order; none when the root cannot be opened.
    std::optional<std::vector<std::string>> ReadSections() const;
    // The scans of the query's chosen sections among `sections`, in their order, on several
    // threads.
    std::vector<SectionScan> ScanSections(const Query& query,
                                          const std::vector<std::string>& sections) const;
    // The entries of one section that the query selects, sorted, its names matched on up to
    // `helpers` more threads. Reads only the disk (or the archive's index), so sections can be
    // scanned on several threads at once.
    SectionScan ScanSection(const Query& query, std::string_view section,
                            unsigned helpers = 0) const;
    // Calls visit(name) for each name in `section`; false when it cannot be opened.
    bool VisitSection(std::string_view section,
                      const std::function<void(std::string_view name)>& visit) const;
    // The text of the entry `name` in `section`.
    EntryRead ReadPath(std::string_view section, std::string_view name) const;
    static EntryRead ReadFolderEntry(const std::string& root, std::string_view section,
                                     std::string_view name);

    std::string root_;
    std::shared_ptr<const ArchiveIndex> archive_;
    PathTable entryPaths_;
    int entryCount_ = 0;
    unsigned listingThreads_;
};

// The text of a game in `archive` (whose file is `root`), as Catalogue::ReadEntry reads it: for a
// thread that must not hold on to the catalogue.
EntryRead ReadArchivedEntry(const std::string& root, const ArchiveIndex& archive,
                            const EntryRef& entry);

// True when `needle` occurs in `haystack` as bytes. An empty needle occurs nowhere.
bool Occurs(std::string_view needle, std::string_view haystack);

}  // namespace varmelik
