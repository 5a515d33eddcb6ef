/*
 * Makes calls into the catalogue, and the worker of a text search, throw, then checks what the
 * user sees and what is left afterwards. The window tests share a fixture that lays out a small
 * database on disk before each run. They open a window on it, hold a CatalogueFault inside a
 * braced scope while acting, and compare the window with its earlier state once the scope ends.
 * The worker test drives a TextSearchController directly, with a search function that only throws.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <new>
#include <stdexcept>

#include "ErrorReport.h"
#include "OpenDatabase.h"
#include "SearchPane.h"
#include "Startup.h"
#include "TextSearchController.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;

// addColumn and QFETCH carry values by meta-type, so this must stand at global scope ahead of
// their first use with exception_ptr.
Q_DECLARE_METATYPE(std::exception_ptr)

using varmelik::test_support::CatalogueFault;

// Failures nobody planned for: an exception out of a call into the catalogue or out of a worker
// thread is reported in the error box where the call was made, and the program goes on with its
// windows and data as they were.
class FailureTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    // Qt Test runs this before each data row too, so no row sees files or a window left by
    // another. The tests rely on the listing order: Doom.txt is row 0, Quake.txt row 1.
    void init() {
        Prepare();
        Section(u"PC (ENG)"_s);
        Entry(u"PC (ENG)"_s, u"Doom.txt"_s, "IDDQD\r\n");
        Entry(u"PC (ENG)"_s, u"Quake.txt"_s, "god\r\n");
    }

    void cleanup() {
        Finish();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    // Three actions crossed with two errors give six rows. A runtime_error is expected to show its
    // own text, a bad_alloc a fixed message.
    void catalogueCallThatThrowsLeavesTheWindowAsItWas_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("reported");
        const auto fire = std::make_exception_ptr(std::runtime_error("disk on fire"));
        const auto memory = std::make_exception_ptr(std::bad_alloc());
        for (const QString& action : {u"search"_s, u"select"_s, u"open folder"_s}) {
            QTest::addRow("%s, runtime_error", qPrintable(action))
                << action << fire << u"disk on fire"_s;
            QTest::addRow("%s, bad_alloc", qPrintable(action))
                << action << memory << u"Out of memory"_s;
        }
    }

    void catalogueCallThatThrowsLeavesTheWindowAsItWas() {
        QFETCH(QString, action);
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, reported);
        // The folder must exist, so that OpenFolder returning false below comes from the fault and
        // not from a missing path.
        QVERIFY(QDir().mkpath(dir_->filePath(u"other/files/GBA (ENG)"_s)));
        varmelik::MainWindow& window = Open();
        auto* list = Find<QListView>("gameList");
        // Starts on row 1 so that the "select" action, which goes to row 0, is a real change of
        // row.
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(Text(), u"god"_s);
        const QString folderTip = Find<QComboBox>("sectionChooser")->toolTip();
        const QStringList sections = ChooserItems();
        // A search that would list one game, had the catalogue answered.
        Find<QLineEdit>("searchBox")->setText(u"Doom"_s);

        {
            // Lives only to the closing brace: the checks after it need a catalogue that answers
            // again.
            const CatalogueFault fault(error);
            varmelik::test_support::BoxRecorder boxes;
            if (action == u"search"_s) {
                QTest::mouseClick(Find<QPushButton>("searchButton"), Qt::LeftButton);
            } else if (action == u"select"_s) {
                list->setCurrentIndex(list->model()->index(0, 0));
            } else {
                QVERIFY(!window.OpenFolder(QFile::encodeName(dir_->filePath(u"other"_s))));
            }
            QCOMPARE(boxes.Boxes().size(), 1);
            QCOMPARE(boxes.Boxes()[0].text, reported);
            QCOMPARE(boxes.Boxes()[0].title, u"Varmelik Cheats"_s);
        }
        QVERIFY(window.isVisible());
        // Both games are still listed though the box says "Doom", so a failed search has replaced
        // nothing.
        QCOMPARE(Rows(), (QStringList{u"Doom.txt"_s, u"Quake.txt"_s}));
        QCOMPARE(Text(), u"god"_s);
        QCOMPARE(window.Entries().EntryCount(), 2);
        QCOMPARE(ChooserItems(), sections);
        QCOMPARE(Find<QComboBox>("sectionChooser")->toolTip(), folderTip);

        // And it goes on answering (the row the failed selection left current shows anew).
        list->clearSelection();
        // After the "select" action row 0 is already current, so only the cleared selection makes
        // this call a change.
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(Text(), u"IDDQD"_s);
        QTest::mouseClick(Find<QPushButton>("searchButton"), Qt::LeftButton);
        QCOMPARE(Rows(), QStringList{u"Doom.txt"_s});
    }

    // The first listing runs before the event loop: its failure is reported all the same, and
    // the window opens on the database with nothing listed until the next search.
    void firstListingThatThrowsOpensTheWindowEmpty() {
        // Built before the fault is set, so that only Open meets it.
        varmelik::MainWindow window;
        {
            const CatalogueFault fault(std::make_exception_ptr(std::bad_alloc()));
            varmelik::test_support::BoxRecorder boxes;
            QVERIFY(!window.Open(Root()));
            QCOMPARE(boxes.Boxes().size(), 1);
            QCOMPARE(boxes.Boxes()[0].text, u"Out of memory"_s);
        }
        QCOMPARE(varmelik::test_support::ListedRows(window), QStringList());
        varmelik::test_support::Child<varmelik::SearchPane>(&window, "listPane")->Search();
        QCOMPARE(varmelik::test_support::ListedRows(window),
                 (QStringList{u"Doom.txt"_s, u"Quake.txt"_s}));
    }

    void workerThatThrowsReportsTheFailure() {
        QStringList said;
        // The lambda names its return type because a body that only throws would be deduced as
        // void.
        varmelik::TextSearchController search(
            Root().toStdString(), [&said](const QString& text) { said << text; }, nullptr,
            [](const std::string&, const varmelik::PathTable&, size_t, const std::string&,
               varmelik::FullTextControl&) -> varmelik::FullTextResult { throw std::bad_alloc(); });
        // Both spies and the box recorder are in place before Start, so no signal or box can be
        // missed.
        QSignalSpy failed(&search, &varmelik::TextSearchController::Failed);
        QSignalSpy found(&search, &varmelik::TextSearchController::Found);
        varmelik::test_support::BoxRecorder boxes;
        search.Start(varmelik::PathTable(0), 0, u"god"_s);
        // Keeps the event loop turning while it waits, which lets the worker's failure be
        // delivered to this thread.
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!search.Running());
        QCOMPARE(found.size(), 0);
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(boxes.Boxes()[0].text, u"Out of memory"_s);
        QCOMPARE(said.last(), u"поиск прерван"_s);
    }
};

QTEST_MAIN(FailureTest)

#include "failure_test.moc"
