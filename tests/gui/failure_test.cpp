#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <new>
#include <stdexcept>

#include "Application.h"
#include "ErrorReport.h"
#include "Startup.h"
#include "TextSearchController.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::exception_ptr)

// Failures nobody planned for: an exception that leaves a handler or a worker thread is reported
// in the error box, and the program goes on with its windows and data as they were.
class FailureTest final : public QObject, public varmelik::testing::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        Prepare();
        Section(u"PC (ENG)"_s);
        Entry(u"PC (ENG)"_s, u"Doom.txt"_s, "IDDQD\r\n");
        Entry(u"PC (ENG)"_s, u"Quake.txt"_s, "god\r\n");
    }

    void cleanup() {
        Finish();
        QCOMPARE(varmelik::testing::VisibleTopLevels(), 0);
    }

    void handlerThatThrowsLeavesTheWindowAsItWas_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("reported");
        QTest::newRow("runtime_error")
            << std::make_exception_ptr(std::runtime_error("disk on fire")) << u"disk on fire"_s;
        QTest::newRow("bad_alloc")
            << std::make_exception_ptr(std::bad_alloc()) << u"Out of memory"_s;
    }

    void handlerThatThrowsLeavesTheWindowAsItWas() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, reported);
        varmelik::MainWindow& window = Open();
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(Text(), u"god"_s);
        // One more handler on the search button, which fails once the search has run.
        auto* search = Find<QPushButton>("searchButton");
        connect(search, &QPushButton::clicked, &window, [error] { std::rethrow_exception(error); });

        varmelik::testing::BoxRecorder boxes;
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(boxes.Boxes()[0].text, reported);
        QCOMPARE(boxes.Boxes()[0].title, u"Varmelik Cheats"_s);
        QVERIFY(window.isVisible());
        QCOMPARE(Rows(), (QStringList{u"Doom.txt"_s, u"Quake.txt"_s}));
        QCOMPARE(Text(), u"god"_s);

        // And it goes on answering.
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(Text(), u"IDDQD"_s);
    }

    void workerThatThrowsReportsTheFailure() {
        QStringList said;
        varmelik::TextSearchController search(
            Root().toStdString(), [&said](const QString& text) { said << text; }, nullptr,
            [](const std::string&, const std::vector<std::string>&, const std::string&,
               varmelik::FullTextControl&) -> varmelik::FullTextResult { throw std::bad_alloc(); });
        QSignalSpy failed(&search, &varmelik::TextSearchController::Failed);
        QSignalSpy found(&search, &varmelik::TextSearchController::Found);
        varmelik::testing::BoxRecorder boxes;
        search.Start(varmelik::PathTable(0), 0, u"god"_s);
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!search.Running());
        QCOMPARE(found.size(), 0);
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(boxes.Boxes()[0].text, u"Out of memory"_s);
        QCOMPARE(said.last(), u"поиск прерван"_s);
    }
};

// The program's own application object, whose event loop catches what handlers throw.
int main(int argc, char** argv) {
    varmelik::Application app(argc, argv);
    FailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "failure_test.moc"
