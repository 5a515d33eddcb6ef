#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varmelik {

// An entry file open for reading, opened the way every entry is: only a regular file is opened
// at all (a folder, a named pipe, a socket or a device never blocks or half-reads), and nothing
// is ever written. On Windows others may go on reading, writing, renaming or deleting it while it
// is open: a file an editor holds open for writing still shows, and the program never stands in
// anyone's way.
class EntryFile {
public:
    explicit EntryFile(const std::string& path);
#ifdef _WIN32
    // Whether a file whose data is not on this machine (a cloud file not downloaded, an offline
    // file) is opened, which fetches it.
    enum class Fetch { Allow, Skip };
    // `extendedPath` as ExtendedPath gives it.
    EntryFile(const std::wstring& extendedPath, Fetch fetch);
#else
    // `name` inside an open folder, for reading many entries fast: only the folder is walked,
    // and the type is checked before opening only. A file swapped for a pipe or a folder in
    // between still never blocks (O_NONBLOCK): it reads as empty or fails. Size() is then 0.
    EntryFile(int folder, const char* name);
#endif
    ~EntryFile();
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    bool IsOpen() const {
        return fd_ >= 0;
    }
    // The size when it was opened; the file may change while it is read.
    long long Size() const {
        return size_;
    }
    // Reads up to `size` bytes: the number read, 0 at the end, negative on an error.
    long long Read(char* buffer, size_t size);
    // Reads from the start again; false when the file cannot be rewound.
    bool Rewind();

private:
    void KeepOnlyRegular();

    int fd_;
    long long size_ = 0;
};

// Reads a whole entry file and normalises it. std::nullopt when the path cannot be opened or is
// not a regular file (a folder, a named pipe, a socket or a device never blocks or half-reads).
std::optional<std::string> LoadEntryText(const std::string& path);
// The entry `relative` (section, separator, name) under the database folder `root`: on Windows
// its names keep their trailing dots and blanks (see wide_path.h).
std::optional<std::string> LoadEntryText(const std::string& root, std::string_view relative);

// Lines end at CR LF, a lone CR or a lone LF (LF CR is two ends); the first NUL ends the text.
// Returns the lines with LF after every line; empty input gives empty output.
std::string NormalizeEntryText(std::string_view raw);

}  // namespace varmelik
