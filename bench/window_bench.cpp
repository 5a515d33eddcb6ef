// The main window at scale, offscreen: rebuilding the game list at 100,000 entries against the
// bare walk of the same tree, and showing large entries against a bare text view given the same
// already decoded text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include <filesystem>
#include <memory>

#include "Startup.h"
#include "Unit1.h"
#include "ViewText.h"
#include "bench_support.h"
#include "database_builder.h"
#include "entry_text.h"

namespace {

constexpr int kSections = 21;
constexpr int kPerSection = 4763;  // 100,023 entries

void Settle() {
    QApplication::processEvents();
}

std::unique_ptr<varmelik::TForm1> ShownWindow(const std::string& root) {
    auto window = std::make_unique<varmelik::TForm1>(QString::fromStdString(root));
    window->show();
    Settle();
    return window;
}

void BM_BareWalk(benchmark::State& state) {
    const std::string root = varmelik::bench::DatabaseRoot(kSections, kPerSection);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varmelik::bench::BareWalk(root));
    }
}

void WindowRebuild(benchmark::State& state, const QString& search) {
    const auto window = ShownWindow(varmelik::bench::DatabaseRoot(kSections, kPerSection));
    window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(search);
    for (auto _ : state) {
        window->BitBtn1Click();
        Settle();  // the list's layout and paint belong to the rebuild the user sees
    }
    state.counters["rows"] =
        window->findChild<QListView*>(QStringLiteral("ListBox1"))->model()->rowCount();
}

void BM_WindowRebuild(benchmark::State& state) {
    WindowRebuild(state, QString());
}
void BM_WindowRebuildSearch(benchmark::State& state) {
    WindowRebuild(state, QStringLiteral("Needle"));
}

// A Russian text of `bytes` bytes in Windows-1251 with CR LF line ends.
std::string LargeEntry(size_t bytes) {
    const std::string line =
        "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xE2\xEE \xE2\xF0\xE5\xEC\xFF \xE8\xE3\xF0\xFB: "
        "IDDQD, IDKFA, \xE1\xE5\xF1\xF1\xEC\xE5\xF0\xF2\xE8\xE5 \xE8 \xE2\xF1\xE5 "
        "\xEE\xF0\xF3\xE6\xE8\xE5\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) {
        text += line;
    }
    text.resize(bytes);
    return text;
}

std::string LargeEntryRoot() {
    std::string root = std::string(VARMELIK_BENCH_DATA) + "/large/files";
    if (!std::filesystem::exists(root + "/Large/20 MiB.txt")) {
        std::filesystem::create_directories(root + "/Large");
        varmelik::testing::WriteBytes(root + "/Large/1 MiB.txt", LargeEntry(1 << 20));
        varmelik::testing::WriteBytes(root + "/Large/20 MiB.txt", LargeEntry(20 << 20));
    }
    return root;
}

// A window on the large-entry database with row `row` selected: "1 MiB.txt" is row 0,
// "20 MiB.txt" row 1.
std::unique_ptr<varmelik::TForm1> WindowOnLargeEntry(int64_t row) {
    auto window = ShownWindow(LargeEntryRoot());
    auto* list = window->findChild<QListView*>(QStringLiteral("ListBox1"));
    list->setCurrentIndex(list->model()->index(static_cast<int>(row), 0));
    return window;
}

void BM_ShowEntry(benchmark::State& state) {
    const auto window = WindowOnLargeEntry(state.range(0));
    for (auto _ : state) {
        window->ListBox1Click();
        do {
            Settle();
        } while (window->EntryTextLoading());
    }
}

// How long the window is busy before it answers again: the first screen of a large entry.
void BM_ShowEntryFirstSlice(benchmark::State& state) {
    const auto window = WindowOnLargeEntry(state.range(0));
    for (auto _ : state) {
        window->ListBox1Click();
        Settle();
    }
}

void BM_BareTextView(benchmark::State& state) {
    const char* name = state.range(0) == 0 ? "/Large/1 MiB.txt" : "/Large/20 MiB.txt";
    const QString text = varmelik::DecodeForView(*varmelik::LoadEntryText(LargeEntryRoot() + name));
    QPlainTextEdit view;
    view.resize(561, 587);
    view.show();
    Settle();
    for (auto _ : state) {
        view.setPlainText(text);
        Settle();
    }
}

#define VARMELIK_REPEATED(bm) \
    BENCHMARK(bm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

VARMELIK_REPEATED(BM_BareWalk);
VARMELIK_REPEATED(BM_WindowRebuild);
VARMELIK_REPEATED(BM_WindowRebuildSearch);
VARMELIK_REPEATED(BM_ShowEntry)->Arg(0)->Arg(1)->Iterations(3);
VARMELIK_REPEATED(BM_ShowEntryFirstSlice)->Arg(1)->Iterations(3);
VARMELIK_REPEATED(BM_BareTextView)->Arg(0)->Arg(1)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varmelik::PrepareApplication();
    return varmelik::bench::RunAndCompare(argc, argv,
                                          {{"BM_WindowRebuild", "BM_BareWalk", 3.0},
                                           {"BM_WindowRebuildSearch", "BM_BareWalk", 1.5},
                                           {"BM_ShowEntry/0", "BM_BareTextView/0", 1.5},
                                           {"BM_ShowEntry/1", "BM_BareTextView/1", 1.5}});
}
