#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"

namespace varmelik {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class ItemKinds { Ignore, Classify };

// Calls `visit` with each item of a folder ("." and ".." included, where the file system lists
// them: a drive root has neither) in the order the file system gives them. With
// ItemKinds::Classify, `isFolder` follows symbolic links as stat() does (on Windows: a junction or
// a link to a folder is a folder); otherwise it is false and no item is stat()ed. False when the
// folder cannot be opened; a folder that holds nothing is read.
bool ReadFolder(const std::string& path, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit);
// The folder `relative` (names as listed, joined by separators) inside `folder`: on Windows only
// `folder` is normalised, so listed names keep their trailing dots and blanks (see wide_path.h).
bool ReadFolder(const std::string& folder, std::string_view relative, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit);

// The names of one folder, in the order a Windows user sees them listed: by their letters as
// FoldLetter reads them (letter case ignored in every script, ё beside е), each name decoded by its
// own encoding, with the raw bytes breaking ties, so the order is total. Every name sits in one
// buffer beside its sort key (its folded letters), so sorting compares plain bytes and allocates
// nothing per name.
class NameListing {
public:
    // Adds a name and returns its sort key's letters, valid until the next Add or DropLast.
    std::string_view Add(std::string_view name, NameEncoding encoding, bool isFolder = false);
    // Takes back the name added last.
    void DropLast();
    void Clear() {
        bytes_.clear();
        records_.clear();
    }
    // Makes room for `names` names of `nameBytes` bytes in all, so adding them moves nothing.
    void Reserve(size_t names, size_t nameBytes);

    void Sort();

    size_t Size() const { return records_.size(); }
    std::string_view Name(size_t i) const {
        const Record& r = records_[i];
        return {bytes_.data() + r.start + r.keyLength + 1, r.nameLength};
    }
    bool IsFolder(size_t i) const { return records_[i].isFolder; }

private:
    friend class ListingMerge;

    // In bytes_ from `start`: the key, a NUL (below every key byte, so a key that is a prefix of
    // another sorts first), then the name itself as the tie-break.
    struct Record {
        uint32_t start;
        uint32_t keyLength;
        uint32_t nameLength;
        bool isFolder;
    };
    std::string_view Collation(const Record& r) const {
        return {bytes_.data() + r.start, r.keyLength + 1 + r.nameLength};
    }

    std::string bytes_;
    std::vector<Record> records_;
};

// Listings each sorted, merged into the order one listing of all their names sorts them, in
// pieces that can be merged on threads of their own: every piece holds the names between two
// splitting names picked from the listings, so the pieces one after another are the whole order.
// The listings must outlive the merge, and its pieces are views of their names.
class ListingMerge {
public:
    ListingMerge(std::span<const NameListing> sorted, size_t pieces);

    size_t Pieces() const { return pieces_; }
    // The names of piece `piece` in listing order.
    std::vector<std::string_view> Piece(size_t piece) const;

private:
    std::span<const NameListing> sorted_;
    size_t pieces_;
    // Piece i holds records [bounds_[l][i], bounds_[l][i + 1]) of listing l.
    std::vector<std::vector<size_t>> bounds_;
};

// The listing order of two names: negative, zero (equal bytes only) or positive.
int CompareNames(std::string_view a, std::string_view b);

// True when something is at `path` (bytes; UTF-8 on Windows, read through the wide functions).
bool PathExists(const std::string& path);
// True when `path` is a folder, or a link to one.
bool IsFolderPath(const std::string& path);
// The one path of what `path` names: absolute, every link and "." or ".." resolved (on Windows
// the final path the system gives, "\\?\" dropped), as bytes; nothing when it cannot be found.
// May wait on a share that has gone: call it off the interface thread.
std::optional<std::string> CanonicalPath(const std::string& path);

// `folder`, a separator and `name`; a folder that ends in a separator (a root) gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name);

// Drops the separators a folder's path ends with ("db/" is "db"), but never a root's: "/" stays,
// and on Windows "E:\" and "\\?\E:\" do too ("E:" is the current folder on drive E).
void DropTrailingSeparators(std::string& path);

// True when `folder` holds a database as its sub-folder "files" rather than being one: "files" is
// its only sub-folder that could be a section (hidden folders, such as ".git", are not). On
// Windows, where names ignore case, "Files" and "FILES" count too.
bool HoldsDatabase(const std::string& folder);

}  // namespace varmelik
