#pragma once

#include <string>
#include <string_view>

namespace varmelik::testing {

// Writes `bytes` to `path` exactly, creating nothing but the file itself.
void WriteBytes(const std::string& path, std::string_view bytes);
void MakeFolder(const std::string& path);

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

}  // namespace varmelik::testing
