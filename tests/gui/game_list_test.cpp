// The game list's model keeps the rules every view relies on (row counts, indexes, the signals
// around inserts and resets), checked by Qt's own model tester, alone and inside the window.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <algorithm>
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
using varmelik::test_support::GlyphContrast;

namespace {

// Hands Collect a count and a function that gives the name at an index, so the order in the braces
// becomes the order of rows. Empty braces give a count of zero, the case of a section without
// entries.
varmelik::SharedGameNames Block(std::initializer_list<std::string_view> names) {
    return varmelik::GameNames::Collect(names.size(),
                                        [&names](size_t i) { return names.begin()[i]; });
}

// A high-contrast scheme as Windows sets one: the system's pairs, not the style's.
QPalette HighContrast(bool dark) {
    QPalette palette;
    const QColor base = dark ? Qt::black : Qt::white;
    const QColor text = dark ? Qt::white : Qt::black;
    // Two groups are set because the list is drawn both with and without the focus. The Disabled
    // group keeps the default palette's colours; the list under test is enabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Window, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Highlight,
                         dark ? QColor(0x1A, 0xEB, 0xFF) : QColor(0x37, 0x00, 0x6E));
        palette.setColor(group, QPalette::HighlightedText, dark ? Qt::black : Qt::white);
    }
    return palette;
}

}  // namespace

class GameListTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    // A tester on `model` for the rest of the test: any broken rule fails the test.
    void Watch(QAbstractItemModel* model) {
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Reaches beyond the body of one test: cleanup() runs after the test function has returned, so
    // a tester on a window's model must be dropped there, before the window is.
    std::unique_ptr<QAbstractItemModelTester> tester_;

private slots:
    // The interface language is fixed before the first test, because a later one looks up "Все
    // разделы" in the chooser by its Russian text.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void cleanup() {
        // The tester goes first, while the window and the model it listens to still stand;
        // Finish() then destroys the window.
        tester_.reset();
        Finish();
    }

    void appendAndClearKeepTheModelsRules() {
        GameListModel model;
        Watch(&model);
        // A block without names and a null block must both leave the model at zero rows, with no
        // insert signal that promises rows which do not come.
        model.Append(Block({}));
        model.Append(nullptr);
        QCOMPARE(model.rowCount(), 0);
        model.Append(Block({"Baldur's Gate [v1.3], ☆.txt", "Doom II.txt"}));
        model.Append(Block({}));
        // These four bytes are not valid UTF-8, while the "☆" of the first block is. Both
        // spellings must come out as readable text in one list.
        model.Append(Block({"\xC8\xE3\xF0\xE0.txt", "Ico.txt", "Quake.txt"}));  // Windows-1251
        QCOMPARE(model.rowCount(), 5);
        // Row numbers run on across the blocks, and empty ones take none. The first block holds
        // rows 0 and 1, the last holds 2 to 4, so row 2 is its first name and row 5 is one past
        // the end.
        QCOMPARE(model.index(0, 0).data().toString(), u"Baldur's Gate [v1.3], ☆.txt"_s);
        QCOMPARE(model.index(2, 0).data().toString(), u"Игра.txt"_s);
        QCOMPARE(model.index(4, 0).data(Qt::AccessibleTextRole).toString(), u"Quake.txt"_s);
        QVERIFY(!model.index(5, 0).isValid());
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);  // a list: no row has children
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        // Clearing a list that is already empty must keep the rules too, and the model must take
        // new names afterwards, numbered from 0 again.
        model.Clear();
        model.Append(Block({"Again.txt"}));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Name(0), std::string_view("Again.txt"));
    }

    // Every rebuild refills the list: searches, a cleared search, a section chosen, no result.
    void sectionIsReadableOnEveryRowState_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("scheme");  // 0 the style's own, 1 high contrast dark, 2 light
        for (const QString& style : QStyleFactory::keys()) {
            for (int scheme = 0; scheme < 3; ++scheme) {
                const char* names[] = {"own colours", "high contrast dark", "high contrast light"};
                QTest::addRow("%s, %s", qPrintable(style), names[scheme]) << style << scheme;
            }
        }
    }

    // The section after each name keeps 3:1 against its row on a selected row and on the others,
    // in the window that has the focus and in one that has not, whatever the style draws a
    // selection in.
    void sectionIsReadableOnEveryRowState() {
        QFETCH(QString, style);
        QFETCH(int, scheme);
        // setStyle() leaves the ownership with the caller, so the style is declared before the
        // list and outlives it, also when a failed check returns early.
        const std::unique_ptr<QStyle> drawing(QStyleFactory::create(style));
        QVERIFY(drawing);
        GameListModel model;
        // Two sections are listed, so the rows have a section to draw after the name: "PC
        // (Русский)" for rows 0 and 1, "PS2 (English)" for row 2.
        model.Append(Block({"Doom II.txt", "Quake.txt"}), "PC (Русский)");
        model.Append(Block({"Ico.txt"}), "PS2 (English)");
        varmelik::GameListView list;
        list.setStyle(drawing.get());
        list.setPalette(scheme == 0 ? drawing->standardPalette() : HighContrast(scheme == 1));
        list.setModel(&model);
        list.resize(360, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Row 0 alone is selected, which leaves rows 1 and 2 as the plain ones in the same
        // picture.
        list.selectionModel()->select(model.index(0), QItemSelectionModel::ClearAndSelect);
        // The order matters. The inactive pass writes the inactive colours over the active ones
        // and the list keeps that palette, so an active pass after it would measure the wrong
        // colours.
        for (const bool active : {true, false}) {
            QPalette palette = list.palette();
            palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
            if (!active) {
                // An inactive window's selection, as a view that lost the focus draws it.
                for (const auto role : {QPalette::Highlight, QPalette::HighlightedText,
                                        QPalette::Text, QPalette::Base}) {
                    palette.setColor(QPalette::Active, role,
                                     palette.color(QPalette::Inactive, role));
                }
            }
            list.setPalette(palette);
            const QImage shot = list.viewport()->grab().toImage();
            for (const int row : {0, 1, 2}) {
                const QModelIndex index = model.index(row);
                const QRect rect = list.visualRect(index);
                // The 8 pixels step past the name, whose own glyphs must not count as the
                // section's. With a row from 0 to 355 and a name 90 pixels wide, the area starts
                // at 98 and is 255 wide.
                const int nameEnd =
                    rect.left() + list.fontMetrics().horizontalAdvance(index.data().toString()) + 8;
                const QRect section(nameEnd, rect.top(), rect.right() - nameEnd - 2, rect.height());
                const double contrast = GlyphContrast(shot, section);
                // GlyphContrast gives 0 for an area with nothing drawn in it, so a section that is
                // missing fails here as well as one that is too faint.
                if (contrast < 3) {
                    QFAIL(qPrintable(u"row %1 (%2, %3): the section at %4:1"_s.arg(row)
                                         .arg(row == 0 ? u"selected"_s : u"not selected"_s)
                                         .arg(active ? u"active"_s : u"inactive"_s)
                                         .arg(contrast, 0, 'f', 2)));
                }
            }
        }
        list.setStyle(nullptr);
    }

    void quieterInkStaysReadable_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("quieter");  // else the text's own colour or a plain one
        QTest::newRow("black on white: grey") << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("white on Fusion's highlight: no room to quieten")
            << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6) << false;
        QTest::newRow("black on the theme's pale selection: grey")
            << QColor(Qt::black) << QColor(0xcc, 0xe8, 0xff) << true;
        QTest::newRow("white on the theme's pale selection: black instead")
            << QColor(Qt::white) << QColor(0xcc, 0xe8, 0xff) << false;
        QTest::newRow("white on black: grey") << QColor(Qt::white) << QColor(Qt::black) << true;
    }

    void quieterInkStaysReadable() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(bool, quieter);
        const QColor ink = varmelik::QuieterInk({text, background});
        const double contrast = varmelik::ContrastRatio(ink, background);
        // The floor is 4.5, or the better of black and white where neither reaches 4.5 on this
        // background. Black on white has a ratio of 21, so there the floor is 4.5.
        QVERIFY2(
            contrast >= std::min(4.5, std::max(varmelik::ContrastRatio(Qt::black, background),
                                               varmelik::ContrastRatio(Qt::white, background))),
            qPrintable(QString::number(contrast)));
        // Quieter means a contrast lower than the text's by more than 0.01. Ink equal to the text,
        // or a replacement that stands out more, both count as not quieter.
        QCOMPARE(contrast < varmelik::ContrastRatio(text, background) - 0.01, quieter);
    }

    void rebuildsKeepTheModelsRules() {
        // Called here and not in an init(), since the other tests of this class need no database.
        Prepare();
        for (const QString& section : {u"PC (Русский)"_s, u"PS2 (English)"_s, u"Empty"_s}) {
            Section(section);
        }
        // Even numbers go to the first section and odd ones to the second, 150 each; "Empty" gets
        // none. The version runs from v1.0 to v1.6.
        for (int i = 0; i < 300; ++i) {
            Entry(i % 2 == 0 ? u"PC (Русский)"_s : u"PS2 (English)"_s,
                  u"Game %1 (Limited Edition, v1.%2).txt"_s.arg(i).arg(i % 7), "codes\r\n");
        }
        Open();
        // The tester is attached once the window has its first list, so the searches and section
        // choices below run under its eye.
        Watch(Find<QListView>("gameList")->model());
        QCOMPARE(Rows().size(), 300);

        auto* search = Find<QLineEdit>("searchBox");
        const auto searchFor = [search](const QString& text) {
            search->setText(text);
            QTest::keyClick(search, Qt::Key_Return);
        };
        searchFor(u"v1.3"_s);
        // The remainder of i by 7 is 3 for 3, 10, 17 and so on up to 297, which makes 43 names
        // with "v1.3".
        QCOMPARE(Rows().size(), 43);
        searchFor(u"absent"_s);
        QCOMPARE(Rows().size(), 0);
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(Rows().size(), 300);

        auto* chooser = Find<QComboBox>("sectionChooser");
        // The empty section stands between two full ones, so the list goes from rows to none and
        // back to 300.
        for (const QString& section : {u"PS2 (English)"_s, u"Empty"_s, u"Все разделы"_s}) {
            const int index = chooser->findText(section);
            QVERIFY(index >= 0);
            chooser->setCurrentIndex(index);
            // QComboBox emits activated for a user's choice but not for setCurrentIndex(), so the
            // test sends it by hand.
            emit chooser->activated(index);
        }
        QCOMPARE(Rows().size(), 300);
    }
};

QTEST_MAIN(GameListTest)
#include "game_list_test.moc"
