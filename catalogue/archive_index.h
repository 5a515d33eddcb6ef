#pragma once

// A database kept in one archive file: zip through libzip, 7z and tar (plain, gzip, xz, bzip2)
// through libarchive. The archive is read where it is: its names are listed once when it is
// opened, an entry is decompressed when it is read, and nothing is ever written to the disk.
// Names are the headers' bytes and stay names: "..", "/etc", "C:\" or a backslash never become
// paths, because nothing is extracted.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varmelik {

// What reading an archive, or one of its entries, could not do.
enum class ArchiveProblem {
    NotAnArchive,  // the file is no archive of a kind read here
    Unreadable,    // the file cannot be opened or read
    Damaged,       // the archive's data is cut short or corrupt
    TooLarge,      // an entry larger than kLargestArchivedEntry, or packed past kLargestPackRatio
    Encrypted,     // an entry that needs a password
    Missing,       // no such entry (the archive changed since it was listed)
};

// An entry is refused past this size unpacked, or when it unpacks to more than this many times
// its packed size: such an entry is a decompression bomb, not a cheat file.
inline constexpr uint64_t kLargestArchivedEntry = uint64_t{256} << 20;
inline constexpr uint64_t kLargestPackRatio = 1000;

// One entry's bytes as stored (not yet normalised), or why they cannot be had.
struct ArchivedBytes {
    std::optional<std::string> bytes;
    ArchiveProblem problem = ArchiveProblem::Unreadable;  // when there are no bytes
};

// Whether a file's first bytes are those of a kind of archive read here (zip, 7z, gzip, xz,
// bzip2, or a tar header), to tell an archive given as a database from a file that is none.
bool LooksLikeArchive(std::string_view head);

// The listing of an archive: its sections and their entries, found by the rules for a database
// folder. `files` at the top, or inside a single wrapping folder, is the database; otherwise the
// top level (or the wrapping folder, when it holds folders) holds the sections; an archive whose
// top holds files only is one section named after the archive. Two levels only: an entry deeper
// inside a section is not listed.
class ArchiveIndex {
public:
    // Lists the archive at `path` (bytes; UTF-8 on Windows) by its headers alone: zip by its
    // central directory, the others in one pass that skips every entry's data. An archive damaged
    // part-way lists what came before (Damaged()); one whose headers cannot be read at all is a
    // failure.
    struct Opened;
    static Opened Open(const std::string& path);

    const std::string& Path() const { return path_; }
    // Entries of a zip read by the central directory can be read in any order and on several
    // threads at once; the other kinds are one stream each, read in order.
    bool RandomAccess() const { return randomAccess_; }
    // True when the listing stopped at damage: what came before is listed.
    bool Damaged() const { return damaged_; }

    // The section folders' names, in the archive's order, each once.
    const std::vector<std::string>& Sections() const { return sectionNames_; }
    // Calls `visit` with the name of each entry of `section`, each once; false for no such
    // section.
    bool VisitSection(std::string_view sectionName,
                      const std::function<void(std::string_view name)>& visit) const;

    // The bytes of one entry, decompressed afresh. Refuses an encrypted entry and a bomb.
    ArchivedBytes Read(std::string_view section, std::string_view name) const;

    // Reads each of `entries` (section and name) once, and hands the bytes or the problem to
    // consume(worker, i, read). With RandomAccess() the entries are shared among up to `threads`
    // threads (the calling one included), and consume runs on them, `worker` telling them apart
    // (0 to threads - 1); otherwise the archive is read once in its own order on the calling
    // thread, worker 0. Stops early once consume returns false. An entry
    // the archive no longer holds is handed over as Missing.
    using Consume = std::function<bool(unsigned worker, size_t i, ArchivedBytes&& read)>;
    void ReadEach(std::span<const std::pair<std::string_view, std::string_view>> entries,
                  unsigned threads, const Consume& consume) const;

private:
    struct Section {
        std::string name;
        std::string folder;  // the path in the archive its entries' names follow ("" or "x/")
        // The entries' names sorted by their bytes, packed: name i is [starts[i], starts[i+1]).
        std::string names;
        std::vector<uint32_t> starts;
        std::vector<uint64_t> zipIndices;  // each name's place in a zip's central directory

        size_t Count() const { return zipIndices.size(); }
        std::string_view Name(size_t i) const {
            return std::string_view(names).substr(starts[i], starts[i + 1] - starts[i]);
        }
        std::optional<size_t> Find(std::string_view entry) const;
    };

    const Section* FindSection(std::string_view name) const;

    struct Reading;

    std::string path_;
    std::shared_ptr<Reading> reading_;  // a zip: kept open while the index is
    bool randomAccess_ = false;
    bool damaged_ = false;
    std::vector<Section> sections_;
    std::unordered_map<std::string_view, size_t> sectionIndex_;  // names in sections_
    std::vector<std::string> sectionNames_;
};

struct ArchiveIndex::Opened {
    std::shared_ptr<const ArchiveIndex> archive;  // null on failure
    ArchiveProblem problem = ArchiveProblem::Unreadable;
};

}  // namespace varmelik
