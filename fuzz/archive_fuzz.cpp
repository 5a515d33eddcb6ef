// libFuzzer target for reading a database kept in an archive: any bytes, taken as a zip, a 7z or
// a tar of any filter, are listed and every entry listed is read and searched. Nothing may crash,
// hang or read out of bounds; every entry read is within the largest an archive may unpack; the
// archive is given through a file in memory, so nothing is written to the disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive_index.h"
#include "catalogue.h"
#include "full_text.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int file = memfd_create("archive", MFD_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    for (size_t written = 0; written < size;) {
        const ssize_t wrote = write(file, data + written, size - written);
        if (wrote <= 0) {
            close(file);
            return 0;
        }
        written += static_cast<size_t>(wrote);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    const varmelik::ArchiveOpening opening = varmelik::OpenArchive(path);
    Check(opening.archive || opening.failure);
    if (opening.archive) {
        varmelik::Catalogue catalogue(path, opening.archive);
        const varmelik::Listing listing = catalogue.List({});
        Check(!listing.failure);
        std::vector<std::pair<std::string, std::string>> entries;
        for (int row = 0; row < catalogue.EntryCount(); ++row) {
            const varmelik::EntryRead read = catalogue.ReadEntry(row);
            Check(read.text.has_value() != read.failure.has_value());
            if (read.text) {
                // Normalising adds at most one line end.
                Check(read.text->size() <= varmelik::kLargestArchivedEntry + 1);
            }
            const varmelik::EntryRef entry = *catalogue.EntryAt(row);
            entries.emplace_back(entry.section, entry.name);
        }
        varmelik::FullTextControl control;
        const varmelik::FullTextResult result =
            varmelik::FindTextInArchive(*opening.archive, entries, "code", control);
        Check(!result.cancelled);
        Check(result.matches.size() + static_cast<size_t>(result.unreadable) <= entries.size());
    }
    close(file);
    return 0;
}
