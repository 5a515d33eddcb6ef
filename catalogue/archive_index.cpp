#include "archive_index.h"

#include <archive.h>
#include <archive_entry.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "work_pool.h"

#ifdef _WIN32
#include <windows.h>

#include "wide_path.h"
#endif

namespace varmelik {
namespace {

constexpr std::string_view kDatabaseFolder = "files";
// libarchive reads the file in blocks of this size.
constexpr size_t kStreamBlock = size_t{64} << 10;
// Room made at first for an entry's bytes, before they show its stated size is true.
constexpr size_t kFirstRoom = size_t{1} << 20;
// A search's threads take a zip's entries this many at a time.
constexpr size_t kZipBatch = 16;

struct RawEntry {
    // As in the header, "./" at the start and "/" at the end dropped: a view into libzip's open
    // directory, or into the names a stream's listing keeps.
    std::string_view name;
    bool folder = false;
};

bool SameLettersAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
               };
               return lower(x) == lower(y);
           });
}

// A tar made of "." names everything "./…"; that is the top, not a folder called ".".
std::string_view CleanName(std::string_view name, bool& folder) {
    while (name.starts_with("./")) {
        name.remove_prefix(2);
    }
    folder = folder || name.ends_with('/');
    while (name.ends_with('/')) {
        name.remove_suffix(1);
    }
    return name;
}

// The folders and whether there are files directly inside `prefix` ("" or "a/").
struct Level {
    std::vector<std::string> folders;  // in order of first appearance
    bool files = false;
};

Level LevelAt(const std::vector<RawEntry>& entries, std::string_view prefix) {
    Level level;
    std::unordered_set<std::string_view> seen;  // an archive may hold thousands of folders
    for (const RawEntry& entry : entries) {
        if (!entry.name.starts_with(prefix) || entry.name.size() == prefix.size()) {
            continue;
        }
        const std::string_view rest = std::string_view(entry.name).substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos && !entry.folder) {
            level.files = true;
            continue;
        }
        const std::string_view folder = rest.substr(0, slash);
        if (!folder.empty() && seen.insert(folder).second) {
            level.folders.emplace_back(folder);
        }
    }
    return level;
}

// The archive's file name without the kind's extension: the one section of a flat archive.
std::string ArchiveStem(std::string_view path) {
    size_t start = path.rfind('/');
#ifdef _WIN32
    const size_t backslash = path.rfind('\\');
    if (backslash != std::string_view::npos &&
        (start == std::string_view::npos || backslash > start)) {
        start = backslash;
    }
#endif
    std::string_view name = path.substr(start == std::string_view::npos ? 0 : start + 1);
    const std::string_view full = name;
    for (const std::string_view extension : {".tar.gz", ".tar.xz", ".tar.bz2", ".tgz", ".txz",
                                             ".tbz2", ".tbz", ".tar", ".zip", ".7z"}) {
        if (name.size() > extension.size() &&
            SameLettersAscii(name.substr(name.size() - extension.size()), extension)) {
            name.remove_suffix(extension.size());
            break;
        }
    }
    // The section must be a name a folder listing would keep.
    return std::string(name.size() > 2 ? name : full);
}

// libarchive's reader with the kinds read here; closed when it goes.
class Stream {
public:
    Stream() : archive_(archive_read_new()) {
        if (archive_ != nullptr) {
            archive_read_support_filter_gzip(archive_);
            archive_read_support_filter_xz(archive_);
            archive_read_support_filter_bzip2(archive_);
            archive_read_support_format_7zip(archive_);
            archive_read_support_format_tar(archive_);
#ifdef _WIN32
            // Otherwise a tar's names are turned from the OEM into the ANSI code page once the
            // locale is set: they are kept as the header's bytes.
            archive_read_set_format_option(archive_, "tar", "compat-2x", "1");
#endif
            // A zip whose central directory is gone is read by its local headers.
            archive_read_support_format_zip_streamable(archive_);
        }
    }
    ~Stream() {
        if (archive_ != nullptr) {
            archive_read_free(archive_);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool Open(const std::string& path) {
        if (archive_ == nullptr) {
            return false;
        }
#ifdef _WIN32
        const std::wstring wide = ExtendedPath(path);
        return archive_read_open_filename_w(archive_, wide.c_str(), kStreamBlock) == ARCHIVE_OK;
#else
        return archive_read_open_filename(archive_, path.c_str(), kStreamBlock) == ARCHIVE_OK;
#endif
    }

    enum class Next { Entry, End, Damaged };
    Next NextEntry() {
        for (;;) {
            const int result = archive_read_next_header(archive_, &entry_);
            if (result == ARCHIVE_OK || result == ARCHIVE_WARN) {
                ++entries_;
                return Next::Entry;
            }
            if (result == ARCHIVE_EOF) {
                return Next::End;
            }
            if (result != ARCHIVE_RETRY) {
                return Next::Damaged;
            }
        }
    }
    // Whether anything was recognised: a file that is no archive fails its first header.
    bool Recognised() const {
        return entries_ > 0 || archive_format(archive_) != 0;
    }

    // The entry's name as its header's bytes; a 7z's, kept in UTF-16, as UTF-8. A name the
    // locale cannot spell comes with a warning and its bytes, which are what is wanted.
    std::optional<std::string> Name() const {
#ifdef _WIN32
        // Windows' libarchive spells a 7z's names (UTF-16) and a pax header's UTF-8 ones through
        // the ANSI code page, which loses what it cannot spell: they are taken wide instead.
        const char* name = archive_format(archive_) == ARCHIVE_FORMAT_7ZIP
                               ? nullptr
                               : archive_entry_pathname(entry_);
        if (name == nullptr) {
            const wchar_t* wide = archive_entry_pathname_w(entry_);
            if (wide == nullptr) {
                return std::nullopt;
            }
            return Utf8Path(wide);
        }
#else
        const char* name = archive_entry_pathname(entry_);
        if (name == nullptr) {
            return std::nullopt;
        }
#endif
        return std::string(name);
    }
    bool IsFolder() const {
        return archive_entry_filetype(entry_) == AE_IFDIR;
    }
    bool IsFile() const {
        return archive_entry_filetype(entry_) == AE_IFREG;
    }

    // The current entry's data, whole.
    ArchivedBytes Data() {
        if (archive_entry_is_encrypted(entry_) != 0) {
            return {std::nullopt, ArchiveProblem::Encrypted};
        }
        if (archive_entry_size_is_set(entry_) != 0 &&
            static_cast<uint64_t>(archive_entry_size(entry_)) > kLargestArchivedEntry) {
            return {std::nullopt, ArchiveProblem::TooLarge};
        }
        std::string bytes;
        if (archive_entry_size_is_set(entry_) != 0) {
            bytes.reserve(static_cast<size_t>(archive_entry_size(entry_)));
        }
        char block[kStreamBlock];
        for (;;) {
            const la_ssize_t got = archive_read_data(archive_, block, sizeof block);
            if (got == 0) {
                break;
            }
            if (got < 0) {
                const bool encrypted = archive_entry_is_encrypted(entry_) != 0;
                return {std::nullopt,
                        encrypted ? ArchiveProblem::Encrypted : ArchiveProblem::Damaged};
            }
            // The header may understate the size: what is unpacked is what counts.
            if (bytes.size() + static_cast<size_t>(got) > kLargestArchivedEntry) {
                return {std::nullopt, ArchiveProblem::TooLarge};
            }
            bytes.append(block, static_cast<size_t>(got));
        }
        return {std::move(bytes), ArchiveProblem::Unreadable};
    }

private:
#ifndef _WIN32
    // libarchive spells names through the locale, and in "C" loses every 7z name that is not
    // ASCII; this thread reads in UTF-8 while the stream is open, whatever the program's locale.
    struct Utf8Locale {
        Utf8Locale()
            : utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)),
              previous(utf8 != nullptr ? uselocale(utf8) : nullptr) {}
        ~Utf8Locale() {
            if (utf8 != nullptr) {
                uselocale(previous);
                freelocale(utf8);
            }
        }
        Utf8Locale(const Utf8Locale&) = delete;
        Utf8Locale& operator=(const Utf8Locale&) = delete;
        locale_t utf8;
        locale_t previous;
    } locale_;
#endif
    struct archive* archive_;
    archive_entry* entry_ = nullptr;
    size_t entries_ = 0;
};

// A zip opened by libzip; closed (discarding nothing, as it is read only) when it goes.
class Zip {
public:
    explicit Zip(const std::string& path) {
        zip_error_t error;
        zip_error_init(&error);
#ifdef _WIN32
        // Shared as every entry file is: the archive stays open while its database is, and
        // others may still replace, rename or delete it meanwhile.
        const std::wstring wide = ExtendedPath(path);
        HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        zip_source_t* source = nullptr;
        if (handle == INVALID_HANDLE_VALUE) {
            zip_error_set(&error, ZIP_ER_OPEN, static_cast<int>(GetLastError()));
        } else {
            source = zip_source_win32handle_create(handle, 0, -1, &error);
            if (source == nullptr) {
                CloseHandle(handle);
            }
        }
#else
        // Opened once and read through its handle: a source made from the name looks the name up
        // again for every entry opened.
        FILE* handle = std::fopen(path.c_str(), "rbe");
        zip_source_t* source = nullptr;
        if (handle == nullptr) {
            zip_error_set(&error, ZIP_ER_OPEN, errno);
        } else {
            // Entries are read mostly in the order they are stored: a large buffer serves many.
            std::setvbuf(handle, nullptr, _IOFBF, kStreamBlock * 4);
            source = zip_source_filep_create(handle, 0, -1, &error);
            if (source == nullptr) {
                std::fclose(handle);
            }
        }
#endif
        if (source != nullptr) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (zip_ == nullptr) {
                zip_source_free(source);
            }
        }
        error_ = zip_error_code_zip(&error);
        zip_error_fini(&error);
    }
    ~Zip() {
        if (zip_ != nullptr) {
            zip_discard(zip_);
        }
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    zip_t* Get() const {
        return zip_;
    }
    int Error() const {
        return error_;
    }

    // What Fetch took out of the archive: an entry packed by deflate, or stored, as its packed
    // bytes, for Unpack to unpack on any thread; any other as its bytes.
    struct Fetched {
        ArchivedBytes read;
        zip_int32_t method = ZIP_CM_STORE;  // of read.bytes: ZIP_CM_DEFLATE still to inflate
        uint64_t size = 0;
        uint32_t crc = 0;
        bool checked = true;  // libzip has checked the bytes already
    };

    // The entry at `index`, checked to still be named `name`: an archive replaced since it was
    // listed is looked through by name instead. Not for two threads at once.
    Fetched Fetch(uint64_t index, const std::string& name) const {
        Fetched fetched;
        if (zip_ == nullptr) {
            fetched.read.problem = ArchiveProblem::Unreadable;
            return fetched;
        }
        const char* stored = zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
        if (stored == nullptr || name != stored) {
            const zip_int64_t count = zip_get_num_entries(zip_, 0);
            index = UINT64_MAX;
            for (zip_int64_t i = 0; i < count; ++i) {
                const char* other = zip_get_name(zip_, static_cast<uint64_t>(i), ZIP_FL_ENC_RAW);
                if (other != nullptr && name == other) {
                    index = static_cast<uint64_t>(i);
                    break;
                }
            }
            if (index == UINT64_MAX) {
                fetched.read.problem = ArchiveProblem::Missing;
                return fetched;
            }
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_, index, 0, &stat) != 0) {
            fetched.read.problem = ArchiveProblem::Damaged;
            return fetched;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
            stat.encryption_method != ZIP_EM_NONE) {
            fetched.read.problem = ArchiveProblem::Encrypted;
            return fetched;
        }
        constexpr zip_uint64_t kKnown =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        const bool known = (stat.valid & kKnown) == kKnown;
        if (known &&
            (stat.size > kLargestArchivedEntry || stat.size / kLargestPackRatio > stat.comp_size)) {
            fetched.read.problem = ArchiveProblem::TooLarge;
            return fetched;
        }
        // Deflate and stored entries are unpacked by the caller, so several threads can share
        // one open archive, whose central directory is read once.
        const bool packedByUs =
            known && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
        zip_file_t* file = zip_fopen_index(zip_, index, packedByUs ? ZIP_FL_COMPRESSED : 0);
        if (file == nullptr) {
            const int code = zip_error_code_zip(zip_get_error(zip_));
            const bool encrypted =
                code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD;
            fetched.read.problem = encrypted                    ? ArchiveProblem::Encrypted
                                   : code == ZIP_ER_COMPNOTSUPP ? ArchiveProblem::Unreadable
                                                                : ArchiveProblem::Damaged;
            return fetched;
        }
        fetched.read = ReadWhole(file, packedByUs ? stat.comp_size : stat.size);
        zip_fclose(file);
        if (packedByUs) {
            fetched.method = stat.comp_method;
            fetched.size = stat.size;
            fetched.crc = stat.crc;
            fetched.checked = false;
        }
        return fetched;
    }

    // The bytes of what Fetch took: inflated and checked against the size and CRC stated.
    static ArchivedBytes Unpack(Fetched&& fetched) {
        if (fetched.checked || !fetched.read.bytes) {
            return std::move(fetched.read);
        }
        std::string packed = std::move(*fetched.read.bytes);
        std::string bytes;
        if (fetched.method == ZIP_CM_STORE) {
            bytes = std::move(packed);
        } else {
            bytes.resize(static_cast<size_t>(fetched.size));
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
                return {std::nullopt, ArchiveProblem::Unreadable};
            }
            stream.next_in = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_in = static_cast<uInt>(packed.size());
            stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
            stream.avail_out = static_cast<uInt>(bytes.size());
            const int result = inflate(&stream, Z_FINISH);
            const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
            inflateEnd(&stream);
            if (!whole) {
                return {std::nullopt, ArchiveProblem::Damaged};
            }
        }
        if (bytes.size() != fetched.size || crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                                  static_cast<uInt>(bytes.size())) != fetched.crc) {
            return {std::nullopt, ArchiveProblem::Damaged};
        }
        return {std::move(bytes), ArchiveProblem::Unreadable};
    }

    // Everything `file` gives, `expected` bytes as stated, refused past the largest entry.
    static ArchivedBytes ReadWhole(zip_file_t* file, uint64_t expected) {
        // A damaged header may state any size: room is made as the bytes come, up to it.
        const auto stated = static_cast<size_t>(std::min(expected, kLargestArchivedEntry));
        std::string bytes(std::min(stated, kFirstRoom), '\0');
        size_t used = 0;
        for (;;) {
            if (used == bytes.size()) {
                // One byte past the stated size shows an entry that says less than it holds.
                bytes.resize(std::min<size_t>(std::max({bytes.size() * 2, stated, kStreamBlock}),
                                              kLargestArchivedEntry + 1));
                if (used == bytes.size()) {
                    return {std::nullopt, ArchiveProblem::TooLarge};
                }
            }
            const zip_int64_t got = zip_fread(file, bytes.data() + used, bytes.size() - used);
            if (got < 0) {
                return {std::nullopt, ArchiveProblem::Damaged};
            }
            if (got == 0) {
                break;
            }
            used += static_cast<size_t>(got);
        }
        bytes.resize(used);
        return {std::move(bytes), ArchiveProblem::Unreadable};
    }

private:
    zip_t* zip_ = nullptr;
    int error_ = ZIP_ER_OK;
};

bool ReadHead(const std::string& path, std::string& head) {
#ifdef _WIN32
    std::ifstream file(ExtendedPath(path).c_str(), std::ios::binary);
#else
    std::ifstream file(path, std::ios::binary);
#endif
    if (!file) {
        return false;
    }
    head.resize(512);
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    return true;
}

}  // namespace

struct ArchiveIndex::Reading {
    std::mutex mutex;  // one thread at a time takes bytes out of the zip
    std::unique_ptr<Zip> zip;
};

bool LooksLikeArchive(std::string_view head) {
    static constexpr std::string_view kMagics[] = {std::string_view("PK\x03\x04", 4),
                                                   std::string_view("PK\x05\x06", 4),
                                                   std::string_view("7z\xBC\xAF\x27\x1C", 6),
                                                   std::string_view("\x1F\x8B", 2),
                                                   std::string_view("\xFD"
                                                                    "7zXZ\x00",
                                                                    6),
                                                   std::string_view("BZh", 3)};
    for (const std::string_view magic : kMagics) {
        if (head.starts_with(magic)) {
            return true;
        }
    }
    // A tar header: "ustar" at 257, or an old one whose checksum field holds octal digits.
    return head.size() >= 512 && head.substr(257, 5) == "ustar";
}

ArchiveIndex::Opened ArchiveIndex::Open(const std::string& path) {
    Opened opened;
    std::string head;
    if (!ReadHead(path, head)) {
        opened.problem = ArchiveProblem::Unreadable;
        return opened;
    }
    auto index = std::make_shared<ArchiveIndex>();
    index->path_ = path;
    std::vector<RawEntry> entries;
    std::deque<std::string> streamNames;  // what a stream's entries' views point into
    std::vector<uint64_t> zipIndices;

    // A zip is listed by its central directory; when that cannot be read, by its local headers.
    bool listed = false;
    if (head.starts_with("PK")) {
        auto opening = std::make_unique<Zip>(path);
        const Zip& zip = *opening;
        if (zip.Get() != nullptr) {
            const zip_int64_t count = zip_get_num_entries(zip.Get(), 0);
            entries.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
            for (zip_int64_t i = 0; i < count; ++i) {
                const char* name =
                    zip_get_name(zip.Get(), static_cast<uint64_t>(i), ZIP_FL_ENC_RAW);
                if (name == nullptr) {
                    continue;
                }
                RawEntry entry;
                entry.name = CleanName(name, entry.folder);
                entries.push_back(entry);
                zipIndices.push_back(static_cast<uint64_t>(i));
            }
            index->randomAccess_ = true;
            // Kept open for reading: opening a zip reads its whole central directory again.
            index->reading_ = std::make_shared<Reading>();
            index->reading_->zip = std::move(opening);
            listed = true;
        } else if (zip.Error() == ZIP_ER_OPEN || zip.Error() == ZIP_ER_READ) {
            opened.problem = ArchiveProblem::Unreadable;
            return opened;
        }
    }
    if (!listed) {
        Stream stream;
        if (!stream.Open(path)) {
            opened.problem =
                LooksLikeArchive(head) ? ArchiveProblem::Damaged : ArchiveProblem::NotAnArchive;
            return opened;
        }
        for (;;) {
            const Stream::Next next = stream.NextEntry();
            if (next == Stream::Next::End) {
                break;
            }
            if (next == Stream::Next::Damaged) {
                if (!stream.Recognised() || entries.empty()) {
                    opened.problem = stream.Recognised() || LooksLikeArchive(head)
                                         ? ArchiveProblem::Damaged
                                         : ArchiveProblem::NotAnArchive;
                    return opened;
                }
                index->damaged_ = true;
                break;
            }
            if (!stream.IsFile() && !stream.IsFolder()) {
                continue;  // links and devices are neither games nor sections
            }
            std::optional<std::string> name = stream.Name();
            if (!name) {
                continue;
            }
            RawEntry entry;
            entry.folder = stream.IsFolder();
            entry.name = CleanName(streamNames.emplace_back(std::move(*name)), entry.folder);
            entries.push_back(entry);
        }
        if (entries.empty() && !stream.Recognised()) {
            opened.problem = ArchiveProblem::NotAnArchive;
            return opened;
        }
    }

    // Where the sections are: the rules of a database folder, read inside the archive.
    std::string prefix;
    Level level = LevelAt(entries, prefix);
    if (!level.files && level.folders.size() == 1) {
        const std::string wrapper = level.folders.front() + '/';
        Level inside = LevelAt(entries, wrapper);
        if (!inside.folders.empty()) {
            prefix = wrapper;
            level = std::move(inside);
        }
    }
    const auto database = std::find_if(
        level.folders.begin(), level.folders.end(),
        [](const std::string& folder) { return SameLettersAscii(folder, kDatabaseFolder); });
    if (database != level.folders.end()) {
        prefix += *database + '/';
        level = LevelAt(entries, prefix);
    }
    const bool flat = level.folders.empty();

    // Each section's entries, sorted by their bytes and each once, beside their zip indices.
    std::unordered_map<std::string, std::vector<std::pair<std::string_view, uint64_t>>> found;
    std::vector<std::string> order;
    if (flat) {
        order.push_back(ArchiveStem(path));
        found[order.front()];
    } else {
        for (const std::string& folder : level.folders) {
            order.push_back(folder);
            found[folder];
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& entry = entries[i];
        if (entry.folder || !entry.name.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(entry.name).substr(prefix.size());
        const size_t slash = rest.find('/');
        std::string_view section = order.front();
        std::string_view name = rest;
        if (!flat) {
            if (slash == std::string_view::npos) {
                continue;  // files beside the sections are neither
            }
            section = rest.substr(0, slash);
            name = rest.substr(slash + 1);
        } else if (slash != std::string_view::npos) {
            continue;
        }
        if (name.empty() || name.find('/') != std::string_view::npos) {
            continue;  // two levels only
        }
        const auto slot = found.find(std::string(section));
        if (slot != found.end()) {
            slot->second.emplace_back(name, zipIndices.empty() ? 0 : zipIndices[i]);
        }
    }
    for (const std::string& sectionName : order) {
        std::vector<std::pair<std::string_view, uint64_t>>& names = found[sectionName];
        // The first of two entries of one name is the one read.
        std::stable_sort(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        names.erase(std::unique(names.begin(), names.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    names.end());
        Section section;
        section.name = sectionName;
        section.folder = flat ? prefix : prefix + sectionName + '/';
        section.starts.reserve(names.size() + 1);
        section.zipIndices.reserve(names.size());
        for (const auto& [entry, zipIndex] : names) {
            section.starts.push_back(static_cast<uint32_t>(section.names.size()));
            section.names.append(entry);
            section.zipIndices.push_back(zipIndex);
        }
        section.starts.push_back(static_cast<uint32_t>(section.names.size()));
        index->sectionNames_.push_back(sectionName);
        index->sections_.push_back(std::move(section));
    }
    for (size_t i = 0; i < index->sections_.size(); ++i) {
        index->sectionIndex_.emplace(index->sections_[i].name, i);
    }
    opened.archive = std::move(index);
    return opened;
}

const ArchiveIndex::Section* ArchiveIndex::FindSection(std::string_view name) const {
    const auto found = sectionIndex_.find(name);
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

std::optional<size_t> ArchiveIndex::Section::Find(std::string_view entry) const {
    size_t low = 0;
    size_t high = Count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const std::string_view here = Name(middle);
        if (here == entry) {
            return middle;
        }
        if (here < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

bool ArchiveIndex::VisitSection(std::string_view sectionName,
                                const std::function<void(std::string_view name)>& visit) const {
    const Section* section = FindSection(sectionName);
    if (section == nullptr) {
        return false;
    }
    for (size_t i = 0; i < section->Count(); ++i) {
        visit(section->Name(i));
    }
    return true;
}

ArchivedBytes ArchiveIndex::Read(std::string_view sectionName, std::string_view name) const {
    const std::pair<std::string_view, std::string_view> entry{sectionName, name};
    ArchivedBytes result{std::nullopt, ArchiveProblem::Missing};
    ReadEach(std::span(&entry, 1), 1, [&result](unsigned, size_t, ArchivedBytes&& read) {
        result = std::move(read);
        return false;
    });
    return result;
}

void ArchiveIndex::ReadEach(std::span<const std::pair<std::string_view, std::string_view>> entries,
                            unsigned threads, const Consume& consume) const {
    // Where each entry is: its section and its place there; none for one not listed.
    struct Place {
        const Section* section = nullptr;
        size_t slot = 0;
    };
    std::vector<Place> places(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (const Section* section = FindSection(entries[i].first)) {
            if (const std::optional<size_t> slot = section->Find(entries[i].second)) {
                places[i] = {section, *slot};
            }
        }
    }

    if (randomAccess_) {
        // One open archive for every thread: each takes an entry's packed bytes out in turn and
        // unpacks and hands them over on its own.
        const Zip& zip = *reading_->zip;
        std::atomic<size_t> next{0};
        std::atomic<bool> stopped{false};
        std::vector<std::exception_ptr> failures(std::max(1u, threads));
        const auto work = [&](size_t worker) {
            try {
                std::string full;
                std::vector<Zip::Fetched> batch;
                for (;;) {
                    // Taken a few at a time, so that the threads seldom wait on each other.
                    const size_t first = next.fetch_add(kZipBatch, std::memory_order_relaxed);
                    if (first >= entries.size() || stopped.load(std::memory_order_relaxed)) {
                        return;
                    }
                    const size_t end = std::min(first + kZipBatch, entries.size());
                    batch.assign(end - first, Zip::Fetched{});
                    {
                        const std::lock_guard lock(reading_->mutex);
                        for (size_t i = first; i < end; ++i) {
                            Zip::Fetched& fetched = batch[i - first];
                            fetched.read.problem = ArchiveProblem::Missing;
                            if (const Place& place = places[i]; place.section != nullptr) {
                                full.assign(place.section->folder);
                                full.append(place.section->Name(place.slot));
                                fetched = zip.Fetch(place.section->zipIndices[place.slot], full);
                            }
                        }
                    }
                    for (size_t i = first; i < end; ++i) {
                        if (!consume(static_cast<unsigned>(worker), i,
                                     Zip::Unpack(std::move(batch[i - first])))) {
                            stopped.store(true, std::memory_order_relaxed);
                            return;
                        }
                    }
                }
            } catch (...) {
                failures[worker] = std::current_exception();
                stopped.store(true, std::memory_order_relaxed);
            }
        };
        {
            // Declared before the pool, so the helpers are joined before it goes.
            std::atomic<size_t> nextWorker{1};
            std::vector<std::jthread> pool;
            const auto helpers = static_cast<unsigned>(
                std::min<size_t>(std::max(1u, threads), std::max<size_t>(entries.size(), 1)) - 1);
            StartWorkers(pool, helpers, [&work, &nextWorker] { work(nextWorker++); });
            work(0);
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        return;
    }

    // One stream: read once in its own order, each wanted entry as it comes.
    std::unordered_map<std::string, std::vector<size_t>> wanted;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (const Place& place = places[i]; place.section != nullptr) {
            std::string full = place.section->folder;
            full.append(place.section->Name(place.slot));
            wanted[std::move(full)].push_back(i);
        }
    }
    std::vector<unsigned char> handed(entries.size());
    bool damaged = false;
    bool stopped = false;
    if (!wanted.empty()) {
        Stream stream;
        if (!stream.Open(path_)) {
            damaged = true;
        }
        while (!damaged && !stopped && !wanted.empty()) {
            const Stream::Next next = stream.NextEntry();
            if (next != Stream::Next::Entry) {
                damaged = next == Stream::Next::Damaged;
                break;
            }
            if (!stream.IsFile()) {
                continue;
            }
            const std::optional<std::string> raw = stream.Name();
            if (!raw) {
                continue;
            }
            bool folder = false;
            const auto hit = wanted.find(std::string(CleanName(*raw, folder)));
            if (hit == wanted.end()) {
                continue;
            }
            const std::vector<size_t> indices = std::move(hit->second);
            wanted.erase(hit);
            ArchivedBytes read = stream.Data();
            // An entry listed twice (the same name in two rows) is read once and handed to each.
            for (size_t k = 0; k + 1 < indices.size() && !stopped; ++k) {
                handed[indices[k]] = 1;
                stopped = !consume(0, indices[k], ArchivedBytes(read));
            }
            if (!stopped) {
                handed[indices.back()] = 1;
                stopped = !consume(0, indices.back(), std::move(read));
            }
        }
    }
    // What the stream never reached: cut off by damage, or gone since the listing.
    for (size_t i = 0; i < entries.size() && !stopped; ++i) {
        if (handed[i] == 0) {
            stopped = !consume(
                0, i,
                {std::nullopt, damaged && places[i].section != nullptr ? ArchiveProblem::Damaged
                                                                       : ArchiveProblem::Missing});
        }
    }
}

}  // namespace varmelik
