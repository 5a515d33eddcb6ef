#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace varmelik::bench {

// A database written once per shape and kept between runs under the build folder.
// Every 100th entry carries "Needle" in its name, so that search matches 1% of the entries.
// Names differ early ("Game 000123"), or with `sharedPrefixNames` only after a long prefix.
std::string DatabaseRoot(int sections, int entriesPerSection, bool sharedPrefixNames = false);

// A collection of `names` English game names in series (english_titles.h), written once and kept
// like DatabaseRoot's.
std::string EnglishTitlesRoot(int names);
// The generator's database of RetroArch .cht files (WriteChtDatabase), written once: 7 sections
// of 40 files, and one file of 3.2 MB and 31,000 cheats, kLargeCht in kLargeChtSection.
std::string ChtDatabaseRoot();
inline constexpr const char* kLargeChtSection = "Sony - PlayStation";
inline constexpr const char* kLargeCht = "Large Collection (World).cht";

// The floor every rebuild is measured against: open the root, stat each item, open each
// section folder and read its names, as any program listing the tree must.
size_t BareWalk(const std::string& root);

// A figure and the floor it is judged against, printed after the run with their ratio.
struct Comparison {
    std::string figure;
    std::string floor;  // none: `bar` is the most milliseconds the figure may take
    double bar;         // the largest acceptable ratio
};

// Runs the registered benchmarks, then prints one line per comparison. Returns 1 when a ratio
// is above its bar.
int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace varmelik::bench
