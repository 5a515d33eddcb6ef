// The game list's model keeps the rules every view relies on (row counts, indexes, the signals
// around inserts and resets), checked by Qt's own model tester, alone and inside the window.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameListView.h"
#include "Startup.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::GameListModel;

namespace {

varmelik::SharedGameNames Block(std::initializer_list<std::string_view> names) {
    return varmelik::GameNames::Collect(names.size(),
                                        [&names](size_t i) { return names.begin()[i]; });
}

}  // namespace

class GameListTest final : public QObject, public varmelik::testing::MainWindowFixture {
    Q_OBJECT

    // A tester on `model` for the rest of the test: any broken rule fails the test.
    void Watch(QAbstractItemModel* model) {
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    std::unique_ptr<QAbstractItemModelTester> tester_;

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void cleanup() {
        tester_.reset();
        Finish();
    }

    void appendAndClearKeepTheModelsRules() {
        GameListModel model;
        Watch(&model);
        model.Append(Block({}));
        model.Append(nullptr);
        QCOMPARE(model.rowCount(), 0);
        model.Append(Block({"Baldur's Gate [v1.3], ☆.txt", "Doom II.txt"}));
        model.Append(Block({}));
        model.Append(Block({"\xC8\xE3\xF0\xE0.txt", "Ico.txt", "Quake.txt"}));  // Windows-1251
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(0, 0).data().toString(), u"Baldur's Gate [v1.3], ☆.txt"_s);
        QCOMPARE(model.index(2, 0).data().toString(), u"Игра.txt"_s);
        QCOMPARE(model.index(4, 0).data(Qt::AccessibleTextRole).toString(), u"Quake.txt"_s);
        QVERIFY(!model.index(5, 0).isValid());
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);  // a list: no row has children
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        model.Clear();
        model.Append(Block({"Again.txt"}));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Name(0), std::string_view("Again.txt"));
    }

    // Every rebuild refills the list: searches, a cleared search, a section chosen, no result.
    void rebuildsKeepTheModelsRules() {
        Prepare();
        for (const QString& section : {u"PC (Русский)"_s, u"PS2 (English)"_s, u"Empty"_s}) {
            Section(section);
        }
        for (int i = 0; i < 300; ++i) {
            Entry(i % 2 == 0 ? u"PC (Русский)"_s : u"PS2 (English)"_s,
                  u"Game %1 (Limited Edition, v1.%2).txt"_s.arg(i).arg(i % 7), "codes\r\n");
        }
        Open();
        Watch(Find<QListView>("gameList")->model());
        QCOMPARE(Rows().size(), 300);

        auto* search = Find<QLineEdit>("searchBox");
        const auto searchFor = [search](const QString& text) {
            search->setText(text);
            QTest::keyClick(search, Qt::Key_Return);
        };
        searchFor(u"v1.3"_s);
        QCOMPARE(Rows().size(), 43);
        searchFor(u"absent"_s);
        QCOMPARE(Rows().size(), 0);
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(Rows().size(), 300);

        auto* chooser = Find<QComboBox>("sectionChooser");
        for (const QString& section : {u"PS2 (English)"_s, u"Empty"_s, u"Все разделы"_s}) {
            const int index = chooser->findText(section);
            QVERIFY(index >= 0);
            chooser->setCurrentIndex(index);
            emit chooser->activated(index);
        }
        QCOMPARE(Rows().size(), 300);
    }
};

QTEST_MAIN(GameListTest)
#include "game_list_test.moc"
