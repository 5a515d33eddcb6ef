/*
 * Prepares the benchmarks' databases on disk, offers a plain directory walk as their floor, and
 * turns a benchmark run into an exit status. A database is generated on first request and reused
 * while its marker file stands. For the verdict, RunAndCompare hands a Recorder to the benchmark
 * library, which fills a map of times by benchmark name; the comparisons then look up their figure
 * and floor there.
 */
#include "bench_support.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "database_builder.h"

namespace varmelik::bench {

std::string DatabaseRoot(int sections, int entriesPerSection, bool sharedPrefixNames) {
    std::string root = std::string(VARMELIK_BENCH_DATA) + "/db-" + std::to_string(sections) + "x" +
                       std::to_string(entriesPerSection) + (sharedPrefixNames ? "-long" : "") +
                       "/files";
    // Written last and beside the root, as "files.complete", so BareWalk never meets it. An
    // interrupted generation leaves no marker, and the next call clears the remains and starts
    // again. The path holds only the arguments: after a change to the generator the old database
    // stays in use until its folder is deleted.
    const std::string done = root + ".complete";
    if (!std::filesystem::exists(done)) {
        std::filesystem::remove_all(std::filesystem::path(root).parent_path());
        std::filesystem::create_directories(std::filesystem::path(root).parent_path());
        test_support::WriteSyntheticDatabase(root, {.sections = sections,
                                                    .entriesPerSection = entriesPerSection,
                                                    .needleEvery = 100,
                                                    .sharedPrefixNames = sharedPrefixNames});
        test_support::WriteBytes(done, "");
    }
    return root;
}

std::string ChtDatabaseRoot() {
    std::string root = std::string(VARMELIK_BENCH_DATA) + "/cht-7x40/files";
    const std::string done = root + ".complete";
    if (!std::filesystem::exists(done)) {
        std::filesystem::remove_all(std::filesystem::path(root).parent_path());
        std::filesystem::create_directories(std::filesystem::path(root).parent_path());
        test_support::WriteChtDatabase(root, {});
        test_support::WriteBytes(done, "");
    }
    return root;
}

// An unopenable root gives 0; an unopenable section adds nothing and the walk goes on. The names
// are not filtered, so "." and ".." count wherever readdir returns them.
size_t BareWalk(const std::string& root) {
    size_t names = 0;
    DIR* top = opendir(root.c_str());
    if (top == nullptr) {
        return 0;
    }
    while (const dirent* item = readdir(top)) {
        const std::string path = root + "/" + item->d_name;
        struct stat status {};
        // stat comes before the test for a leading dot, so hidden items cost their stat too.
        if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            item->d_name[0] == '.') {
            continue;
        }
        std::vector<std::string> entries;
        if (DIR* section = opendir(path.c_str())) {
            while (const dirent* entry = readdir(section)) {
                entries.emplace_back(entry->d_name);
            }
            closedir(section);
        }
        names += entries.size();
        // Keeps the compiler from dropping the copied names, whose cost belongs to the floor.
        benchmark::DoNotOptimize(entries.data());
    }
    closedir(top);
    return names;
}

namespace {

// Keeps each benchmark's median time per iteration (or its only one), in nanoseconds, beside
// the usual output.
class Recorder final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            // The multiplier is units per second: 12.5 ms is 12.5 / 1e3 * 1e9 = 12,500,000 ns.
            const double scale = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto& name = run.run_name;
            // Built from function and arguments alone, as in "BM_Rebuild/7500/long:0": the full
            // name would also carry the repetitions, and no comparison would match.
            const std::string key = name.function_name + (name.args.empty() ? "" : "/" + name.args);
            nanoseconds[key] = run.GetAdjustedRealTime() / scale * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    int status = 0;
    std::printf("\n%-48s %-40s %10s %10s %7s %5s\n", "figure", "floor", "figure ms", "floor ms",
                "ratio", "bar");
    for (const Comparison& c : comparisons) {
        const auto figure = recorder.nanoseconds.find(c.figure);
        if (figure == recorder.nanoseconds.end()) {
            continue;  // filtered out of this run
        }
        // With a bar of 40, a figure of 30 ms gives the ratio 0.75 and passes.
        if (c.floor.empty()) {
            // A ceiling in milliseconds: the floor's column gives it, the ratio is to it.
            const double ratio = figure->second / 1e6 / c.bar;
            const bool within = ratio <= 1;
            status |= within ? 0 : 1;
            std::printf("%-48s %-40s %10.2f %10.2f %7.2f %5.2f %s\n", c.figure.c_str(),
                        "(most milliseconds)", figure->second / 1e6, c.bar, ratio, 1.0,
                        within ? "ok" : "ABOVE BAR");
            continue;
        }
        const auto floor = recorder.nanoseconds.find(c.floor);
        // Without its floor a figure gets no verdict, and the status stays as it was.
        if (floor == recorder.nanoseconds.end()) {
            continue;
        }
        const double ratio = figure->second / floor->second;
        const bool within = ratio <= c.bar;
        // One ratio above its bar makes the status 1 for good, while the remaining lines still
        // print.
        status |= within ? 0 : 1;
        std::printf("%-48s %-40s %10.2f %10.2f %7.2f %5.2f %s\n", c.figure.c_str(), c.floor.c_str(),
                    figure->second / 1e6, floor->second / 1e6, ratio, c.bar,
                    within ? "ok" : "ABOVE BAR");
    }
    return status;
}

}  // namespace varmelik::bench
