// The catalogue's rebuild at the shipped database's size and at 100,000 entries, for names that
// differ early ("Game 000123") and names that share a long prefix ("Game title number 000123 …"),
// each beside the bare walk of the same tree measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "catalogue.h"

namespace {

constexpr int kSections = 21;

// 7,518 and 100,023 entries: the shipped database's size and a large user database.
int EntriesPerSection(int64_t total) {
    return static_cast<int>((total + kSections - 1) / kSections);
}

// range(0): entries; range(1): 1 for names sharing a long prefix.
std::string Root(const benchmark::State& state) {
    return varmelik::bench::DatabaseRoot(kSections, EntriesPerSection(state.range(0)),
                                         state.range(1) != 0);
}

void BM_BareWalk(benchmark::State& state) {
    const std::string root = Root(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varmelik::bench::BareWalk(root));
    }
}

void Rebuild(benchmark::State& state, const std::string& search, unsigned threads = 0) {
    const std::string root = Root(state);
    varmelik::Catalogue catalogue(root);
    if (threads > 0) {
        catalogue.SetListingThreads(threads);
    }
    const varmelik::ListingQuery query{std::nullopt, search, varmelik::NameMatch::ExactCase};
    for (auto _ : state) {
        const varmelik::Listing listing = catalogue.List(query);
        benchmark::DoNotOptimize(listing.games.data());
    }
    state.counters["rows"] = static_cast<double>(catalogue.EntryCount());
}

void BM_Rebuild(benchmark::State& state) {
    Rebuild(state, "");
}
void BM_RebuildSearch(benchmark::State& state) {
    Rebuild(state, "Needle");
}
// For reference, without a bar: what one thread does alone.
void BM_RebuildOneThread(benchmark::State& state) {
    Rebuild(state, "", 1);
}

// A text that finds nothing as typed, searched for as typed, counted for the empty list's similar
// offers, and listed by the first of them. range(2) picks the text: 0 is the needle with a typo,
// finding 1% of the names; 1 is "Game" with a letter added, whose pieces are in every name, so
// every name is compared letter by letter and every one is found.
constexpr std::array<const char*, 2> kMissedTexts = {"Needel", "Gamex"};

varmelik::ListingQuery MissedQuery(const benchmark::State& state, varmelik::NameMatch match) {
    return {std::nullopt, kMissedTexts.at(static_cast<size_t>(state.range(2))), match};
}

void ListMissed(benchmark::State& state, varmelik::NameMatch match) {
    varmelik::Catalogue catalogue(Root(state));
    const varmelik::ListingQuery query = MissedQuery(state, match);
    for (auto _ : state) {
        const varmelik::Listing listing = catalogue.List(query);
        benchmark::DoNotOptimize(listing.games.data());
    }
    state.counters["rows"] = static_cast<double>(catalogue.EntryCount());
}
void BM_ExactMiss(benchmark::State& state) {
    ListMissed(state, varmelik::NameMatch::ExactCase);
}
// What taking the first similar offer lists: the names holding its spelling.
void BM_SimilarListing(benchmark::State& state) {
    varmelik::Catalogue catalogue(Root(state));
    const std::vector<varmelik::SimilarNames> offers =
        catalogue.FindSimilar(MissedQuery(state, varmelik::NameMatch::ExactCase));
    if (offers.empty()) {
        state.SkipWithError("nothing offered");
        return;
    }
    const varmelik::ListingQuery query{std::nullopt, offers.front().spelling,
                                       varmelik::NameMatch::Similar};
    for (auto _ : state) {
        const varmelik::Listing listing = catalogue.List(query);
        benchmark::DoNotOptimize(listing.games.data());
    }
    state.counters["rows"] = static_cast<double>(catalogue.EntryCount());
}
void BM_SimilarOffer(benchmark::State& state) {
    const varmelik::Catalogue catalogue(Root(state));
    const varmelik::ListingQuery query = MissedQuery(state, varmelik::NameMatch::ExactCase);
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.FindSimilar(query));
    }
}

// The same on 100,000 English names in series (english_titles.h), for texts whose forms find
// games: range(0) picks the text.
constexpr std::array<const char*, 4> kEnglishTexts = {"Zeldaa", "Спайдермен", "mortal combat",
                                                      "Vedmak"};
constexpr int kEnglishNames = 100000;

varmelik::ListingQuery EnglishQuery(const benchmark::State& state) {
    return {std::nullopt, kEnglishTexts.at(static_cast<size_t>(state.range(0))),
            varmelik::NameMatch::ExactCase};
}
void BM_EnglishExactMiss(benchmark::State& state) {
    varmelik::Catalogue catalogue(varmelik::bench::EnglishTitlesRoot(kEnglishNames));
    const varmelik::ListingQuery query = EnglishQuery(state);
    for (auto _ : state) {
        const varmelik::Listing listing = catalogue.List(query);
        benchmark::DoNotOptimize(listing.games.data());
    }
}
void BM_EnglishSimilarOffer(benchmark::State& state) {
    const varmelik::Catalogue catalogue(varmelik::bench::EnglishTitlesRoot(kEnglishNames));
    const varmelik::ListingQuery query = EnglishQuery(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.FindSimilar(query));
    }
}

// Medians of several repetitions: the machine is shared and single runs wander.
#define VARMELIK_SIZES(bm)                      \
    BENCHMARK(bm)                               \
        ->ArgsProduct({{7500, 100000}, {0, 1}}) \
        ->ArgNames({"", "long"})                \
        ->Unit(benchmark::kMillisecond)         \
        ->Repetitions(7)                        \
        ->ReportAggregatesOnly(true)

VARMELIK_SIZES(BM_BareWalk);
VARMELIK_SIZES(BM_Rebuild);
VARMELIK_SIZES(BM_RebuildSearch);
VARMELIK_SIZES(BM_RebuildOneThread);

#define VARMELIK_MISSES(bm)                       \
    BENCHMARK(bm)                                 \
        ->ArgsProduct({{100000}, {0, 1}, {0, 1}}) \
        ->ArgNames({"", "long", "text"})          \
        ->Unit(benchmark::kMillisecond)           \
        ->Repetitions(7)                          \
        ->ReportAggregatesOnly(true)

VARMELIK_MISSES(BM_ExactMiss);
VARMELIK_MISSES(BM_SimilarListing);
VARMELIK_MISSES(BM_SimilarOffer);

#define VARMELIK_ENGLISH(bm)            \
    BENCHMARK(bm)                       \
        ->DenseRange(0, 3)              \
        ->ArgName("text")               \
        ->Unit(benchmark::kMillisecond) \
        ->Repetitions(7)                \
        ->ReportAggregatesOnly(true)

VARMELIK_ENGLISH(BM_EnglishExactMiss);
VARMELIK_ENGLISH(BM_EnglishSimilarOffer);

}  // namespace

int main(int argc, char** argv) {
    std::vector<varmelik::bench::Comparison> comparisons;
    for (const char* size : {"7500", "100000"}) {
        for (const char* shape : {"long:0", "long:1"}) {
            const std::string args = std::string("/") + size + "/" + shape;
            const std::string walk = "BM_BareWalk" + args;
            comparisons.push_back({"BM_Rebuild" + args, walk, 1.5});
            comparisons.push_back({"BM_RebuildSearch" + args, walk, 1.5});
        }
    }
    // Similar names cost at most twice the exact search of the same text, listed or counted.
    for (const char* shape : {"long:0", "long:1"}) {
        for (const char* text : {"text:0", "text:1"}) {
            const std::string args = std::string("/100000/") + shape + "/" + text;
            comparisons.push_back({"BM_SimilarListing" + args, "BM_ExactMiss" + args, 2.0});
            comparisons.push_back({"BM_SimilarOffer" + args, "BM_ExactMiss" + args, 2.0});
        }
    }
    for (const char* text : {"text:0", "text:1", "text:2", "text:3"}) {
        comparisons.push_back({std::string("BM_EnglishSimilarOffer/") + text,
                               std::string("BM_EnglishExactMiss/") + text, 2.0});
    }
    return varmelik::bench::RunAndCompare(argc, argv, comparisons);
}
