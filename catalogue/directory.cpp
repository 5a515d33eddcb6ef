#include "directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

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

// Windows-1251 letters as Unicode code points; other high bytes keep their value.
char32_t FromCp1251(unsigned char byte) {
    if (byte >= 0xC0) {
        return 0x0410 + (byte - 0xC0);
    }
    if (byte == 0xA8) {
        return 0x0401;
    }
    if (byte == 0xB8) {
        return 0x0451;
    }
    return byte;
}

// Decodes one code point at `pos` and advances it: UTF-8 when the bytes form a valid sequence,
// otherwise the single byte read as Windows-1251.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    }
    if (length != 0 && pos + length <= s.size()) {
        bool valid = true;
        for (int i = 1; i < length && valid; ++i) {
            const auto next = static_cast<unsigned char>(s[pos + i]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (valid) {
            pos += length;
            return cp;
        }
    }
    ++pos;
    return FromCp1251(lead);
}

char32_t FoldCase(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') {
        return cp + ('a' - 'A');
    }
    if (cp >= 0x0410 && cp <= 0x042F) {
        return cp + 0x20;
    }
    if (cp >= 0x0400 && cp <= 0x040F) {
        return cp + 0x50;
    }
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        return cp + 0x20;
    }
    return cp;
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

std::optional<std::vector<DirectoryItem>> ListDirectory(const std::string& path, ItemKinds kinds) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    std::vector<DirectoryItem> items;
    while (const dirent* item = readdir(dir.get())) {
        items.push_back({item->d_name, kinds == ItemKinds::Classify && IsFolder(path, *item)});
    }
    std::sort(items.begin(), items.end(), [](const DirectoryItem& x, const DirectoryItem& y) {
        return CompareNames(x.name, y.name) < 0;
    });
    return items;
}

}  // namespace varmelik
