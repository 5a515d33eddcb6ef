#pragma once

#include <cstdint>
#include <functional>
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

// Calls `visit` with each item of a folder ("." and ".." included) in the order the file system
// gives them. With ItemKinds::Classify, `isFolder` follows symbolic links as stat() does; otherwise
// it is false and no item is stat()ed. False when the folder cannot be opened.
bool ReadFolder(const std::string& path, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit);

// The names of one folder, in the order a Windows user sees them listed: alphabetically, ignoring
// the case of Latin and Cyrillic letters, each name decoded by its own encoding, with the raw bytes
// breaking ties, so the order is total. Every name sits in one buffer beside its sort key (its
// folded letters), so sorting compares plain bytes and allocates nothing per name.
class NameListing {
public:
    // Adds a name and returns its sort key's letters, valid until the next Add or DropLast.
    std::string_view Add(std::string_view name, NameEncoding encoding, bool isFolder = false);
    // Takes back the name added last.
    void DropLast();

    void Sort();

    size_t Size() const { return records_.size(); }
    std::string_view Name(size_t i) const {
        const Record& r = records_[i];
        return {bytes_.data() + r.start + r.keyLength + 1, r.nameLength};
    }
    bool IsFolder(size_t i) const { return records_[i].isFolder; }

private:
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

// The listing order of two names: negative, zero (equal bytes only) or positive.
int CompareNames(std::string_view a, std::string_view b);

std::string JoinPath(std::string_view folder, std::string_view name);

// True when `folder` holds a database as its sub-folder "files" rather than being one: "files" is
// its only sub-folder that could be a section (hidden folders, such as ".git", are not).
bool HoldsDatabase(const std::string& folder);

}  // namespace varmelik
