#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varmelik::test_support {

// The kinds of archive the tests make, each with the libraries' own writers, and two that only
// the archivers make: a 7z of one block per file (7zz -ms=off) and a zip whose names are in DOS
// 866, as an old Russian archiver wrote them (bsdtar's zip:hdrcharset=CP866).
enum class ArchiveKind {
    Zip,
    Zip64,
    SevenZip,
    Tar,
    TarGz,
    TarXz,
    TarBz2,
    SevenZipNotSolid,
    ZipCp866
};

// Whether the archiver a kind needs is on this machine (always, for the libraries' kinds).
bool CanWrite(ArchiveKind kind);

// The file extension of a kind, with its dot (".tar.gz").
std::string_view ArchiveExtension(ArchiveKind kind);

struct ArchivedFile {
    std::string name;  // the header's bytes; a name ending in "/" is a folder
    std::string data;
};

struct ArchiveOptions {
    // Zip only: every name marked as UTF-8 (the general purpose flag), or only those that are.
    bool utf8Flag = false;
    // Zip only: every file encrypted (traditional PKWARE) with this password.
    std::string password;
};

// Writes `files` in their order into a new archive at `path` (libzip for plain zips, libarchive
// for the rest: a 7z it writes is solid, LZMA2). Aborts the test on failure.
void WriteArchive(const std::string& path, ArchiveKind kind, const std::vector<ArchivedFile>& files,
                  const ArchiveOptions& options = {});

// Every file under `folder`, two levels deep, named "PREFIX/section/name" (PREFIX and its "/"
// left out when empty), in the order of their names' bytes.
std::vector<ArchivedFile> FilesOfFolder(const std::string& folder, std::string_view prefix = {});

}  // namespace varmelik::test_support
