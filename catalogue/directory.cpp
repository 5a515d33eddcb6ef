#include "directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text_encoding.h"

namespace varmelik {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool IsFolder(const std::string& folder, const dirent& item) {
#ifdef _DIRENT_HAVE_D_TYPE
    if (item.d_type == DT_DIR) {
        return true;
    }
    if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN) {
        return false;
    }
#endif
    struct stat status {};
    return stat(JoinPath(folder, item.d_name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One code point at `pos`, advancing past it: UTF-8 where the bytes form a valid sequence,
// otherwise the single byte read as Windows-1251.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    char32_t cp = 0;
    if (NextUtf8(s, pos, cp)) {
        return cp;
    }
    return DecodeCp1251(static_cast<unsigned char>(s[pos++]));
}

// The first 12 bytes of a name's sort key: its case-folded code points in UTF-8, whose byte order
// is their code point order, packed big-endian so that comparing integers compares the bytes.
// Equal prefixes fall back to CompareNames, so the order is exactly CompareNames' order.
struct SortPrefix {
    uint64_t high = 0;
    uint32_t low = 0;

    SortPrefix() = default;
    explicit SortPrefix(std::string_view name) {
        unsigned char bytes[12] = {};
        size_t used = 0;
        size_t pos = 0;
        while (pos < name.size() && used < sizeof bytes) {
            const auto byte = static_cast<unsigned char>(name[pos]);
            if (byte < 0x80) {  // the common case: plain ASCII, one byte each way
                bytes[used++] = static_cast<unsigned char>(FoldCase(byte));
                ++pos;
                continue;
            }
            const char32_t cp = FoldCase(NextCodePoint(name, pos));
            char utf8[4];
            const size_t length = PutUtf8(cp, utf8);
            for (size_t i = 0; i < length && used < sizeof bytes; ++i) {
                bytes[used++] = static_cast<unsigned char>(utf8[i]);
            }
        }
        for (int i = 0; i < 8; ++i) {
            high = (high << 8) | bytes[i];
        }
        for (int i = 8; i < 12; ++i) {
            low = (low << 8) | bytes[i];
        }
    }
};

struct SortKey {
    SortPrefix prefix;
    uint32_t index;

    unsigned Byte(int i) const {
        return i < 8 ? static_cast<unsigned>(prefix.high >> (8 * (7 - i))) & 0xFFu
                     : static_cast<unsigned>(prefix.low >> (8 * (11 - i))) & 0xFFu;
    }
    bool SamePrefix(const SortKey& other) const {
        return prefix.high == other.prefix.high && prefix.low == other.prefix.low;
    }
};

// Least-significant-digit radix sort on the 12 prefix bytes; a byte that every key shares (as
// in "Game 0001", "Game 0002") costs one counting pass and no moves.
void RadixSort(std::vector<SortKey>& keys) {
    std::vector<SortKey> buffer(keys.size());
    for (int byte = 11; byte >= 0; --byte) {
        size_t start[257] = {};
        for (const SortKey& key : keys) {
            ++start[key.Byte(byte) + 1];
        }
        if (std::find(std::begin(start) + 1, std::end(start), keys.size()) != std::end(start)) {
            continue;
        }
        for (int digit = 1; digit <= 256; ++digit) {
            start[digit] += start[digit - 1];
        }
        for (const SortKey& key : keys) {
            buffer[start[key.Byte(byte)]++] = key;
        }
        keys.swap(buffer);
    }
}

void SortByName(std::vector<DirectoryItem>& items) {
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        keys.push_back({SortPrefix(items[i].name), static_cast<uint32_t>(i)});
    }
    RadixSort(keys);
    // Names that share the whole prefix are put in order by the full comparison.
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if(run + 1, keys.end(),
                                [&run](const SortKey& key) { return !key.SamePrefix(*run); });
        if (end - run > 1) {
            std::sort(run, end, [&items](const SortKey& x, const SortKey& y) {
                return CompareNames(items[x.index].name, items[y.index].name) < 0;
            });
        }
        run = end;
    }
    std::vector<DirectoryItem> sorted;
    sorted.reserve(items.size());
    for (const SortKey& key : keys) {
        sorted.push_back(std::move(items[key.index]));
    }
    items = std::move(sorted);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    path.push_back(kPathSeparator);
    path.append(name);
    return path;
}

int CompareNames(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(NextCodePoint(a, i));
        const char32_t y = FoldCase(NextCodePoint(b, j));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

std::optional<std::vector<DirectoryItem>> ListDirectory(const std::string& path, ItemKinds kinds,
                                                        const NameFilter& keep) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    std::vector<DirectoryItem> items;
    while (const dirent* item = readdir(dir.get())) {
        if (keep && !keep(item->d_name)) {
            continue;
        }
        items.push_back({item->d_name, kinds == ItemKinds::Classify && IsFolder(path, *item)});
    }
    SortByName(items);
    return items;
}

}  // namespace varmelik
