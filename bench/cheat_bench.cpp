// Reading a cheat file into its table against showing it as a text: the generator's .cht file of
// 31,000 cheats (3.2 MB), read through the catalogue both times in the same run. The floor is
// what the text view costs for it: the entry read and normalised, then decoded for display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "catalogue.h"
#include "cheat_file.h"
#include "text_encoding.h"

namespace {

struct LargeCht {
    std::string root;
    varmelik::EntryRef entry;
};

const LargeCht& Large() {
    static const LargeCht kLarge{varmelik::bench::ChtDatabaseRoot(),
                                 {varmelik::bench::kLargeChtSection, varmelik::bench::kLargeCht}};
    return kLarge;
}

std::string ReadLarge(const varmelik::Catalogue& catalogue) {
    varmelik::EntryRead read = catalogue.ReadEntry(Large().entry);
    if (!read.text) {
        std::abort();
    }
    return std::move(*read.text);
}

// The text view's floor: read, normalised, decoded into a buffer of the text's size, as the
// view's decoding does.
void BM_TextView(benchmark::State& state) {
    const varmelik::Catalogue catalogue(Large().root);
    for (auto _ : state) {
        const std::string text = ReadLarge(catalogue);
        const auto shown = std::make_unique_for_overwrite<char16_t[]>(text.size());
        benchmark::DoNotOptimize(varmelik::DecodeEntryText(text, shown.get()));
    }
    state.counters["bytes"] = static_cast<double>(ReadLarge(catalogue).size());
}

// The table: read as the text is, recognised and parsed into cheats.
void BM_CheatTable(benchmark::State& state) {
    const varmelik::Catalogue catalogue(Large().root);
    size_t cheats = 0;
    for (auto _ : state) {
        const varmelik::CheatFile file = varmelik::ReadCheatFile(ReadLarge(catalogue));
        cheats = file.cheats.size();
        benchmark::DoNotOptimize(file.cheats.data());
    }
    state.counters["cheats"] = static_cast<double>(cheats);
}

// For reference: every row's name and code also decoded for display, as a table shown whole
// would (a view decodes only the rows on screen).
void BM_CheatTableEveryRowShown(benchmark::State& state) {
    const varmelik::Catalogue catalogue(Large().root);
    const varmelik::CheatPlatform platform = varmelik::PlatformOfSection(Large().entry.section);
    for (auto _ : state) {
        const varmelik::CheatFile file = varmelik::ReadCheatFile(ReadLarge(catalogue));
        size_t units = 0;
        for (const varmelik::Cheat& cheat : file.cheats) {
            units += varmelik::DecodeCheatText(cheat.name, file.encoding).size();
            units += varmelik::DecodeCheatText(
                         varmelik::CheatCodeText(cheat.code, file.format, platform), file.encoding)
                         .size();
        }
        benchmark::DoNotOptimize(units);
    }
}

// Medians of several repetitions: the machine is shared and single runs wander.
#define VARMELIK_CHEAT_BENCH(bm) \
    BENCHMARK(bm)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)

VARMELIK_CHEAT_BENCH(BM_TextView);
VARMELIK_CHEAT_BENCH(BM_CheatTable);
VARMELIK_CHEAT_BENCH(BM_CheatTableEveryRowShown);

}  // namespace

int main(int argc, char** argv) {
    // Reading the file into its table costs at most twice showing it as a text.
    return varmelik::bench::RunAndCompare(argc, argv, {{"BM_CheatTable", "BM_TextView", 2.0}});
}
