/*
 * Checks a background text search through its controller, with a lambda standing in for the real
 * file search so that each test decides when it ends and what it returns. Results are observed in
 * two ways: a signal spy on Found, and the status texts gathered in a list that is emptied before
 * each test. One test lets a search finish and follows its result back to the listing; the other
 * holds a search open, cancels it and checks that its late result goes nowhere.
 */
#include <QtTest>

#include <atomic>
#include <thread>

#include "Startup.h"
#include "TextSearchController.h"
#include "catalogue.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::FullTextControl;
using varmelik::FullTextResult;
using varmelik::TextSearchController;

// One search at a time off the interface thread; a cancelled one is never heard of again.
class TextSearchControllerTest final : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QStringList said_;

    // The callback captures this, so a controller given it must not outlive the test object; both
    // tests keep theirs local.
    TextSearchController::StatusLine Status() {
        return [this](const QString& text) { said_ << text; };
    }

private slots:
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
        QVERIFY(QDir(dir_.path()).mkpath(u"Games"_s));
    }

    void init() { said_.clear(); }

    void foundGamesArriveAsSlotsOfTheListingSearched() {
        // A listing of three games in one section, as a name search leaves it.
        for (int i = 0; i < 3; ++i) {
            varmelik::test_support::WriteFile(dir_.path() + u"/Games/Game %1.txt"_s.arg(i), "text");
        }
        varmelik::Catalogue catalogue(dir_.path().toStdString());
        QVERIFY(!catalogue.List({}).failure);
        QCOMPARE(catalogue.EntryCount(), 3);
        const varmelik::PathTable listing = catalogue.EntryPaths();
        std::vector<std::string> searched;
        TextSearchController search(
            dir_.path().toStdString(), Status(), nullptr,
            [&searched](const std::string&, const varmelik::PathTable& paths, size_t count,
                        const std::string&, FullTextControl&) {
                for (size_t i = 0; i < count; ++i) {
                    searched.push_back(paths[i]);
                }
                // Slots 0 and 2 are the games found and 1 is the count not read, which gives the
                // "2" and the "1" in the status text below.
                return FullTextResult{{0, 2}, 1, false};
            });
        QSignalSpy found(&search, &TextSearchController::Found);
        search.Start(listing, 3, u"text"_s);
        QVERIFY(search.Running());
        QTRY_COMPARE(found.size(), 1);
        QVERIFY(!search.Running());
        // Filled by the search's thread, so it is read only after Found has arrived.
        QCOMPARE(searched, (std::vector<std::string>{listing[0], listing[1], listing[2]}));
        QCOMPARE(found[0][1].value<std::vector<int>>(), (std::vector<int>{0, 2}));
        QCOMPARE(found[0][0].value<varmelik::PathTable>()[2], listing[2]);
        QCOMPARE(said_.last(), u"найдено в 2 играх, не прочитано: 1"_s);
    }

    void cancelledSearchIsNeverHeardOfAgain() {
        std::atomic<bool> started{false};
        TextSearchController search(
            dir_.path().toStdString(), Status(), nullptr,
            [&started](const std::string&, const varmelik::PathTable&, size_t, const std::string&,
                       FullTextControl& control) {
                started = true;
                while (!control.Cancelled()) {
                    std::this_thread::yield();
                }
                // A result that still arrives must be dropped.
                return FullTextResult{{0}, 0, false};
            });
        QSignalSpy found(&search, &TextSearchController::Found);
        search.Start(varmelik::PathTable(0), 0, u"text"_s);
        QTRY_VERIFY(started);
        QVERIFY(search.Cancel());
        QVERIFY(!search.Running());
        QVERIFY(!search.Cancel());
        // Runs the event loop, so that a result still on its way would be delivered and counted.
        QTest::qWait(50);
        QCOMPARE(found.size(), 0);
        QCOMPARE(said_.last(), u"поиск прерван"_s);
    }
};

QTEST_MAIN(TextSearchControllerTest)
#include "text_search_controller_test.moc"
