#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TextSearchController.h"
#include "catalogue.h"

namespace varmelik {

// The database the window shows, as one value: its folder (or archive), the name messages give it,
// the catalogue that lists it and the search in its texts. Another folder gets a value of its own,
// built and listed whole before it takes this one's place, so a folder that fails to open leaves
// the open one as it was.
class OpenDatabase final {
public:
    // With `archive`, the database is kept in the archive file `root` (OpenArchive).
    OpenDatabase(std::string root, std::string label, TextSearchController::StatusLine status,
                 const std::shared_ptr<const ArchiveIndex>& archive = nullptr);
    ~OpenDatabase();
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;

    const std::string& Root() const { return root_; }
    // How a message names the folder: as the user gave it (UTF-8).
    const std::string& Label() const { return label_; }
    const Catalogue& Entries() const { return catalogue_; }
    TextSearchController& TextSearch() { return textSearch_; }
    const TextSearchController& TextSearch() const { return textSearch_; }

    // The catalogue's calls (see Catalogue), each preceded by the test hook below.
    Listing List(const ListingQuery& query);
    std::vector<SimilarNames> FindSimilar(const ListingQuery& query) const;
    Listing ListEntries(const PathTable& from, std::span<const int> rows);
    EntryRead ReadEntry(int row) const;
    EntryRead ReadEntry(const EntryRef& entry) const;

private:
    // The database is an archive read as one stream (not a zip): a game is unpacked from its
    // start.
    bool InStream() const;
    EntryRead ReadFromStream(const EntryRef& entry) const;

    std::string root_;
    std::string label_;
    Catalogue catalogue_;
    TextSearchController textSearch_;
};

// For tests, which need a call into the catalogue to fail as no real database makes it fail (a
// lack of memory, say): while `fault` is set, it runs before every call of an OpenDatabase into
// its catalogue and may throw. An empty function lets the calls through again.
void SetCatalogueFault(std::function<void()> fault);

}  // namespace varmelik
