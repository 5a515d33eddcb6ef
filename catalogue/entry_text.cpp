#include "entry_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

#include "directory.h"
#include "text_encoding.h"
#include "wide_path.h"

namespace varmelik {
namespace {

#ifdef _WIN32
// Where the data of a cloud file that is not downloaded, or of an offline one, lies elsewhere.
// Older MinGW headers lack the first two.
#ifndef FILE_ATTRIBUTE_RECALL_ON_OPEN
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x00040000
#endif
#ifndef FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x00400000
#endif
constexpr DWORD kDataElsewhere =
    FILE_ATTRIBUTE_RECALL_ON_OPEN | FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS | FILE_ATTRIBUTE_OFFLINE;

int OpenForReading(const std::wstring& path, EntryFile::Fetch fetch) {
    if (fetch == EntryFile::Fetch::Skip) {
        // Asked by name, without opening: opening would start the download.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kDataElsewhere) != 0) {
            return -1;
        }
    }
    // Sharing everything: an editor that holds the file open for writing asked others to share
    // writing, and renaming or deleting it must not wait for us. Without backup semantics a
    // folder does not open.
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    // A device ("\\.\NUL", "\\.\COM1") or a pipe is no entry.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
    }
    return fd;
}
long long ReadSome(int fd, char* buffer, size_t size) {
    return _read(fd, buffer, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
void CloseFile(int fd) {
    _close(fd);
}
using FileStatus = struct _stat64;
int StatusOf(int fd, FileStatus* status) {
    return _fstat64(fd, status);
}
#else
int OpenInFolder(int folder, const char* name) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below anyway.
    // A device is refused before it is opened at all: opening some has side effects.
    struct stat status {};
    if (fstatat(folder, name, &status, 0) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int OpenForReading(const std::string& path) {
    return OpenInFolder(AT_FDCWD, path.c_str());
}
long long ReadSome(int fd, char* buffer, size_t size) {
    return read(fd, buffer, size);
}
void CloseFile(int fd) {
    close(fd);
}
using FileStatus = struct stat;
int StatusOf(int fd, FileStatus* status) {
    return fstat(fd, status);
}
#endif

}  // namespace

#ifdef _WIN32
EntryFile::EntryFile(const std::string& path)
    : fd_(OpenForReading(ExtendedPath(path), Fetch::Allow)) {
    KeepOnlyRegular();
}

EntryFile::EntryFile(const std::wstring& extendedPath, Fetch fetch)
    : fd_(OpenForReading(extendedPath, fetch)) {
    KeepOnlyRegular();
}
#else
EntryFile::EntryFile(const std::string& path) : fd_(OpenForReading(path)) {
    KeepOnlyRegular();
}

EntryFile::EntryFile(int folder, const char* name) : fd_(OpenInFolder(folder, name)) {}
#endif

void EntryFile::KeepOnlyRegular() {
    FileStatus status{};
    if (fd_ >= 0 && (StatusOf(fd_, &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG)) {
        CloseFile(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        size_ = static_cast<long long>(status.st_size);
    }
}

EntryFile::~EntryFile() {
    if (fd_ >= 0) {
        CloseFile(fd_);
    }
}

long long EntryFile::Read(char* buffer, size_t size) {
    for (;;) {
        const long long got = ReadSome(fd_, buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

bool EntryFile::Rewind() {
#ifdef _WIN32
    return _lseeki64(fd_, 0, SEEK_SET) == 0;
#else
    return lseek(fd_, 0, SEEK_SET) == 0;
#endif
}

namespace {

std::optional<std::string> ReadWholeFile(EntryFile& file) {
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // Read in one go up to a bound, then in growing steps, up to the first NUL, which ends the
    // text (a sparse file of gigabytes of zeros costs one step).
    constexpr size_t kFirstStep = size_t{64} << 20;
    std::string bytes;
    size_t used = 0;
    bytes.resize(std::min(static_cast<size_t>(file.Size()) + 1, kFirstStep));
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const long long got = file.Read(bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        const std::string_view read(bytes.data() + used, static_cast<size_t>(got));
        const std::string_view text = CutAtNul(read);
        used += text.size();
        if (text.size() < read.size()) {
            break;
        }
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

std::string NormalizeEntryText(std::string_view raw) {
    raw = CutAtNul(raw);
    // Never longer than the input plus one end: a CR LF becomes one LF.
    const bool unterminated = !raw.empty() && raw.back() != '\n' && raw.back() != '\r';
    std::string text;
    text.resize(raw.size() + (unterminated ? 1 : 0));
    char* out = text.data();
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            *out++ = '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') {
                ++i;
            }
        } else {
            *out++ = c;
        }
    }
    if (unterminated) {
        *out++ = '\n';
    }
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
}

namespace {

std::optional<std::string> LoadFrom(EntryFile& file) {
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    return NormalizeEntryText(*bytes);
}

}  // namespace

std::optional<std::string> LoadEntryText(const std::string& path) {
    EntryFile file(path);
    return LoadFrom(file);
}

std::optional<std::string> LoadEntryText(const std::string& root, std::string_view relative) {
#ifdef _WIN32
    // The user chose this one game: a file whose data is elsewhere is fetched.
    EntryFile file(ExtendedPath(root, relative), EntryFile::Fetch::Allow);
#else
    EntryFile file(JoinPath(root, relative));
#endif
    return LoadFrom(file);
}

}  // namespace varmelik
