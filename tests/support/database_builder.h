#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varmelik::test_support {

// Writes `bytes` to `path` exactly, creating nothing but the file itself.
void WriteBytes(const std::string& path, std::string_view bytes);
void MakeFolder(const std::string& path);

// Russian text is written in UTF-8 and turned into Windows-1251 where a text or a name is.
std::string Cp1251FromUtf8(std::string_view utf8);

struct SyntheticDatabase {
    int sections = 21;
    int entriesPerSection = 360;
    // Every entry whose index is a multiple of this gets "Needle" in its name (0: none).
    int needleEvery = 0;
    // Entry names differ early ("Game 000123") or only after a long shared prefix
    // ("Game title number 000123 - Special Edition (USA, Europe)").
    bool sharedPrefixNames = false;
};

// Writes a database of sections x entries under `root` (created): section folders
// "Section NNN", entry files "Game NNNNNN.txt" (or the long shape) with a short Windows-1251 text
// and CR LF ends.
void WriteSyntheticDatabase(const std::string& root, const SyntheticDatabase& shape);

// A database shaped like the shipped one, at any size.
struct RealDatabase {
    int sections = 21;
    int entriesPerSection = 360;
    // Entries of several megabytes: the first about largeEntryBytes with lines of some 25
    // characters and a few of 5,000 to 15,000, the next ones larger (1.7x, 3x, 1.7x, 3x, ...).
    int largeEntries = 3;
    size_t largeEntryBytes = size_t{3} << 20;
    unsigned seed = 1;
    // The sections are named as the writer names them from this one on: from 1, the first is an
    // English one.
    int firstSection = 0;
};

// Writes a real-shaped database under `root` (created), the same bytes for the same shape:
// section names like "PlayStation 2 (English)"; entry names with brackets, commas, apostrophes
// and ☆, thousands of them sharing long prefixes, some in Windows-1251 bytes; texts in English,
// Russian Windows-1251 and Russian UTF-8, mostly CR LF, some with a code line of 2,000 to
// 15,000 characters without a blank (codes joined by "+"); "level select" and "выбор уровня"
// (either case) in about one text in fifty. Returns the entries' paths relative to the root,
// "section/entry", in the order written.
std::vector<std::string> WriteRealDatabase(const std::string& root, const RealDatabase& shape);

// A database of RetroArch .cht files, shaped like a real collection of them.
struct ChtDatabase {
    // Named after platforms as such collections name them ("Sony - PlayStation", "Nintendo -
    // Nintendo DS", ...), each platform's codes shaped as its devices' are; past the platforms
    // known, the names repeat with a number.
    int sections = 7;
    int entriesPerSection = 40;
    // One file of some 3.2 MB and 31,000 cheats, in the first section.
    bool largeEntry = true;
    unsigned seed = 1;
};

// The number of cheats and the section of the large file WriteChtDatabase writes.
inline constexpr int kLargeChtCheats = 31000;

// A .cht file of `cheats` cheats for a section of that name: "cheats = N" at the top, most
// cheats a description (one in 33 of 150 to 250 characters, one in ten with &quot; entities,
// one in 25 in Russian) and a code of one line (one in five of two, one in ten of three to
// eight) of "+"-joined tokens shaped as the section's platform pairs them; one in 40 a heading,
// one in 40 a memory cheat (half of them with every field); three in five followed by their
// enable key.
std::string ChtText(std::string_view section, int cheats, unsigned seed);

// Writes the database under `root` (created), the same bytes for the same shape, each file
// holding 20 to 400 cheats. Returns the entries' paths relative to the root, "section/entry", in
// the order written; the large file, if any, first.
std::vector<std::string> WriteChtDatabase(const std::string& root, const ChtDatabase& shape);

}  // namespace varmelik::test_support
