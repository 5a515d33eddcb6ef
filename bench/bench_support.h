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

// The floor every rebuild is measured against: open the root, stat each item, open each
// section folder and read its names, as any program listing the tree must.
size_t BareWalk(const std::string& root);

// A figure and the floor it is judged against, printed after the run with their ratio.
struct Comparison {
    std::string figure;
    std::string floor;
    double bar;  // the largest acceptable ratio
};

// Runs the registered benchmarks, then prints one line per comparison. Returns 1 when a ratio
// is above its bar.
int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace varmelik::bench
