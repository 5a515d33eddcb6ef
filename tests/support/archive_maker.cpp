/*
 * Turns a list of names and bytes into an archive on disk by one of three routes: libzip for a
 * plain zip, libarchive for most other kinds, and an external command for the two kinds that need
 * one. WriteArchive picks the route. The writers report failures through gtest's ASSERT macros, so
 * they return void and have to run inside a test. FilesOfFolder supplies such a list from a folder
 * on disk, and CanWrite tells beforehand whether the external command runs.
 */
#include "archive_maker.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "text_encoding.h"
#ifdef _WIN32
#include "wide_path.h"
#endif

namespace varmelik::test_support {
namespace {

void WriteZip(const std::string& path, const std::vector<ArchivedFile>& files,
              const ArchiveOptions& options) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "zip_open " << path << ": " << error;
    // Names are stored as given; left to guess, libzip marks only those that are UTF-8 and not
    // ASCII.
    const zip_flags_t encoding = options.utf8Flag ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_GUESS;
    for (const ArchivedFile& file : files) {
        if (file.name.ends_with('/')) {
            ASSERT_GE(zip_dir_add(zip, file.name.c_str(), encoding), 0) << zip_strerror(zip);
            continue;
        }
        // The last argument 0 leaves the bytes with the caller: libzip keeps just the pointer and
        // reads it in zip_close, so `files` has to stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, file.data.data(), file.data.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(zip, file.name.c_str(), source, encoding);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    }
    // The archive is written here, not by the adds above. A failed close leaves the handle valid,
    // which is why zip_strerror can still read it; a successful one frees it.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Format, options and filters are set before the file is opened, then each entry goes in header
// first and data second. Of `options` it reads the password alone, and that for the zip kinds.
void WriteWithLibarchive(const std::string& path, ArchiveKind kind,
                         const std::vector<ArchivedFile>& files, const ArchiveOptions& options) {
    struct archive* out = archive_write_new();
    ASSERT_NE(out, nullptr);
    switch (kind) {
        case ArchiveKind::SevenZipNotSolid:
        case ArchiveKind::ZipCp866:
            FAIL() << "written by an archiver";
        case ArchiveKind::Zip:
        case ArchiveKind::Zip64:
            archive_write_set_format_zip(out);
            if (kind == ArchiveKind::Zip64) {
                ASSERT_EQ(archive_write_set_options(out, "zip:zip64"), ARCHIVE_OK);
            }
            if (!options.password.empty()) {
                ASSERT_EQ(archive_write_set_options(out, "zip:encryption=zipcrypt"), ARCHIVE_OK);
                ASSERT_EQ(archive_write_set_passphrase(out, options.password.c_str()), ARCHIVE_OK);
            }
            break;
        case ArchiveKind::SevenZip:
            archive_write_set_format_7zip(out);
            // It turns names into UTF-16 through the locale, which for a test is "C".
            setlocale(LC_CTYPE, "C.UTF-8");
            ASSERT_EQ(archive_write_set_options(out, "7zip:compression=lzma2"), ARCHIVE_OK);
            break;
        case ArchiveKind::Tar:
        case ArchiveKind::TarGz:
        case ArchiveKind::TarXz:
        case ArchiveKind::TarBz2:
            archive_write_set_format_pax_restricted(out);
            if (kind == ArchiveKind::TarGz) {
                archive_write_add_filter_gzip(out);
            } else if (kind == ArchiveKind::TarXz) {
                archive_write_add_filter_xz(out);
            } else if (kind == ArchiveKind::TarBz2) {
                archive_write_add_filter_bzip2(out);
            }
            break;
    }
    ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK)
        << archive_error_string(out);
    for (const ArchivedFile& file : files) {
        archive_entry* entry = archive_entry_new();
        if (kind == ArchiveKind::SevenZip) {
            // 7z keeps names in UTF-16: a name in another encoding goes in as the user reads it,
            // as an archiver on a Russian Windows would put it.
#ifdef _WIN32
            // Windows' libarchive writes a 7z's names from their wide form.
            archive_entry_copy_pathname_w(
                entry, WidePath(NameFromDisplay(DisplayName(file.name))).c_str());
#else
            archive_entry_update_pathname_utf8(entry,
                                               NameFromDisplay(DisplayName(file.name)).c_str());
#endif
        } else {
            archive_entry_copy_pathname(entry, file.name.c_str());
        }
        const bool folder = file.name.ends_with('/');
        archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, folder ? 0755 : 0644);
        // The header is written before the data, so the size has to be known now; a folder gets 0
        // and its `data` is skipped below.
        archive_entry_set_size(entry, folder ? 0 : static_cast<la_int64_t>(file.data.size()));
        archive_entry_set_mtime(entry, 1700000000, 0);
        // libarchive's codes fall as they get worse, from ARCHIVE_OK at 0 through ARCHIVE_WARN to
        // the failures, so this lets a warning pass and stops at anything lower.
        ASSERT_GE(archive_write_header(out, entry), ARCHIVE_WARN) << archive_error_string(out);
        if (!folder && !file.data.empty()) {
            ASSERT_EQ(archive_write_data(out, file.data.data(), file.data.size()),
                      static_cast<la_ssize_t>(file.data.size()));
        }
        archive_entry_free(entry);
    }
    ASSERT_EQ(archive_write_close(out), ARCHIVE_OK) << archive_error_string(out);
    archive_write_free(out);
    setlocale(LC_CTYPE, "C");
}

// Through the archiver's command: the files are put in a folder beside the archive first, their
// names UTF-8 as the archiver's locale reads them.
void WriteWithArchiver(const std::string& path, ArchiveKind kind,
                       const std::vector<ArchivedFile>& files) {
    namespace fs = std::filesystem;
    const fs::path stage = fs::u8path(path + ".files");
    fs::create_directories(stage);
    std::string names;
    for (const ArchivedFile& file : files) {
        // As the user reads them: an archiver turns every name into UTF-16 or DOS 866.
        const fs::path at = stage / fs::u8path(NameFromDisplay(DisplayName(file.name)));
        if (file.name.ends_with('/')) {
            fs::create_directories(at);
            continue;
        }
        fs::create_directories(at.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // flushed before the command reads the file.
        std::ofstream(at, std::ios::binary) << file.data;
    }
    for (const fs::directory_entry& top : fs::directory_iterator(stage)) {
        names += " '" + top.path().filename().string() + "'";
    }
    // Running from inside the stage makes the stored names relative to it: `stage/A/b.txt` goes in
    // as `A/b.txt`. It also means that `path` should be absolute, as a relative one would be
    // looked up under the stage.
    const std::string command = kind == ArchiveKind::SevenZipNotSolid
                                    ? "cd '" + stage.string() +
                                          "' && LC_ALL=C.UTF-8 7zz a -bd -ms=off '" + path + "'" +
                                          names + " >/dev/null"
                                    : "cd '" + stage.string() +
                                          "' && LC_ALL=C.UTF-8 bsdtar --format zip --options "
                                          "zip:hdrcharset=CP866 -cf '" +
                                          path + "'" + names;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(stage);
}

}  // namespace

// The tool is run with its output discarded, and exit status 0 counts as present; a shell that
// cannot find the command returns a non-zero status. Nothing is cached, so each call for these two
// kinds starts a process.
bool CanWrite(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::SevenZipNotSolid:
            return std::system("7zz >/dev/null 2>&1") == 0;
        case ArchiveKind::ZipCp866:
            return std::system("bsdtar --version >/dev/null 2>&1") == 0;
        default:
            return true;
    }
}

std::string_view ArchiveExtension(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Zip:
        case ArchiveKind::Zip64:
        case ArchiveKind::ZipCp866:
            return ".zip";
        case ArchiveKind::SevenZip:
        case ArchiveKind::SevenZipNotSolid:
            return ".7z";
        case ArchiveKind::Tar:
            return ".tar";
        case ArchiveKind::TarGz:
            return ".tar.gz";
        case ArchiveKind::TarXz:
            return ".tar.xz";
        case ArchiveKind::TarBz2:
            return ".tar.bz2";
    }
    // The switch has no default case, so compilers that check enum switches can point at a kind
    // added without an extension; a value outside the enum ends here with an empty view.
    return {};
}

// A zip with a password leaves the libzip route for libarchive, so ArchiveKind::Zip is written by
// either library depending on `options`.
void WriteArchive(const std::string& path, ArchiveKind kind, const std::vector<ArchivedFile>& files,
                  const ArchiveOptions& options) {
    if (kind == ArchiveKind::SevenZipNotSolid || kind == ArchiveKind::ZipCp866) {
        WriteWithArchiver(path, kind, files);
    } else if (kind == ArchiveKind::Zip && options.password.empty()) {
        WriteZip(path, files, options);
    } else {
        WriteWithLibarchive(path, kind, files, options);
    }
}

std::vector<ArchivedFile> FilesOfFolder(const std::string& folder, std::string_view prefix) {
    namespace fs = std::filesystem;
    std::vector<ArchivedFile> files;
    const std::string lead = prefix.empty() ? std::string() : std::string(prefix) + "/";
    for (const fs::directory_entry& section : fs::directory_iterator(fs::u8path(folder))) {
        if (!section.is_directory()) {
            continue;
        }
        const std::string sectionName = section.path().filename().string();
        // The folder gets an entry of its own, so a section without files still appears. A file
        // lying directly in `folder` was skipped above.
        files.push_back({lead + sectionName + "/", {}});
        for (const fs::directory_entry& entry : fs::directory_iterator(section.path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files.push_back({lead + sectionName + "/" + entry.path().filename().string(),
                             std::string(std::istreambuf_iterator<char>(in), {})});
        }
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable. std::string
    // compares bytes as unsigned and puts a prefix first, so `A/` stands ahead of `A/x.txt` and a
    // folder precedes its files.
    std::sort(files.begin(), files.end(),
              [](const ArchivedFile& a, const ArchivedFile& b) { return a.name < b.name; });
    return files;
}

}  // namespace varmelik::test_support
