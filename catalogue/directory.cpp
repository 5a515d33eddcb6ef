#include "directory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "wide_path.h"

namespace varmelik {
namespace {

#ifndef _WIN32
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
#endif

// Appends a name's collation: its key, a NUL, the name; returns the key's length.
size_t AppendCollation(std::string_view name, NameEncoding encoding, std::string& out) {
    const size_t start = out.size();
    AppendFoldedName(name, encoding, out);
    const size_t keyLength = out.size() - start;
    out.push_back('\0');
    out.append(name);
    return keyLength;
}

// a < b as unsigned bytes, as std::string_view compares them, eight bytes per step without a
// library call: sorting spends most of its time here.
bool BytesBefore(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y) {
            // The first differing byte decides: the lowest set bit of x ^ y on a little-endian
            // machine, the highest on a big-endian one.
            const uint64_t differ = x ^ y;
            const int shift = std::endian::native == std::endian::little
                                  ? std::countr_zero(differ) & ~7
                                  : (63 - std::countl_zero(differ)) & ~7;
            return ((x >> shift) & 0xFF) < ((y >> shift) & 0xFF);
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
    }
    return a.size() < b.size();
}

}  // namespace

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == kPathSeparator;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (folder.empty() || !IsSeparator(folder.back())) {
        path.push_back(kPathSeparator);
    }
    path.append(name);
    return path;
}

void DropTrailingSeparators(std::string& path) {
    while (path.size() > 1 && IsSeparator(path.back())) {
#ifdef _WIN32
        // "E:\" (or "\\?\E:\") is the drive's root; "E:" alone is its current folder.
        if (path[path.size() - 2] == ':') {
            return;
        }
#endif
        path.pop_back();
    }
}

std::string_view NameListing::Add(std::string_view name, NameEncoding encoding, bool isFolder) {
    const size_t start = bytes_.size();
    const size_t keyLength = AppendCollation(name, encoding, bytes_);
    records_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(keyLength),
                        static_cast<uint32_t>(name.size()), isFolder});
    return {bytes_.data() + start, keyLength};
}

void NameListing::DropLast() {
    bytes_.resize(records_.back().start);
    records_.pop_back();
}

void NameListing::Sort() {
    std::sort(records_.begin(), records_.end(), [this](const Record& a, const Record& b) {
        return BytesBefore(Collation(a), Collation(b));
    });
}

void NameListing::Reserve(size_t names, size_t nameBytes) {
    // A key takes at most three bytes for each of the name's (a byte that is no character of
    // the name's encoding is U+FFFD); room not written to costs no memory.
    records_.reserve(records_.size() + names);
    bytes_.reserve(bytes_.size() + 4 * nameBytes + names);
}

ListingMerge::ListingMerge(std::span<const NameListing> sorted, size_t pieces)
    : sorted_(sorted), pieces_(std::max<size_t>(pieces, 1)) {
    // The splitting names are picked from names spread evenly through every listing, so the
    // pieces are of much the same size however the names were shared out among the listings.
    std::vector<std::string_view> samples;
    for (const NameListing& listing : sorted) {
        const size_t size = listing.Size();
        for (size_t j = 0; j < pieces_ && j < size; ++j) {
            samples.push_back(
                listing.Collation(listing.records_[(2 * j + 1) * size / (2 * pieces_)]));
        }
    }
    std::sort(samples.begin(), samples.end(), BytesBefore);
    std::vector<std::string_view> splitters;
    for (size_t j = 1; j < pieces_ && !samples.empty(); ++j) {
        splitters.push_back(samples[j * samples.size() / pieces_]);
    }
    splitters.resize(pieces_ - 1, samples.empty() ? std::string_view() : samples.back());
    for (const NameListing& listing : sorted) {
        std::vector<size_t>& bounds = bounds_.emplace_back();
        bounds.push_back(0);
        for (const std::string_view splitter : splitters) {
            const auto first =
                std::lower_bound(listing.records_.begin(), listing.records_.end(), splitter,
                                 [&listing](const NameListing::Record& r, std::string_view s) {
                                     return BytesBefore(listing.Collation(r), s);
                                 });
            bounds.push_back(static_cast<size_t>(first - listing.records_.begin()));
        }
        bounds.push_back(listing.Size());
    }
}

std::vector<std::string_view> ListingMerge::Piece(size_t piece) const {
    // The next name of each listing's run in the piece, the least on top of a heap.
    struct Next {
        std::string_view collation;
        size_t listing;
        size_t record;
    };
    std::vector<Next> heap;
    size_t size = 0;
    for (size_t l = 0; l < sorted_.size(); ++l) {
        const size_t r = bounds_[l][piece];
        if (r < bounds_[l][piece + 1]) {
            size += bounds_[l][piece + 1] - r;
            heap.push_back({sorted_[l].Collation(sorted_[l].records_[r]), l, r});
        }
    }
    std::vector<std::string_view> names;
    names.reserve(size);
    const auto after = [](const Next& a, const Next& b) {
        return BytesBefore(b.collation, a.collation);
    };
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        Next& least = heap.back();
        const NameListing& listing = sorted_[least.listing];
        const NameListing::Record& r = listing.records_[least.record];
        names.emplace_back(listing.bytes_.data() + r.start + r.keyLength + 1, r.nameLength);
        if (++least.record < bounds_[least.listing][piece + 1]) {
            least.collation = listing.Collation(listing.records_[least.record]);
            std::push_heap(heap.begin(), heap.end(), after);
        } else {
            heap.pop_back();
        }
    }
    return names;
}

int CompareNames(std::string_view a, std::string_view b) {
    std::string x;
    std::string y;
    AppendCollation(a, EncodingOfName(a), x);
    AppendCollation(b, EncodingOfName(b), y);
    const int order = x.compare(y);
    return (order > 0) - (order < 0);
}

#ifdef _WIN32
namespace {

bool ListFolder(std::wstring folder, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit) {
    if (folder.empty()) {
        return false;
    }
    if (folder.back() != L'\\') {
        folder.push_back(L'\\');
    }
    folder.push_back(L'*');
    // Basic information only (no short names) and large batches: each item's kind comes with its
    // name, so nothing is opened or queried per item.
    WIN32_FIND_DATAW item;
    const HANDLE find = FindFirstFileExW(folder.c_str(), FindExInfoBasic, &item,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty drive root lists not even "." and ".." and says "file not found"; a folder
        // that is missing or cannot be read says otherwise, but make sure it is there.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return false;
        }
        folder.pop_back();
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    std::string name;
    do {
        // Through the wide functions: every name Windows can store arrives whole, as UTF-8. A
        // junction or a link to a folder carries the folder attribute too.
        Utf8PathInto(item.cFileName, name);
        visit(name, kinds == ItemKinds::Classify &&
                        (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &item));
    FindClose(find);
    return true;
}

}  // namespace

bool ReadFolder(const std::string& path, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit) {
    return ListFolder(ExtendedPath(path), kinds, visit);
}

bool ReadFolder(const std::string& folder, std::string_view relative, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit) {
    return ListFolder(ExtendedPath(folder, relative), kinds, visit);
}
#else
bool ReadFolder(const std::string& path, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) {
        return false;
    }
    while (const dirent* item = readdir(dir.get())) {
        visit(item->d_name, kinds == ItemKinds::Classify && IsFolder(path, *item));
    }
    return true;
}

bool ReadFolder(const std::string& folder, std::string_view relative, ItemKinds kinds,
                const std::function<void(std::string_view name, bool isFolder)>& visit) {
    return ReadFolder(JoinPath(folder, relative), kinds, visit);
}
#endif

namespace {

bool IsDatabaseName(std::string_view name) {
#ifdef _WIN32
    constexpr std::string_view kFiles = "files";
    return std::equal(name.begin(), name.end(), kFiles.begin(), kFiles.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + ('a' - 'A')) : a) == b;
    });
#else
    return name == "files";
#endif
}

}  // namespace

bool HoldsDatabase(const std::string& folder) {
    bool files = false;
    bool otherSections = false;
    ReadFolder(folder, ItemKinds::Classify, [&](std::string_view name, bool isFolder) {
        if (!isFolder) {
            return;
        }
        if (IsDatabaseName(name)) {
            files = true;
        } else if (name.front() != '.' && NameLength(name, EncodingOfName(name)) > 2) {
            otherSections = true;
        }
    });
    return files && !otherSections;
}

bool PathExists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesW(ExtendedPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
#endif
}

bool IsFolderPath(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(ExtendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

std::optional<std::string> CanonicalPath(const std::string& path) {
#ifdef _WIN32
    // Backup semantics open a folder as well as a file; no access is asked for, so none is denied.
    const HANDLE handle = CreateFileW(ExtendedPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length < final.size()) {
            break;
        }
        final.resize(length);  // the size asked for counts the terminating NUL
    }
    CloseHandle(handle);
    if (length == 0) {
        return std::nullopt;
    }
    final.resize(length);
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kExtended = L"\\\\?\\";
    if (final.starts_with(kUnc)) {
        final.replace(0, kUnc.size(), L"\\\\");
    } else if (final.starts_with(kExtended)) {
        final.erase(0, kExtended.size());
    }
    return Utf8Path(final);
#else
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
#endif
}

}  // namespace varmelik
