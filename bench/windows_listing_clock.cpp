// Listing a database on Windows against its floor, a bare FindFirstFileExW walk of the same tree:
// the root's items with their kinds, then each section's names kept as they come. Prints the
// medians of interleaved runs, in milliseconds, with each figure's ratio to the floor and its bar
// (the Linux rebuild's); exits with 1 when a ratio is above its bar.
//   windows_listing_clock FOLDER [RUNS]
// FOLDER\files is written once (21 sections, 100,023 entries) and kept for the next run.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "database_builder.h"
#include "directory.h"
#include "wide_path.h"

namespace {

// 21 sections of 4763 entries make the 100,023 that the table's heading states as fixed text, so
// the two change together. New values reach the disk only when the tree is written again, that is,
// while the marker file beside it is absent.
constexpr int kSections = 21;
constexpr int kEntriesPerSection = 4763;

// Each name of one folder, kept; `flags` 0 or FIND_FIRST_EX_LARGE_FETCH.
size_t WalkFolder(const std::wstring& folder, DWORD flags, std::vector<std::wstring>* sections) {
    WIN32_FIND_DATAW item;
    const HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &item,
                                         FindExSearchNameMatch, nullptr, flags);
    // A folder that cannot be opened counts as zero names and adds no sections.
    if (find == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::vector<std::wstring> names;
    do {
        // The "." and ".." items are kept and counted too: a section of 4763 files gives 4765
        // names.
        names.emplace_back(item.cFileName);
        // Only the root's walk passes `sections`. The test on the first character keeps "." and
        // ".." out, which would otherwise walk the root again and its parent, and drops any other
        // folder whose name starts with a dot.
        if (sections != nullptr && (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            item.cFileName[0] != L'.') {
            sections->push_back(folder + L"\\" + item.cFileName);
        }
    } while (FindNextFileW(find, &item));
    FindClose(find);
    return names.size();
}

// The root's own names are left out of the sum; only those found inside the sections count.
size_t BareWalk(const std::wstring& root, DWORD flags) {
    std::vector<std::wstring> sections;
    WalkFolder(root, flags, &sections);
    size_t names = 0;
    for (const std::wstring& section : sections) {
        names += WalkFolder(section, flags, nullptr);
    }
    return names;
}

// The catalogue's own listing primitive over the same tree, names as UTF-8, no sorting.
size_t ReadFolderWalk(const std::string& root) {
    std::vector<std::string> sections;
    varmelik::ReadFolder(root, varmelik::ItemKinds::Classify,
                         [&](std::string_view name, bool isFolder) {
                             if (isFolder && name.front() != '.') {
                                 sections.emplace_back(name);
                             }
                         });
    size_t names = 0;
    for (const std::string& section : sections) {
        std::vector<std::string> entries;
        varmelik::ReadFolder(root, section, varmelik::ItemKinds::Ignore,
                             [&](std::string_view name, bool) { entries.emplace_back(name); });
        names += entries.size();
    }
    return names;
}

size_t Rebuild(const std::string& root) {
    // A new catalogue each run, so its construction and destruction fall within the measured time.
    varmelik::Catalogue catalogue(root);
    static_cast<void>(catalogue.List({}));
    return static_cast<size_t>(catalogue.EntryCount());
}

// The run's local vectors are freed before `run` returns, so that cost is in the time as well.
double Milliseconds(const std::function<size_t()>& run, size_t& names) {
    const auto start = std::chrono::steady_clock::now();
    names = run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy, so sorting leaves the caller's run order alone. `values` must not be empty. Nine
// values give the fifth smallest; four give the third, the upper of the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Text that is no number becomes 0 and is raised to 1, so every figure has at least one time
    // for its median.
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::string root = folder + "\\files";
    const std::string complete = folder + "\\files.complete";
    if (GetFileAttributesW(varmelik::ExtendedPath(complete).c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("writing %d x %d entries under %s\n", kSections, kEntriesPerSection,
                    root.c_str());
        varmelik::test_support::WriteSyntheticDatabase(root,
                                                       {kSections, kEntriesPerSection, 100, false});
        // Written last: a run cut off while writing the tree leaves no marker, and the next run
        // writes it again.
        varmelik::test_support::WriteBytes(complete, "");
    }
    const std::wstring wideRoot = varmelik::ExtendedPath(root);

    struct Figure {
        const char* label;
        std::function<size_t()> run;
        double bar;  // 0: for reference
        std::vector<double> ms{};
        size_t names = 0;
    };
    std::vector<Figure> figures;
    // The floor must stay first, as the ratios are taken against `figures.front()`.
    figures.push_back({"bare FindFirstFileExW walk (floor)",
                       [&] { return BareWalk(wideRoot, FIND_FIRST_EX_LARGE_FETCH); }, 0});
    figures.push_back({"bare walk without LARGE_FETCH", [&] { return BareWalk(wideRoot, 0); }, 0});
    figures.push_back(
        {"ReadFolder walk, names as UTF-8", [&] { return ReadFolderWalk(root); }, 1.5});
    figures.push_back({"Catalogue::List, sorted", [&] { return Rebuild(root); }, 1.5});
    for (Figure& figure : figures) {  // warm the cache
        // The time is dropped, so `ms` holds the later runs only.
        Milliseconds(figure.run, figure.names);
    }
    // Each round runs every figure once, so a slow spell of the machine is spread over them all.
    for (int i = 0; i < runs; ++i) {
        for (Figure& figure : figures) {
            figure.ms.push_back(Milliseconds(figure.run, figure.names));
        }
    }
    const double floor = Median(figures.front().ms);
    std::printf("\n%-40s %10s %10s %8s %5s   (medians of %d interleaved runs)\n",
                "listing 100,023 entries, 21 sections", "ms", "names", "ratio", "bar", runs);
    int status = 0;
    for (const Figure& figure : figures) {
        const double ms = Median(figure.ms);
        const double ratio = ms / floor;
        // The unrounded ratio is compared: 1.504 prints as 1.50 yet is above a bar of 1.5, while
        // exactly 1.5 passes.
        const bool above = figure.bar > 0 && ratio > figure.bar;
        status |= above ? 1 : 0;
        // The bar's text "1.500000" is cut to "1.5"; the temporary string lives until the call has
        // ended.
        std::printf("%-40s %10.1f %10zu %8.2f %5s %s\n", figure.label, ms, figure.names, ratio,
                    figure.bar > 0 ? std::to_string(figure.bar).substr(0, 3).c_str() : "",
                    figure.bar > 0 ? (above ? "ABOVE BAR" : "ok") : "");
    }
    return status;
}
