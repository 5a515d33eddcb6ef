// The catalogue's rebuild at the shipped database's size and at 100,000 entries, each beside the
// bare walk of the same tree measured in the same run.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "catalogue.h"
#include "fake_window.h"

namespace {

using varmelik::bench::DatabaseRoot;

constexpr int kSections = 21;

// 7,518 and 100,023 entries: the shipped database's size and a large user database.
int EntriesPerSection(int64_t total) {
    return static_cast<int>((total + kSections - 1) / kSections);
}

void BM_BareWalk(benchmark::State& state) {
    const std::string root = DatabaseRoot(kSections, EntriesPerSection(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(varmelik::bench::BareWalk(root));
    }
}

void Rebuild(benchmark::State& state, const std::string& search) {
    const std::string root = DatabaseRoot(kSections, EntriesPerSection(state.range(0)));
    varmelik::testing::FakeWindow window;
    window.search = search;
    varmelik::Catalogue catalogue(window, root);
    for (auto _ : state) {
        catalogue.RebuildCatalogue();
        benchmark::DoNotOptimize(window.rows.data());
    }
    state.counters["rows"] = static_cast<double>(window.rows.size());
}

void BM_Rebuild(benchmark::State& state) {
    Rebuild(state, "");
}
void BM_RebuildSearch(benchmark::State& state) {
    Rebuild(state, "Needle");
}

// Medians of several repetitions: the machine is shared and single runs wander.
#define VARMELIK_SIZES(bm)              \
    BENCHMARK(bm)                       \
        ->Arg(7500)                     \
        ->Arg(100000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Repetitions(7)                \
        ->ReportAggregatesOnly(true)

VARMELIK_SIZES(BM_BareWalk);
VARMELIK_SIZES(BM_Rebuild);
VARMELIK_SIZES(BM_RebuildSearch);

}  // namespace

int main(int argc, char** argv) {
    return varmelik::bench::RunAndCompare(argc, argv,
                                          {{"BM_Rebuild/7500", "BM_BareWalk/7500", 1.5},
                                           {"BM_Rebuild/100000", "BM_BareWalk/100000", 1.5},
                                           {"BM_RebuildSearch/100000", "BM_BareWalk/100000", 1.5}});
}
