#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varmelik {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

struct DirectoryItem {
    std::string name;  // the bytes the file system gave
    bool isFolder = false;
};

enum class ItemKinds { Ignore, Classify };

// Decides from its name whether an item is kept; everything is kept when empty.
using NameFilter = std::function<bool(std::string_view name)>;

// The items of one folder that `keep` accepts ("." and ".." included), in the order a Windows user
// sees them listed. With ItemKinds::Classify, isFolder follows symbolic links as stat() does;
// otherwise it stays false and no item is stat()ed. std::nullopt when the folder cannot be
// opened. Filtering comes before sorting, so a narrow search sorts only what it keeps.
std::optional<std::vector<DirectoryItem>> ListDirectory(const std::string& path, ItemKinds kinds,
                                                        const NameFilter& keep = {});

// Alphabetical order that ignores the case of Latin and Cyrillic letters, UTF-8 or Windows-1251,
// with the raw bytes as the tie-break, so the order is total. Negative, zero or positive.
int CompareNames(std::string_view a, std::string_view b);

std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace varmelik
