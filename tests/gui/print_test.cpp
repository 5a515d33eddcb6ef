#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <array>
#include <map>

#include "CheatList.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "Startup.h"
#include "database_builder.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::test_support::BoxRecorder;

namespace {

// A page of a PDF as pdftotext reads it back: its size and its lines, each with the box around its
// words, in points from the page's top left corner.
struct PdfLine {
    QString text;
    QRectF box;
};
struct PdfPage {
    QSizeF size;
    QList<PdfLine> lines;
    QList<PdfLine> words;  // each word alone, in reading order
    QStringList Texts() const {
        QStringList texts;
        for (const PdfLine& line : lines) {
            texts << line.text;
        }
        return texts;
    }
};

QString Unescaped(QString text) {
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&apos;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// pdftotext's reading of `pdf` with the box of every word (-bbox), or nothing when it could not
// read it. Under Wine, Debian's pdftotext is a Unix program, started through "start /unix" on the
// Unix names of the files, which it splits at blanks: it reads a copy named without any.
QString PdfToText(const QString& pdf) {
#ifdef _WIN32
    const auto unixName = [](const QString& path) {
        QProcess winepath;
        winepath.start(u"winepath.exe"_s, {u"-u"_s, QDir::toNativeSeparators(path)});
        winepath.waitForFinished(30000);
        return QString::fromLocal8Bit(winepath.readAllStandardOutput()).trimmed();
    };
    QFile original(pdf);
    QTemporaryFile copy(QDir::tempPath() + u"/pdf-XXXXXX.pdf"_s);
    QTemporaryFile html(QDir::tempPath() + u"/pdf-XXXXXX.html"_s);
    if (!original.open(QIODevice::ReadOnly) || !copy.open() || !html.open()) {
        return {};
    }
    copy.write(original.readAll());
    copy.close();
    html.close();
    // start returns before a Unix program ends: its output is complete once the page closes.
    QProcess::execute(u"start.exe"_s, {u"/unix"_s, u"/usr/bin/pdftotext"_s, u"-bbox"_s,
                                       unixName(copy.fileName()), unixName(html.fileName())});
    QString text;
    QDeadlineTimer deadline(120000);
    while (!text.trimmed().endsWith(u"</html>"_s) && !deadline.hasExpired()) {
        QThread::msleep(100);
        QFile written(html.fileName());
        text = written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    }
    return text;
#else
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-bbox"_s, pdf, u"-"_s});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
#endif
}

// The pages of `pdf`, their words gathered into lines by their baseline; empty when pdftotext
// could not read it.
QList<PdfPage> ReadPdf(const QString& pdf) {
    const QString html = PdfToText(pdf);
    static const QRegularExpression kPage(u"<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"_s);
    static const QRegularExpression kWord(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<PdfPage> pages;
    for (const QString& part : html.split(u"</page>"_s)) {
        const QRegularExpressionMatch page = kPage.match(part);
        if (!page.hasMatch()) {
            continue;
        }
        PdfPage read{{page.captured(1).toDouble(), page.captured(2).toDouble()}, {}, {}};
        // Words in reading order; a line is the words that share its bottom.
        std::map<int, PdfLine> byBottom;
        for (auto it = kWord.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch word = it.next();
            const QRectF box(QPointF(word.captured(1).toDouble(), word.captured(2).toDouble()),
                             QPointF(word.captured(3).toDouble(), word.captured(4).toDouble()));
            PdfLine& line = byBottom[qRound(box.bottom())];
            line.text += (line.text.isEmpty() ? QString() : u" "_s) + Unescaped(word.captured(5));
            line.box = line.box.isNull() ? box : line.box.united(box);
            read.words << PdfLine{Unescaped(word.captured(5)), box};
        }
        for (auto& [bottom, line] : byBottom) {
            read.lines << line;
        }
        pages << read;
    }
    return pages;
}

// What each page says, for a failure's message.
QByteArray Describe(const QList<PdfPage>& pages) {
    QStringList text;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        text << u"page %1: %2"_s.arg(i + 1).arg(pages[i].Texts().join(u" | "_s));
    }
    return text.join(u'\n').toUtf8();
}

// A game whose lines are numbered ("Код 0001 …"), with a paragraph of ten wrapped lines after
// every `every` of them (each "Абзац N" and its words "слово-N-i"), and one line longer than a
// page (its words "длинная-i") after the `longAfter`-th line.
QByteArray NumberedGame(int lines, int every, int longAfter) {
    QByteArray text;
    int paragraph = 0;
    for (int i = 1; i <= lines; ++i) {
        text += u"Код %1: ввести IDKFA, затем B A"_s.arg(i, 4, 10, QChar(u'0')).toUtf8() + "\r\n";
        if (i % every == 0) {
            ++paragraph;
            QString words = u"Абзац %1:"_s.arg(paragraph);
            for (int w = 0; w < 90; ++w) {
                words += u" слово-%1-%2"_s.arg(paragraph).arg(w);
            }
            text += words.toUtf8() + "\r\n";
        }
        if (i == longAfter) {
            QString words;
            for (int w = 0; w < 3000; ++w) {
                words += u"длинная-%1 "_s.arg(w);
            }
            text += words.toUtf8() + "\r\n";
        }
    }
    return text;
}

// A page of a printed table, read by its columns: the heading row's words, and under it each
// column's lines (words that share a bottom), top to bottom.
struct TablePage {
    QStringList heading;
    QList<QList<PdfLine>> columns;
};

// The table on `page`, its heading the line whose first word is `firstHeading` at the left margin;
// a word starting left of the second heading's word is in the first column. Empty when the page
// has no such heading.
TablePage ReadTable(const PdfPage& page, const QString& firstHeading) {
    TablePage table;
    const auto heading =
        std::find_if(page.lines.cbegin(), page.lines.cend(), [&](const PdfLine& l) {
            return l.text.startsWith(firstHeading + u' ') && l.box.left() < 50;
        });
    if (heading == page.lines.cend()) {
        return table;
    }
    table.heading = heading->text.split(u' ');
    qreal second = page.size.width();
    for (const PdfLine& word : page.words) {
        if (qAbs(word.box.bottom() - heading->box.bottom()) < 1 && word.box.left() > 50) {
            second = std::min(second, word.box.left());
        }
    }
    std::array<std::map<int, PdfLine>, 2> byBottom;
    for (const PdfLine& word : page.words) {
        if (word.box.top() <= heading->box.bottom()) {
            continue;
        }
        PdfLine& line = byBottom[word.box.left() < second - 1 ? 0 : 1][qRound(word.box.bottom())];
        line.text += (line.text.isEmpty() ? QString() : u" "_s) + word.text;
        line.box = line.box.isNull() ? word.box : line.box.united(word.box);
    }
    for (const std::map<int, PdfLine>& column : byBottom) {
        QList<PdfLine>& lines = table.columns.emplace_back();
        for (const auto& [bottom, line] : column) {
            lines << line;
        }
    }
    return table;
}

// `text` without its blanks: words wrapped anywhere read back as two.
QString Squeezed(QString text) {
    static const QRegularExpression kBlanks(u"\\s+"_s);
    return text.remove(kBlanks);
}

// A RetroArch file of `rows` cheats "Ряд NNN" for a PlayStation section, the n-th with
// 1 + (7n mod 12) lines of code, "80NNNLLL 0LLL" (line L from 1), and the `longRow`-th with
// `longLines`.
QByteArray NumberedCheats(int rows, int longRow, int longLines) {
    QByteArray text = "cheats = " + QByteArray::number(rows) + "\n";
    for (int n = 1; n <= rows; ++n) {
        const QByteArray key = "cheat" + QByteArray::number(n - 1) + "_";
        text += key + "desc = \"" + u"Ряд %1"_s.arg(n, 3, 10, QChar(u'0')).toUtf8() + "\"\n";
        QStringList pairs;
        const int lines = n == longRow ? longLines : 1 + (7 * n) % 12;
        for (int line = 1; line <= lines; ++line) {
            pairs << u"80%1%2+0%2"_s.arg(n, 3, 10, QChar(u'0')).arg(line, 3, 10, QChar(u'0'));
        }
        text += key + "code = \"" + pairs.join(u'+').toUtf8() + "\"\n";
    }
    return text;
}

}  // namespace

// "Печать…", "Предварительный просмотр…" and "Сохранить как PDF…": the game shown, read back from
// the PDF as a reader of the paper would see it.
class PrintTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    QAction* Action(const char* name) const { return Find<QAction>(name); }
    void ShowGame(const QString& name) {
        const qsizetype row = Rows().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(Rows().join(u", "_s)));
        auto* list = Find<QAbstractItemView>("gameList");
        list->setCurrentIndex(list->model()->index(static_cast<int>(row), 0));
    }
    QString Output(const QString& name) const { return dir_->filePath(name); }
    // The save-file dialog answers `path` from now on.
    static void AnswerSaveFile(const QString& path) {
        varmelik::SetNextSaveFileAnswer([path] { return path; });
    }
    // Saves the game shown through "Сохранить как PDF…" as `name` and reads it back.
    QList<PdfPage> SavePdf(const QString& name) {
        const QString path = Output(name);
        AnswerSaveFile(path);
        const auto unset = qScopeGuard([] { varmelik::SetNextSaveFileAnswer({}); });
        Action("savePdfAction")->trigger();
        return ReadPdf(path);
    }

private slots:
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
#ifdef _WIN32
        if (!QFile::exists(u"Z:/usr/bin/pdftotext"_s)) {
            QSKIP("the PDFs are read back by Debian's pdftotext, under Wine");
        }
#else
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
            QFAIL("pdftotext (poppler-utils) reads the PDFs back; tools/dev installs it");
        }
#endif
    }

    void init() {
        Prepare();
        Section(u"PC (RUS)"_s);
        Entry(u"PC (RUS)"_s, u"Сталкер & Ко.txt"_s,
              "Коды для игры\r\n\r\nНа экране паузы введите:\r\nGIVEALL — всё оружие\r\n");
        Entry(u"PC (RUS)"_s, u"Numbered.txt"_s, NumberedGame(700, 37, 400));
        Section(u"Sony - PlayStation"_s);
        Entry(u"Sony - PlayStation"_s, u"Racing.cht"_s,
              QByteArray::fromStdString(
                  varmelik::test_support::ChtText("Sony - PlayStation", 400, 5)));
        Entry(u"Sony - PlayStation"_s, u"Rows.cht"_s, NumberedCheats(150, 90, 150));
    }

    void cleanup() {
        varmelik::SetNextPrintAnswer({});
        varmelik::SetNextPreviewAnswer({});
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        Finish();
    }

    // Nothing to print before a game is shown; once one is, its items are there, Ctrl+P first.
    void itemsWaitForAGameAndStandBeforeMinimize() {
        Open();
        const QStringList names{u"printAction"_s, u"printPreviewAction"_s, u"savePdfAction"_s};
        QList<QAction*> file = Find<QMenu>("fileMenu")->actions();
        const qsizetype at = file.indexOf(Action("printAction"));
        QVERIFY(at > 0);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(file[at + i]->objectName(), names[i]);
            QVERIFY(!file[at + i]->isEnabled());
        }
        QVERIFY(file[at - 1]->isSeparator());
        QVERIFY(file[at + 3]->isSeparator());
        QCOMPARE(file[at + 4], Action("minimizeAction"));
        QCOMPARE(Action("printAction")->shortcut(), QKeySequence(u"Ctrl+P"_s));

        ShowGame(u"Сталкер & Ко.txt"_s);
        for (const QString& name : names) {
            QVERIFY(Action(name.toLatin1().constData())->isEnabled());
        }
        int asked = 0;
        varmelik::SetNextPrintAnswer([&asked](QPrinter&) {
            ++asked;
            return false;
        });
        QTest::keySequence(window_.get(), QKeySequence(u"Ctrl+P"_s));
        QCOMPARE(asked, 1);
    }

    void pdfHoldsTheHeadingAndTheTextAsShown_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("section");
        QTest::newRow("Russian") << QLocale(QLocale::Russian) << u"Раздел: PC (RUS)"_s;
        QTest::newRow("English") << QLocale(QLocale::English) << u"Section: PC (RUS)"_s;
    }

    // The name and the section above the text, every line centred on the page as on screen.
    void pdfHoldsTheHeadingAndTheTextAsShown() {
        QFETCH(QLocale, language);
        QFETCH(QString, section);
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);
        Open();
        ShowGame(u"Сталкер & Ко.txt"_s);
        const QList<PdfPage> pages = SavePdf(u"game.pdf"_s);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].Texts(),
                 (QStringList{u"Сталкер & Ко.txt"_s, section, u"Коды для игры"_s,
                              u"На экране паузы введите:"_s, u"GIVEALL — всё оружие"_s}));
        // A4 with even margins: the middle of the page is the middle of each line.
        QCOMPARE(qRound(pages[0].size.width()), 595);
        for (const PdfLine& line : pages[0].lines) {
            QVERIFY2(qAbs(line.box.center().x() - pages[0].size.width() / 2) < 2,
                     qPrintable(line.text));
        }
        // The name is larger than the text.
        QVERIFY(pages[0].lines[0].box.height() > pages[0].lines[2].box.height() * 1.3);
    }

    // Each line whole on one page: a paragraph that does not fit on the rest of a page starts the
    // next, a line longer than a page starts one and goes on over the next ones line by line,
    // and nothing is drawn past the margins.
    void noLineIsSplitOrCut() {
        Open();
        ShowGame(u"Numbered.txt"_s);
        const QList<PdfPage> pages = SavePdf(u"numbered.pdf"_s);
        QVERIFY(pages.size() > 5);
        const QByteArray all = Describe(pages);
        // On which page each numbered line, each paragraph's word and each long line's word is.
        QMap<QString, QList<int>> where;
        int paragraphsMoved = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PdfPage& page = pages[p];
            for (const PdfLine& line : page.lines) {
                // 15 mm margins: 42.5 points.
                QVERIFY2(line.box.top() >= 42 && line.box.bottom() <= page.size.height() - 42,
                         qPrintable(u"page %1: %2"_s.arg(p + 1).arg(line.text)));
                if (line.text.startsWith(u"Код "_s)) {
                    where[line.text.left(8)] << static_cast<int>(p);
                    QCOMPARE(line.text.mid(8), u": ввести IDKFA, затем B A"_s);
                }
                for (const QString& word : line.text.split(u' ')) {
                    if (word.startsWith(u"слово-"_s)) {
                        where[word.section(u'-', 0, 1)] << static_cast<int>(p);
                    }
                }
            }
            const QString first = page.lines.value(0).text;
            // A paragraph at the top of a page: the page before had no room for all of it.
            if (p > 0 && first.startsWith(u"Абзац"_s)) {
                ++paragraphsMoved;
            }
        }
        for (int i = 1; i <= 700; ++i) {
            const QList<int> found = where.value(u"Код %1"_s.arg(i, 4, 10, QChar(u'0')));
            QVERIFY2(found.size() == 1,
                     qPrintable(u"line %1 on pages %2"_s.arg(i).arg(found.size())));
        }
        for (int paragraph = 1; paragraph <= 700 / 37; ++paragraph) {
            QList<int> found = where.value(u"слово-%1"_s.arg(paragraph));
            QCOMPARE(found.size(), 90);
            std::sort(found.begin(), found.end());
            QVERIFY2(found.front() == found.back(),
                     qPrintable(u"paragraph %1 on pages %2 to %3"_s.arg(paragraph)
                                    .arg(found.front() + 1)
                                    .arg(found.back() + 1)));
        }
        QVERIFY2(paragraphsMoved > 0, all.constData());
        // The long line: from the top of a page, and then on, every word once, in order.
        QStringList longWords;
        int longStart = -1;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (const PdfLine& line : pages[p].lines) {
                if (line.text.startsWith(u"длинная-"_s)) {
                    if (longStart < 0) {
                        longStart = static_cast<int>(p);
                        QCOMPARE(line.text.section(u' ', 0, 0), u"длинная-0"_s);
                        QCOMPARE(pages[p].lines.constFirst().text, line.text);
                    }
                    longWords << line.text.split(u' ');
                }
            }
        }
        QCOMPARE(longWords.size(), 3000);
        QCOMPARE(longWords.constLast(), u"длинная-2999"_s);
        QVERIFY(longStart > 0);
        QVERIFY(pages[longStart - 1].lines.constLast().text.startsWith(u"Код 0400"_s));
    }

    void aCheatListPrintsTheRowsShownAsATable_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QString>("section");
        QTest::newRow("Russian") << QLocale(QLocale::Russian) << QStringList{u"Чит"_s, u"Код"_s}
                                 << u"Раздел: Sony - PlayStation"_s;
        QTest::newRow("English") << QLocale(QLocale::English) << QStringList{u"Cheat"_s, u"Code"_s}
                                 << u"Section: Sony - PlayStation"_s;
    }

    // A cheat list narrowed by the find bar prints the rows it shows, in its order, under the
    // game's name and section: each name and note in the first column, its code's lines in the
    // second, the columns' headings at the top of every page.
    void aCheatListPrintsTheRowsShownAsATable() {
        QFETCH(QLocale, language);
        QFETCH(QStringList, heading);
        QFETCH(QString, section);
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);
        Open();
        ShowGame(u"Racing.cht"_s);
        auto* list = Find<varmelik::CheatListView>("cheatList");
        list->setFocus();
        QTest::keySequence(list, QKeySequence::Find);
        for (const QChar c : u"infinite"_s) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        const varmelik::CheatListModel& model = list->Cheats();
        QVERIFY2(model.ShownCheats() > 5 && model.ShownCheats() < model.TotalCheats() / 2,
                 qPrintable(QString::number(model.ShownCheats())));
        // What the list shows, each column's words run together.
        QStringList shown(2);
        QList<QModelIndex> rows{QModelIndex()};
        for (qsizetype i = 0; i < rows.size(); ++i) {
            for (int row = model.rowCount(rows[i]); row-- > 0;) {
                rows.insert(i + 1, model.index(row, 0, rows[i]));
            }
            if (rows[i].isValid()) {
                shown[0] += Squeezed(model.Name(rows[i]) +
                                     rows[i].data(varmelik::CheatListModel::kNoteRole).toString());
                shown[1] += Squeezed(model.Code(rows[i]));
            }
        }

        const QList<PdfPage> pages = SavePdf(u"racing.pdf"_s);
        QVERIFY(pages.size() > 1);
        QCOMPARE(pages[0].Texts().mid(0, 2), (QStringList{u"Racing.cht"_s, section}));
        QStringList printed(2);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const TablePage table = ReadTable(pages[p], heading[0]);
            QVERIFY2(table.heading == heading, qPrintable(u"page %1"_s.arg(p + 1)));
            for (qsizetype column = 0; column < printed.size(); ++column) {
                for (const PdfLine& line : table.columns[column]) {
                    printed[column] += Squeezed(line.text);
                }
            }
        }
        QCOMPARE(printed[0], shown[0]);
        QCOMPARE(printed[1], shown[1]);
    }

    // A row of a table is never split: one that does not fit on the rest of a page starts the
    // next, under the columns' headings, and one taller than a page starts a page and goes on
    // over the next ones, every code line whole and once.
    void aCheatRowIsNeverSplitUnlessTallerThanAPage() {
        Open();
        ShowGame(u"Rows.cht"_s);
        const QList<PdfPage> pages = SavePdf(u"rows.pdf"_s);
        QVERIFY(pages.size() > 5);
        // Where each code line is: its page, in the order read.
        QMap<QString, int> pageOf;
        QStringList order;
        int rowsMoved = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PdfPage& page = pages[p];
            for (const PdfLine& word : page.words) {
                QVERIFY2(word.box.top() >= 42 && word.box.bottom() <= page.size.height() - 42,
                         qPrintable(u"page %1: %2"_s.arg(p + 1).arg(word.text)));
            }
            const TablePage table = ReadTable(page, u"Чит"_s);
            QCOMPARE(table.heading, (QStringList{u"Чит"_s, u"Код"_s}));
            const QList<PdfLine>& codes = table.columns[1];
            QVERIFY(!codes.isEmpty());
            for (const PdfLine& line : codes) {
                QVERIFY2(!pageOf.contains(line.text), qPrintable(line.text));
                pageOf[line.text] = static_cast<int>(p);
                order << line.text;
            }
            // A row whose first line is under the headings, where the page before had room for
            // more lines at its end: that row did not fit there.
            if (p > 0) {
                const QList<PdfLine> before = ReadTable(pages[p - 1], u"Чит"_s).columns[1];
                const qreal pitch = before[1].box.bottom() - before[0].box.bottom();
                const qreal room =
                    pages[p - 1].size.height() - 42.5 - before.constLast().box.bottom();
                if (codes[0].text.endsWith(u"001 0001"_s) && room > 2 * pitch) {
                    ++rowsMoved;
                }
            }
        }
        QVERIFY(rowsMoved > 0);
        // Every line once, whole, in order; each row's lines on one page but the long one's.
        QStringList expected;
        for (int n = 1; n <= 150; ++n) {
            const int lines = n == 90 ? 150 : 1 + (7 * n) % 12;
            QList<int> on;
            for (int line = 1; line <= lines; ++line) {
                const QString text =
                    u"80%1%2 0%2"_s.arg(n, 3, 10, QChar(u'0')).arg(line, 3, 10, QChar(u'0'));
                expected << text;
                on << pageOf.value(text, -1);
            }
            if (n != 90) {
                QVERIFY2(on.front() == on.back() && on.front() >= 0,
                         qPrintable(u"row %1 on pages %2 to %3"_s.arg(n)
                                        .arg(on.front() + 1)
                                        .arg(on.back() + 1)));
            } else {
                QVERIFY(on.back() > on.front());
            }
        }
        QCOMPARE(order, expected);
        // The long row starts a page, right under the headings, after row 89.
        const int longStart = pageOf.value(u"80090001 0001"_s);
        QCOMPARE(ReadTable(pages[longStart], u"Чит"_s).columns[1].constFirst().text,
                 u"80090001 0001"_s);
        QCOMPARE(ReadTable(pages[longStart], u"Чит"_s).columns[0].constFirst().text, u"Ряд 090"_s);
        const QList<PdfLine> before = ReadTable(pages[longStart - 1], u"Чит"_s).columns[1];
        QVERIFY(before.constLast().text.startsWith(u"80089"_s));
    }

    // "Печать…" lays the same out on the printer chosen, and prints only the pages asked for.
    void printingGoesToThePrinterChosenAndItsPages() {
        Open();
        ShowGame(u"Numbered.txt"_s);
        const auto printTo = [this](const QString& name, int from, int to) {
            const QString path = Output(name);
            varmelik::SetNextPrintAnswer([path, from, to](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
                if (from > 0) {
                    printer.setPrintRange(QPrinter::PageRange);
                    printer.setFromTo(from, to);
                }
                return true;
            });
            Action("printAction")->trigger();
            return ReadPdf(path);
        };
        const QList<PdfPage> all = printTo(u"all.pdf"_s, 0, 0);
        const QList<PdfPage> saved = SavePdf(u"saved.pdf"_s);
        QCOMPARE(all.size(), saved.size());
        QCOMPARE(all.value(3).Texts(), saved.value(3).Texts());
        const QList<PdfPage> some = printTo(u"some.pdf"_s, 2, 3);
        QCOMPARE(some.size(), 2);
        QCOMPARE(some[0].Texts(), all[1].Texts());
        QCOMPARE(some[1].Texts(), all[2].Texts());
    }

    // The preview shows the pages the printer would print.
    void previewShowsThePrintersPages() {
        Open();
        ShowGame(u"Numbered.txt"_s);
        int previewPages = 0;
        QString previewTitle;
        varmelik::SetNextPreviewAnswer([&](QPrintPreviewDialog& preview) {
            auto* widget = preview.findChild<QPrintPreviewWidget*>();
            QVERIFY(widget != nullptr);
            widget->updatePreview();
            previewPages = widget->pageCount();
            previewTitle = preview.windowTitle();
        });
        Action("printPreviewAction")->trigger();
        QCOMPARE(previewTitle, u"Предварительный просмотр"_s);
        // The same printer, as "Печать…" makes it, to a file.
        const QString path = Output(u"printed.pdf"_s);
        varmelik::SetNextPrintAnswer([path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        Action("printAction")->trigger();
        QCOMPARE(previewPages, ReadPdf(path).size());
    }

    void aLongGameCanBeCancelledAndTheWindowAnswersMeanwhile_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a text") << u"PC (RUS)"_s << u"Huge.txt"_s
                                << NumberedGame(40000, 1000, 20000);
        QTest::newRow("a cheat list")
            << u"Sony - PlayStation"_s << u"Huge.cht"_s
            << QByteArray::fromStdString(varmelik::test_support::ChtText(
                   "Sony - PlayStation", varmelik::test_support::kLargeChtCheats, 1));
    }

    // A game of megabytes or a list of 31,000 cheats: the window goes on answering while the
    // pages are laid out, a progress window shows, and cancelling it leaves the file as it was.
    void aLongGameCanBeCancelledAndTheWindowAnswersMeanwhile() {
        QFETCH(QString, section);
        QFETCH(QString, game);
        QFETCH(QByteArray, text);
        Entry(section, game, text);
        Open();
        ShowGame(game);
        const QString path = Output(u"huge.pdf"_s);
        varmelik::test_support::WriteFile(path, "kept");
        // Ticks while the progress window is up: the window's events go on being handled.
        int ticksShown = 0;
        QTimer clock;
        clock.setInterval(20);
        connect(&clock, &QTimer::timeout, this, [&] {
            auto* progress = window_->findChild<QProgressDialog*>();
            if (progress != nullptr && progress->isVisible() && ++ticksShown == 5) {
                progress->cancel();
            }
        });
        clock.start();
        AnswerSaveFile(path);
        const auto unset = qScopeGuard([] { varmelik::SetNextSaveFileAnswer({}); });
        Action("savePdfAction")->trigger();
        clock.stop();
        QCOMPARE(ticksShown, 5);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        QVERIFY(window_->findChild<QProgressDialog*>() == nullptr);
    }

    // A file that cannot be written says so, and a dialog cancelled writes nothing.
    void aFileThatCannotBeWrittenSaysSo() {
        Open();
        ShowGame(u"Сталкер & Ко.txt"_s);
        const BoxRecorder boxes;
        const QString path = Output(u"missing folder/game.pdf"_s);
        AnswerSaveFile(path);
        const auto unset = qScopeGuard([] { varmelik::SetNextSaveFileAnswer({}); });
        Action("savePdfAction")->trigger();
        QCOMPARE(boxes.Boxes().size(), 1);
        QVERIFY2(boxes.Boxes()[0].text.startsWith(u"Невозможно записать файл "_s),
                 qPrintable(boxes.Boxes()[0].text));
        QVERIFY(!QFile::exists(path));

        varmelik::SetNextSaveFileAnswer([] { return QString(); });
        Action("savePdfAction")->trigger();
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
