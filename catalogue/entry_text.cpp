#include "entry_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "wide_path.h"

namespace varmelik {
namespace {

#ifdef _WIN32
int OpenForReading(const std::string& path) {
    int fd = -1;
    // Other readers are welcome, writers are kept out while the file is read. Windows has no
    // named pipes or devices among plain paths; fstat below refuses folders.
    _wsopen_s(&fd, WidePath(path).c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0);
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

EntryFile::EntryFile(const std::string& path) : fd_(OpenForReading(path)) {
    KeepOnlyRegular();
}

#ifndef _WIN32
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

std::optional<std::string> ReadWholeFile(const std::string& path) {
    EntryFile file(path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // Read in one go up to a bound, then in growing steps; nothing after the first NUL is ever
    // shown, so reading stops there (a sparse file of gigabytes of zeros costs one step).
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
        const size_t from = used;
        used += static_cast<size_t>(got);
        if (std::memchr(bytes.data() + from, '\0', used - from) != nullptr) {
            break;
        }
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

std::string NormalizeEntryText(std::string_view raw) {
    const size_t nul = raw.find('\0');
    if (nul != std::string_view::npos) {
        raw = raw.substr(0, nul);
    }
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

std::optional<std::string> LoadEntryText(const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return NormalizeEntryText(*bytes);
}

}  // namespace varmelik
