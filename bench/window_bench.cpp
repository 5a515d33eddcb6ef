// The main window at scale, offscreen: rebuilding the game list at 100,000 entries against the
// bare walk of the same tree, and showing large entries against a bare text view given the same
// already decoded text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "GameListView.h"
#include "MainWindow.h"
#include "ReaderPane.h"
#include "SearchPane.h"
#include "Startup.h"
#include "TextForDisplay.h"
#include "bench_support.h"
#include "database_builder.h"
#include "entry_text.h"

namespace {

constexpr int kSections = 21;
constexpr int kPerSection = 4763;  // 100,023 entries

void Settle() {
    QApplication::processEvents();
}

std::unique_ptr<varmelik::MainWindow> ShownWindow(const std::string& root) {
    auto window = std::make_unique<varmelik::MainWindow>();
    window->Open(QString::fromStdString(root));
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
    window->findChild<QLineEdit*>(QStringLiteral("searchBox"))->setText(search);
    for (auto _ : state) {
        window->findChild<varmelik::SearchPane*>()->Search();
        Settle();  // the list's layout and paint belong to the rebuild the user sees
    }
    state.counters["rows"] =
        window->findChild<QListView*>(QStringLiteral("gameList"))->model()->rowCount();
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

// One line of 1 MiB: codes joined by "+", nowhere to break.
std::string OneLineEntry() {
    std::string line;
    for (unsigned i = 0; line.size() < (1u << 20); ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%08X+", 0x5F636D4Du + i * 7919u);
        line += code;
    }
    line.resize(1u << 20);
    return line;
}

// Shaped like a real collection's largest files: 120,000 short lines of Russian text and codes
// (about 3 MB), with a few code lines of 5,000 to 15,000 characters without a blank.
std::string RealShapedEntry() {
    const std::string russian = LargeEntry(200).substr(0, 40);
    std::string text;
    for (int i = 0; i < 120000; ++i) {
        if (i % 30000 == 15000) {
            const size_t length = 5000 + static_cast<size_t>(i / 30000) * 3300;
            std::string codes;
            while (codes.size() < length) {
                codes += "5F636D4D+00000794+";
            }
            text += codes.substr(0, length) + "\r\n";
        } else {
            text += i % 3 == 0 ? russian.substr(0, 20 + i % 20) + "\r\n" : "8003B2C4 0063\r\n";
        }
    }
    return text;
}

struct LargeEntryFile {
    const char* name;
    std::string (*make)();
};

const LargeEntryFile kLargeEntries[] = {
    {"1 MiB.txt", [] { return LargeEntry(1 << 20); }},
    {"20 MiB.txt", [] { return LargeEntry(20 << 20); }},
    {"1 MiB line.txt", OneLineEntry},
    {"3 MB real.txt", RealShapedEntry},
};

std::string LargeEntryRoot() {
    std::string root = std::string(VARMELIK_BENCH_DATA) + "/large/files";
    for (const LargeEntryFile& entry : kLargeEntries) {
        const std::string path = root + "/Large/" + entry.name;
        if (!std::filesystem::exists(path)) {
            std::filesystem::create_directories(root + "/Large");
            varmelik::test_support::WriteBytes(path, entry.make());
        }
    }
    return root;
}

// Reads the selected entry again, as selecting it did.
void ShowSelected(const varmelik::MainWindow& window) {
    const auto* list = window.findChild<varmelik::GameListView*>(QStringLiteral("gameList"));
    window.findChild<varmelik::ReaderPane*>()->ShowRow(list->SelectedRow());
}

// A window on the large-entry database with the entry kLargeEntries[entry] selected.
std::unique_ptr<varmelik::MainWindow> WindowOnLargeEntry(int64_t entry) {
    auto window = ShownWindow(LargeEntryRoot());
    auto* list = window->findChild<QListView*>(QStringLiteral("gameList"));
    const QString name = QString::fromUtf8(kLargeEntries[entry].name);
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                      name, 1, Qt::MatchExactly);
    list->setCurrentIndex(rows.value(0));
    return window;
}

void BM_ShowEntry(benchmark::State& state) {
    const auto window = WindowOnLargeEntry(state.range(0));
    for (auto _ : state) {
        ShowSelected(*window);
        do {
            Settle();
        } while (window->EntryTextLoading());
    }
}

// How long the window is busy before it answers again: the first screen of a large entry.
void BM_ShowEntryFirstSlice(benchmark::State& state) {
    const auto window = WindowOnLargeEntry(state.range(0));
    for (auto _ : state) {
        ShowSelected(*window);
        Settle();
    }
}

// The same decoded text in a bare view with the text view's font and centring, wrapped in the mode
// that lays it out fastest (at word boundaries a line with nowhere to break takes time in the
// square of its length).
void BM_BareTextView(benchmark::State& state) {
    const std::string path = LargeEntryRoot() + "/Large/" + kLargeEntries[state.range(0)].name;
    const QString text = varmelik::DecodeForView(*varmelik::LoadEntryText(path));
    QPlainTextEdit view;
    view.resize(561, 587);
    view.setFont(QFont(QStringLiteral("Courier New"), 8));
    view.document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    view.setWordWrapMode(varmelik::WrapModeFor(text));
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
VARMELIK_REPEATED(BM_ShowEntry)->DenseRange(0, 3)->Iterations(3);
VARMELIK_REPEATED(BM_ShowEntryFirstSlice)->Arg(1)->Iterations(3);
VARMELIK_REPEATED(BM_BareTextView)->DenseRange(0, 3)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varmelik::PrepareApplication(QLocale(QLocale::Russian));
    return varmelik::bench::RunAndCompare(argc, argv,
                                          {{"BM_WindowRebuild", "BM_BareWalk", 3.0},
                                           {"BM_WindowRebuildSearch", "BM_BareWalk", 1.5},
                                           {"BM_ShowEntry/0", "BM_BareTextView/0", 1.5},
                                           {"BM_ShowEntry/1", "BM_BareTextView/1", 1.5},
                                           {"BM_ShowEntry/2", "BM_BareTextView/2", 1.5},
                                           {"BM_ShowEntry/3", "BM_BareTextView/3", 1.5}});
}
