// The cheat list at scale, offscreen, on the generator's .cht file of 31,000 cheats (3.2 MB):
// shown as a list against the same file shown as a text in the same window; the find bar's
// filter for one keystroke, whole (the list narrowed, laid out and painted) against a frame, and
// the filter itself against a plain substring scan of the same names and codes; the list's
// memory against the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QListView>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CheatList.h"
#include "GameListView.h"
#include "MainWindow.h"
#include "ReaderPane.h"
#include "Startup.h"
#include "bench_support.h"
#include "catalogue.h"
#include "cheat_file.h"

namespace {

// A keystroke's phrase: the first letter typed, which keeps most of the list, and a word.
constexpr const char* kLetter = "i";
constexpr const char* kWord = "lives";

// Layout and paint are posted: a few passes of the event loop take them all.
void Settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
}

ReaderPane& Reader(const varmelik::MainWindow& window) {
    return *window.findChild<ReaderPane*>();
}

// A window on the .cht database, shown, the large file selected but not yet read, shown as a
// list or as a text. The settings are left as they are: the reader is told directly.
std::unique_ptr<varmelik::MainWindow> WindowOnLarge(bool lists) {
    auto window = std::make_unique<varmelik::MainWindow>();
    window->Open(QString::fromStdString(varmelik::bench::ChtDatabaseRoot()));
    window->show();
    Settle();
    Reader(*window).SetCheatLists(lists);
    auto* list = window->findChild<QListView*>(QStringLiteral("gameList"));
    const QModelIndexList rows =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                             QString::fromUtf8(varmelik::bench::kLargeCht), 1, Qt::MatchExactly);
    if (rows.isEmpty()) {
        std::abort();
    }
    list->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
    return window;
}

void ShowLarge(const varmelik::MainWindow& window) {
    const auto* list = window.findChild<QListView*>(QStringLiteral("gameList"));
    Reader(window).ShowRow(list->currentIndex().row());
}

// The floor: the file read, decoded and laid out in the text view, every slice in.
void BM_ShowAsText(benchmark::State& state) {
    const auto window = WindowOnLarge(false);
    for (auto _ : state) {
        ShowLarge(*window);
        do {
            Settle();
        } while (window->EntryTextLoading());
    }
}

// Read, recognised, parsed, made into rows, laid out and the first screen painted.
void BM_ShowAsList(benchmark::State& state) {
    const auto window = WindowOnLarge(true);
    for (auto _ : state) {
        ShowLarge(*window);
        Settle();
    }
    state.counters["cheats"] = Reader(*window).CheatList()->Cheats().TotalCheats();
}

// One keystroke in the find bar: the list narrowed, laid out again and painted.
void BM_FilterKeystroke(benchmark::State& state, const char* phrase) {
    const auto window = WindowOnLarge(true);
    ShowLarge(*window);
    Settle();
    CheatListView* list = Reader(*window).CheatList();
    int kept = 0;
    for (auto _ : state) {
        kept = list->Filter(QString::fromUtf8(phrase)).first;
        Settle();
    }
    state.counters["kept"] = kept;
}

struct LargeFile {
    varmelik::CheatFile file;
    varmelik::CheatPlatform platform;
};

const LargeFile& Large() {
    static const LargeFile kLarge = [] {
        const varmelik::Catalogue catalogue(varmelik::bench::ChtDatabaseRoot());
        const varmelik::EntryRead read =
            catalogue.ReadEntry({varmelik::bench::kLargeChtSection, varmelik::bench::kLargeCht});
        if (!read.text) {
            std::abort();
        }
        return LargeFile{varmelik::ReadCheatFile(*read.text),
                         varmelik::PlatformOfSection(varmelik::bench::kLargeChtSection)};
    }();
    return kLarge;
}

// The filter alone: the model's search through its folded texts and its rows arranged again.
void BM_ModelFilter(benchmark::State& state, const char* phrase) {
    varmelik::CheatListModel model;
    model.Show(Large().file, Large().platform);
    const QString wanted = QString::fromUtf8(phrase);
    for (auto _ : state) {
        model.Filter(wanted);
        benchmark::DoNotOptimize(model.ShownCheats());
    }
    state.counters["kept"] = model.ShownCheats();
}

// The floor: each cheat's name and code as shown, decoded beforehand, searched for the phrase
// as it is, no letter folded.
void BM_PlainScan(benchmark::State& state, const char* phrase) {
    std::vector<std::string> texts;
    for (const varmelik::Cheat& cheat : Large().file.cheats) {
        const varmelik::ShownCheat shown =
            varmelik::ShowCheat(cheat, Large().file, Large().platform);
        texts.push_back(shown.name);
        texts.push_back(shown.code);
    }
    const std::string_view wanted(phrase);
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (size_t i = 0; i < texts.size(); i += 2) {
            kept += texts[i].find(wanted) != std::string::npos ||
                            texts[i + 1].find(wanted) != std::string::npos
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Memory {
    size_t list = 0;
    size_t file = 0;
};
Memory gMemory;

// What the list holds once shown, the file's table gone: the heap in use after showing it
// against before, with the welcome text shown.
void BM_ListMemory(benchmark::State& state) {
    const auto window = WindowOnLarge(true);
    for (auto _ : state) {
        Settle();
        const size_t before = HeapInUse();
        ShowLarge(*window);
        Settle();
        gMemory.list = HeapInUse() - before;
    }
    const varmelik::Catalogue catalogue(varmelik::bench::ChtDatabaseRoot());
    gMemory.file =
        catalogue.ReadEntry({varmelik::bench::kLargeChtSection, varmelik::bench::kLargeCht})
            .text->size();
    state.counters["list_MiB"] = static_cast<double>(gMemory.list) / (1 << 20);
    state.counters["file_MiB"] = static_cast<double>(gMemory.file) / (1 << 20);
}

// Medians of several repetitions: the machine is shared and single runs wander.
BENCHMARK(BM_ShowAsText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowAsList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FilterKeystroke, letter, kLetter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FilterKeystroke, word, kWord)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ModelFilter, letter, kLetter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ModelFilter, word, kWord)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlainScan, letter, kLetter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlainScan, word, kWord)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varmelik::PrepareApplication(QLocale(QLocale::Russian));
    int status =
        varmelik::bench::RunAndCompare(argc, argv,
                                       {{"BM_ShowAsList", "BM_ShowAsText", 1.0},
                                        {"BM_FilterKeystroke/letter", "", 16},
                                        {"BM_FilterKeystroke/word", "", 16},
                                        {"BM_ModelFilter/letter", "BM_PlainScan/letter", 1.5},
                                        {"BM_ModelFilter/word", "BM_PlainScan/word", 1.5}});
    if (gMemory.file > 0) {
        // The list holds at most three times the file.
        const double ratio = static_cast<double>(gMemory.list) / static_cast<double>(gMemory.file);
        const bool within = ratio <= 3;
        status |= within ? 0 : 1;
        std::printf("%-48s %-40s %10.2f %10.2f %7.2f %5.2f %s\n", "list memory, MiB",
                    "file size, MiB", static_cast<double>(gMemory.list) / (1 << 20),
                    static_cast<double>(gMemory.file) / (1 << 20), ratio, 3.0,
                    within ? "ok" : "ABOVE BAR");
    }
    return status;
}
