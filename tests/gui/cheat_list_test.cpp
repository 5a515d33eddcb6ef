// Cheat files shown as lists in the reader: rows, groups, notes and codes as shown, memory cheats
// in words, the switch to the text and its setting, copying, the find bar's filter, the search in
// every text, the keyboard, zoom, both themes' contrast, favourites and going back, both languages.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheatList.h"
#include "ReaderPane.h"
#include "Settings.h"
#include "Startup.h"
#include "TextView.h"
#include "Theme.h"
#include "database_builder.h"
#include "full_text.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::CheatListModel;
using varmelik::MemoryCheat;
using varmelik::MemoryCheatKind;
using varmelik::test_support::GlyphContrast;

// Lets a MemoryCheat travel in a QVariant, which is how a test's data column of that type is
// stored and fetched by QFETCH. The macro specialises a Qt template, so it must stand outside any
// namespace, after the type is complete and before its first use.
Q_DECLARE_METATYPE(MemoryCheat)

namespace {

// A RetroArch file of a PlayStation section: an entity, tokens paired as the platform pairs
// them, a heading over the rest, a memory cheat, blanks to fill in, a Russian name.
const QByteArray kRacer =
    "cheats = 6\n"
    "cheat0_desc = \"Infinite &quot;HP&quot;\"\n"
    "cheat0_code = \"80012345+0063\"\n"
    "cheat0_enable = false\n"
    "cheat1_desc = \"Weapons\"\n"
    "cheat2_desc = \"Max ammo\"\n"
    "cheat2_code = \"D0012345+0001+80023456+03E7\"\n"
    "cheat3_desc = \"Lives\"\n"
    "cheat3_handler = 1\n"
    "cheat3_address = 4660\n"
    "cheat3_value = 99\n"
    "cheat3_memory_search_size = 3\n"
    "cheat3_cheat_type = 1\n"
    "cheat4_desc = \"Stage select\"\n"
    "cheat4_code = \"8001????+00XX\"\n"
    "cheat5_desc = \"Максимум ёлок\"\n"
    "cheat5_code = \"80034567+0001\"\n";

// The backslash in the first heading parts a group from a cheat: Player is the group, Max money
// the cheat in it. description and author end up in the note, in that order though the file has
// them the other way round, and the patch line is shown as it stands. The gametitle line gives no
// row.
const QByteArray kPnach =
    "gametitle=Money Game\n"
    "[Player\\Max money]\n"
    "author=Someone\n"
    "description=Sets money to 9999999\n"
    "patch=1,EE,2012ABCD,extended,0098967F\n"
    "[Unlock all]\n"
    "patch=0,EE,20200000,extended,00000001\n";

// _C0 Gold has no _L line of its own, so it is shown as a heading over Infinite Gold, itself under
// the game. That makes three levels, the deepest tree of these sample files. The ID on the _S line
// becomes the note of the game's row.
const QByteArray kCwCheat =
    "_S ULUS-10041\n"
    "_G Puzzle Quest\n"
    "_C0 Gold\n"
    "_C0 Infinite Gold\n"
    "_L 0x20123456 0x0001869F\n";

const QByteArray kDolphin =
    "[Gecko]\n"
    "$Debug Menu [Someone]\n"
    "C2123456 00000002\n"
    "38000001 00000000\n"
    "*Press Z\n";

// The comment and the parameter's items make up the note, each item as its value and then its
// label, such as 0x00 Stage 1. The code is the text of the script's action alone.
const QByteArray kMame =
    "<?xml version=\"1.0\"?>\n"
    "<mamecheat version=\"1\">\n"
    "  <cheat desc=\"Start at stage\">\n"
    "    <comment>Pick one</comment>\n"
    "    <parameter>\n"
    "      <item value=\"0x00\">Stage 1</item>\n"
    "      <item value=\"0x01\">Stage 2</item>\n"
    "    </parameter>\n"
    "    <script state=\"on\"><action>maincpu.pb@2000=param</action></script>\n"
    "  </cheat>\n"
    "</mamecheat>\n";

// One cheat that reads well and then a line with no key and value, so the file gives a row and is
// also marked as read in part.
const QByteArray kBroken =
    "cheats = 1\ncheat0_desc = \"Moon jump\"\ncheat0_code = \"8000+0001\"\nthis is not a key\n";

// A text that speaks of a cheat file's keys: found by them, as any text is.
const QByteArray kNotes = "Notes on cheat files\ncheat0_enable = false turns a cheat off\n";

// The rows of `model` in the order shown, two blanks deeper for each group: "name | code", the
// code's lines joined by " / ", the note after " # ".
QStringList Tree(const QAbstractItemModel& model, const QModelIndex& parent = {},
                 const QString& indent = {}) {
    // Goes depth first: a row, then everything under it, then its next sibling. Children hang from
    // the name column's index, so that index is the parent passed down. Max ammo under Weapons
    // comes out as "  Max ammo | D0012345 0001 / 80023456 03E7". A model without rows gives an
    // empty list.
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex name = model.index(row, 0, parent);
        QString line = indent + name.data().toString();
        const QString code = model.index(row, 1, parent).data().toString();
        if (!code.isEmpty()) {
            line += u" | "_s + QString(code).replace(u'\n', u" / "_s);
        }
        const QString note = name.data(CheatListModel::kNoteRole).toString();
        if (!note.isEmpty()) {
            line += u" # "_s + QString(note).replace(u'\n', u" / "_s);
        }
        rows << line;
        rows << Tree(model, name, indent + u"  "_s);
    }
    return rows;
}

}  // namespace

// Each run of a test gets its own window over six sections and seven files, built in init and torn
// down in cleanup. The small getters look their widgets up by object name at each call rather than
// keep pointers, which lets a test drop the window and open another halfway through.
class CheatListTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    CheatListView* Cheats() const { return Find<CheatListView>("cheatList"); }
    QListView* Games() const { return Find<QListView>("gameList"); }
    QLineEdit* FindEdit() const { return Find<QLineEdit>("findEdit"); }
    QString Status() const { return Find<QLabel>("findStatus")->text(); }
    QAction* ListsAction() const { return Find<QAction>("cheatListsAction"); }
    QPushButton* ShowText() const { return Find<QPushButton>("showTextButton"); }
    ReaderPane* Reader() const { return Find<ReaderPane>("readerPane"); }
    QStringList Shown() const { return Tree(Cheats()->Cheats()); }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    void Select(const QString& game) {
        const int at = static_cast<int>(Rows().indexOf(game));
        QVERIFY2(at >= 0, qPrintable(game));
        Games()->setFocus();
        Games()->setCurrentIndex(Games()->model()->index(at, 0));
    }
    // The cheat row named `name`, wherever it is in the list.
    QModelIndex Row(const QString& name, const QModelIndex& parent = {}) const {
        // Looks depth first and returns the first match, a group or a cheat, in the name column;
        // callers step to the code with siblingAtColumn(1). No match gives an invalid index. The
        // index belongs to the rows as they are now, so it has to be looked up again after a
        // filter or another file changes them.
        const CheatListModel& model = Cheats()->Cheats();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString() == name) {
                return index;
            }
            if (const QModelIndex below = Row(name, index); below.isValid()) {
                return below;
            }
        }
        return {};
    }
    // The key goes to whatever holds the focus, so a test has to set the focus first.
    void Press(const QKeySequence& key) { QTest::keySequence(Focused(), key); }
    // Types `text` into the focused control, a key each, any letter (QTest's own are ASCII).
    static void Type(const QString& text) {
        // Each letter goes out as a key event whose text carries the character and whose key code
        // is unknown, which is enough for a line edit to insert it. The focused widget is asked
        // for anew each time, in case a letter moves the focus. A character beyond the basic plane
        // would be sent as two halves.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Focused(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Focused(), &release);
        }
    }
    // Ctrl+Shift+F, the phrase, Enter; waits for the search in every text.
    void SearchTexts(const QString& phrase) {
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        QVERIFY(Find<QCheckBox>("findEverywhere")->isChecked());
        // setText puts the whole phrase in at once, replacing an earlier one, and Enter starts the
        // search. The wait handles events until the search has stopped, so Rows() holds the result
        // when the method returns.
        FindEdit()->setText(phrase);
        QTest::keyClick(FindEdit(), Qt::Key_Return);
        QTRY_VERIFY(!window_->TextSearchRunning());
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        // Cleared before the window is made, so the list switch is back at its default, on, and
        // what one test stores does not reach the next.
        varmelik::test_support::ClearSettings();
        Prepare();
        for (const QString& section : {u"Sony - PlayStation"_s, u"Sony - PlayStation 2"_s, u"PSP"_s,
                                       u"GameCube"_s, u"Arcade"_s, u"Notes"_s}) {
            Section(section);
        }
        Entry(u"Sony - PlayStation"_s, u"Racer.cht"_s, kRacer);
        Entry(u"Sony - PlayStation"_s, u"Broken.cht"_s, kBroken);
        Entry(u"Sony - PlayStation 2"_s, u"Money.pnach"_s, kPnach);
        Entry(u"PSP"_s, u"Quest.ini"_s, kCwCheat);
        Entry(u"GameCube"_s, u"GALE01.ini"_s, kDolphin);
        Entry(u"Arcade"_s, u"pacman.xml"_s, kMame);
        Entry(u"Notes"_s, u"Readme.txt"_s, kNotes);
        Open();
        // Without an active window QApplication has no focus widget, and Press, Type and the
        // checks of the focus all go through it.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        Finish();
        // The theme belongs to the application, not to the window, so the dark one set by a test
        // would otherwise stay for the next.
        varmelik::ApplyTheme(varmelik::Theme::Light);
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    void eachFormatShowsItsCheatsAsRows_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("RetroArch: entities, paired tokens, a heading, memory, blanks")
            << u"Racer.cht"_s
            << QStringList{u"Infinite \"HP\" | 80012345 0063"_s,
                           u"Weapons"_s,
                           u"  Max ammo | D0012345 0001 / 80023456 03E7"_s,
                           u"  Lives | Записать 8-битное значение 0x63 по адресу 0x1234"_s,
                           u"  Stage select | 8001???? / 00XX"_s,
                           u"  Максимум ёлок | 80034567 0001"_s};
        QTest::newRow("PCSX2: a path's group, a note and an author")
            << u"Money.pnach"_s
            << QStringList{u"Player"_s,
                           u"  Max money | patch=1,EE,2012ABCD,extended,0098967F # Sets money "
                           u"to 9999999 / Автор: Someone"_s,
                           u"Unlock all | patch=0,EE,20200000,extended,00000001"_s};
        QTest::newRow("CWCheat: a game with its ID, a heading in it")
            << u"Quest.ini"_s
            << QStringList{u"Puzzle Quest # ULUS-10041"_s, u"  Gold"_s,
                           u"    Infinite Gold | _L 0x20123456 0x0001869F"_s};
        QTest::newRow("Dolphin: a Gecko code's creator and its note")
            << u"GALE01.ini"_s
            << QStringList{
                   u"Debug Menu | C2123456 00000002 / 38000001 00000000 # Press Z / "
                   u"Автор: Someone"_s};
        QTest::newRow("MAME: a comment and a parameter's choices")
            << u"pacman.xml"_s
            << QStringList{
                   u"Start at stage | maincpu.pb@2000=param # Pick one / Варианты: 0x00 "
                   u"Stage 1, 0x01 Stage 2"_s};
    }

    // Two columns, "Чит" and "Код", heard so by a screen reader; a row per cheat, groups holding
    // theirs and open from the start; what is read decoded; the notes quieter under the names
    // and in their tooltips.
    void eachFormatShowsItsCheatsAsRows() {
        QFETCH(QString, game);
        QFETCH(QStringList, rows);
        Select(game);
        QVERIFY(Reader()->ShowsCheatList());
        QCOMPARE(Find<QStackedWidget>("readerPages")->currentWidget(), Find<QWidget>("cheatPage"));
        QCOMPARE(Shown(), rows);
        const CheatListModel& model = Cheats()->Cheats();
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Чит"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Код"_s);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Cheats());
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->tableInterface()->columnDescription(0), u"Чит"_s);
        QCOMPARE(table->tableInterface()->columnDescription(1), u"Код"_s);
        QCOMPARE(ShowText()->text(), u"Показать текст"_s);
        QVERIFY(ShowText()->isVisible());
        // Every group open; the cells wrap and never elide.
        for (QModelIndex row = model.index(0, 0); row.isValid(); row = Cheats()->indexBelow(row)) {
            // indexBelow enters open groups only. A closed group is still a row the walk comes to
            // before its children would be due, so it is caught here and none goes unseen.
            if (model.hasChildren(row)) {
                QVERIFY(Cheats()->isExpanded(row));
            }
        }
        QVERIFY(Cheats()->wordWrap());
        QCOMPARE(Cheats()->textElideMode(), Qt::ElideNone);
        // Rows differ in height with their notes and code lines, so the view may not take one
        // row's height for all of them.
        QVERIFY(!Cheats()->uniformRowHeights());
        // Each row is heard by its name and code; its note is its description and tooltip.
        for (QModelIndex row = model.index(0, 0); row.isValid(); row = Cheats()->indexBelow(row)) {
            const QString name = row.data().toString();
            const QString code = row.siblingAtColumn(1).data().toString();
            const QString heard = row.data(Qt::AccessibleTextRole).toString();
            // The code's line breaks are heard as "; ", so Max ammo ends in "D0012345 0001;
            // 80023456 03E7". For a group without a code endsWith is given an empty string and
            // holds, and the name alone is tested.
            QVERIFY2(
                heard.startsWith(name) && heard.endsWith(QString(code).replace(u'\n', u"; "_s)),
                qPrintable(heard));
            const QString note = row.data(CheatListModel::kNoteRole).toString();
            QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(), note);
            if (!note.isEmpty()) {
                QCOMPARE(row.data(Qt::ToolTipRole).toString(), name + u'\n' + note);
            }
        }
    }

    // A code the user must fill in is marked, with a tooltip that says so.
    void blanksInACodeAreMarked() {
        Select(u"Racer.cht"_s);
        const QModelIndex blanks = Row(u"Stage select"_s).siblingAtColumn(1);
        QVERIFY(blanks.data(CheatListModel::kBlanksRole).toBool());
        QCOMPARE(blanks.data(Qt::ToolTipRole).toString(),
                 u"В коде есть места, которые нужно заполнить"_s);
        const QModelIndex plain = Row(u"Max ammo"_s).siblingAtColumn(1);
        QVERIFY(!plain.data(CheatListModel::kBlanksRole).toBool());
        QVERIFY(plain.data(Qt::ToolTipRole).isNull());
    }

    void memoryCheatsReadInWords_data() {
        QTest::addColumn<MemoryCheat>("memory");
        QTest::addColumn<QString>("words");
        // The cases share one address, so they differ in kind, width and value. The width also
        // sets the number of digits shown: 0x63 stays 0x63 at 8 bits and becomes 0x0063 at 16, and
        // 1 becomes 0x00000001 at 32.
        const auto cheat = [](MemoryCheatKind kind, uint8_t width, uint32_t value = 0x63) {
            MemoryCheat memory;
            memory.address = 0x8003B2C4;
            memory.value = value;
            memory.kind = kind;
            memory.widthBits = width;
            return memory;
        };
        const QString at = u" по адресу 0x8003B2C4"_s;
        QTest::newRow("off") << cheat(MemoryCheatKind::Off, 8)
                             << u"Выключен: 8-битное значение 0x63"_s + at;
        QTest::newRow("set") << cheat(MemoryCheatKind::Set, 16)
                             << u"Записать 16-битное значение 0x0063"_s + at;
        QTest::newRow("increase") << cheat(MemoryCheatKind::Increase, 32, 1)
                                  << u"Прибавить 0x00000001 к 32-битному значению"_s + at;
        QTest::newRow("decrease") << cheat(MemoryCheatKind::Decrease, 8, 1)
                                  << u"Вычесть 0x01 из 8-битного значения"_s + at;
        const QString next = u", выполнить следующий чит"_s;
        QTest::newRow("if equal") << cheat(MemoryCheatKind::IfEqual, 8)
                                  << u"Если 8-битное значение"_s + at + u" равно 0x63"_s + next;
        QTest::newRow("if not equal")
            << cheat(MemoryCheatKind::IfNotEqual, 8)
            << u"Если 8-битное значение"_s + at + u" не равно 0x63"_s + next;
        QTest::newRow("if less") << cheat(MemoryCheatKind::IfLess, 8)
                                 << u"Если 8-битное значение"_s + at + u" меньше 0x63"_s + next;
        QTest::newRow("if greater") << cheat(MemoryCheatKind::IfGreater, 8)
                                    << u"Если 8-битное значение"_s + at + u" больше 0x63"_s + next;
        MemoryCheat bit = cheat(MemoryCheatKind::Set, 1, 1);
        bit.bitPosition = 5;
        QTest::newRow("one bit") << bit
                                 << u"Записать 1-битное значение 0x1"_s + at +
                                        u"\nНачиная с бита 5"_s;
        // Byte order and repeats each add a line below the main one. The count is shown in
        // decimal, 4, and both steps in hexadecimal, so a value step of 16 reads 0x10.
        MemoryCheat repeated = cheat(MemoryCheatKind::Set, 16);
        repeated.bigEndian = true;
        repeated.repeatCount = 4;
        repeated.repeatAddToAddress = 2;
        repeated.repeatAddToValue = 16;
        QTest::newRow("big-endian, repeated")
            << repeated
            << u"Записать 16-битное значение 0x0063"_s + at +
                   u"\nСтарший байт первым\nПовторов: 4; шаг адреса 0x2, шаг значения 0x10"_s;
    }

    // What a memory cheat does, in words: its kind, width, address and value in hexadecimal.
    void memoryCheatsReadInWords() {
        QFETCH(MemoryCheat, memory);
        QFETCH(QString, words);
        QCOMPARE(CheatListModel::DescribeMemory(memory), words);
    }

    // "Вид" → "Коды списком", checked at first: unchecked, a cheat file shows as any text,
    // exactly; the choice is kept for the next run. The switch above the list does the same, and
    // a file not read whole says so there.
    void theSwitchShowsTheTextAndIsKept() {
        QVERIFY(ListsAction()->isCheckable());
        QVERIFY(ListsAction()->isChecked());
        Select(u"Racer.cht"_s);
        QVERIFY(Reader()->ShowsCheatList());
        ListsAction()->trigger();
        QVERIFY(!Reader()->ShowsCheatList());
        // Text() comes without the file's last line break, so the expected bytes lose one
        // character too; everything else must be the same, the &quot; entities included.
        QCOMPARE(Text(), QString::fromUtf8(kRacer.chopped(1)));
        // The setting is already stored while the window is still open, not first when it closes.
        QCOMPARE(varmelik::Settings::Program().Value(varmelik::Setting::CheatLists), false);
        // A file that is no cheat file is a text either way.
        Select(u"Readme.txt"_s);
        QCOMPARE(Text(), QString::fromUtf8(kNotes.chopped(1)));
        ListsAction()->trigger();
        // Lists are on again here and Readme.txt is still the file shown, so it is the file, not
        // the switch, that keeps it a text.
        QVERIFY(!Reader()->ShowsCheatList());
        Select(u"Racer.cht"_s);
        QVERIFY(Reader()->ShowsCheatList());

        // The switch above the list, where the user looks.
        ShowText()->click();
        QVERIFY(!Reader()->ShowsCheatList());
        QCOMPARE(Text(), QString::fromUtf8(kRacer.chopped(1)));
        QVERIFY(!ListsAction()->isChecked());
        // The button pressed was above the list that has just gone, so the focus must pass to the
        // text for the keyboard to go on there.
        QCOMPARE(Focused(), static_cast<QWidget*>(Reader()->View()));

        // The next run starts as this one ended.
        window_.reset();
        // The old window is gone before the new one is made, so the new one can know the choice
        // only from the settings. The files written in init are still in place.
        Open();
        QVERIFY(!ListsAction()->isChecked());
        Select(u"Racer.cht"_s);
        QVERIFY(!Reader()->ShowsCheatList());
        ListsAction()->trigger();
        QVERIFY(Reader()->ShowsCheatList());
        QCOMPARE(varmelik::Settings::Program().Value(varmelik::Setting::CheatLists), true);
    }

    void aFileReadInPartSaysSoAndOffersItsText() {
        Select(u"Broken.cht"_s);
        QVERIFY(Reader()->ShowsCheatList());
        // The four and four digits of 8000+0001 are shown on two lines, unlike the eight and four
        // of Racer.cht, which make a pair.
        QCOMPARE(Shown(), QStringList{u"Moon jump | 8000 / 0001"_s});
        QCOMPARE(ShowText()->text(), u"Часть файла не разобрана: показать текст"_s);
        ShowText()->click();
        QVERIFY(!Reader()->ShowsCheatList());
        QCOMPARE(Text(), QString::fromUtf8(kBroken.chopped(1)));
    }

    // Ctrl+C: one cheat's code lines as shown; several cheats each named, a blank line between.
    // The context menu copies the code, or the code with its name. A tip at the row says so.
    void copyingCheats() {
        Select(u"Racer.cht"_s);
        CheatListView* list = Cheats();
        list->setFocus();
        list->setCurrentIndex(Row(u"Max ammo"_s));
        Press(QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), u"D0012345 0001\n80023456 03E7"_s);
        auto* tip = Find<QLabel>("copiedTip");
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), u"Код скопирован"_s);
        // Looked at one second after it was seen and then for at most two more, so the check
        // passes if the tip goes between about one and three seconds.
        QTest::qWait(1000);
        QVERIFY2(tip->isVisible(), "the tip stays up for two seconds");
        QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 2000);

        // Several, the memory cheat's words as its code; a group stands for its cheats.
        list->selectionModel()->select(Row(u"Lives"_s),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // select has added Lives to the row already chosen, where setCurrentIndex would have
        // replaced it; the Rows flag takes in both columns.
        Press(QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(),
                 u"Max ammo\nD0012345 0001\n80023456 03E7\n\n"
                 u"Lives\nЗаписать 8-битное значение 0x63 по адресу 0x1234"_s);
        list->setCurrentIndex(Row(u"Weapons"_s));
        Press(QKeySequence::Copy);
        // Weapons holds four cheats, Max ammo, Lives, Stage select and Максимум ёлок, and a blank
        // line stands between each two neighbours, which makes three.
        QCOMPARE(QApplication::clipboard()->text().count(u"\n\n"_s), 3);

        // The context menu of a row not selected selects it.
        const QRect row = list->visualRect(Row(u"Infinite \"HP\""_s));
        // The event goes to the viewport, because visualRect gives viewport coordinates; its last
        // argument is the same point on the screen. sendEvent returns once the event is handled,
        // but the menu may come up a little later, hence the waiting check.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, row.center(),
                                    list->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        auto* menu = Find<QMenu>("cheatMenu");
        QTRY_VERIFY(menu->isVisible());
        QStringList items;
        for (const QAction* action : menu->actions()) {
            items << varmelik::test_support::WithoutMnemonic(action->text());
        }
        QCOMPARE(items, (QStringList{u"Копировать код"_s, u"Копировать с названием"_s}));
        // Both actions work on the selected row, which the right click has moved from Weapons to
        // Infinite "HP"; the second is triggered after the menu has closed.
        Find<QAction>("copyNamedAction")->trigger();
        menu->close();
        QCOMPARE(QApplication::clipboard()->text(), u"Infinite \"HP\"\n80012345 0063"_s);
        Find<QAction>("copyCodeAction")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), u"80012345 0063"_s);
    }

    void theFindBarFilters_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("count");
        // The total is 5 and not 6, since Weapons is a heading and not a cheat. It is still shown
        // above what is kept under it.
        QTest::newRow("a name") << u"AMMO"_s
                                << QStringList{u"Weapons"_s,
                                               u"  Max ammo | D0012345 0001 / 80023456 03E7"_s}
                                << u"1 из 5"_s;
        QTest::newRow("Cyrillic, е for ё")
            << u"максимум елок"_s << QStringList{u"Weapons"_s, u"  Максимум ёлок | 80034567 0001"_s}
            << u"1 из 5"_s;
        QTest::newRow("a decoded entity")
            << u"\"hp\""_s << QStringList{u"Infinite \"HP\" | 80012345 0063"_s} << u"1 из 5"_s;
        QTest::newRow("a code line as shown")
            << u"80012345 0063"_s << QStringList{u"Infinite \"HP\" | 80012345 0063"_s}
            << u"1 из 5"_s;
        // The file has only the decimal 4660; 0x1234 is in the words built from it, so the filter
        // must search what is shown.
        QTest::newRow("a memory cheat's words")
            << u"0x1234"_s
            << QStringList{u"Weapons"_s,
                           u"  Lives | Записать 8-битное значение 0x63 по адресу 0x1234"_s}
            << u"1 из 5"_s;
        // The rows under the heading, filled in by the test.
        QTest::newRow("a heading keeps its cheats") << u"weapons"_s << QStringList{} << u"4 из 5"_s;
        // enable stands in Racer.cht as part of a key, cheat0_enable, and in nothing the list
        // shows.
        QTest::newRow("an engine key") << u"enable"_s << QStringList{} << u"0 из 5"_s;
    }

    // Ctrl+F over a list narrows it as the user types: the cheats whose name, note or code holds
    // the phrase, with their groups, and "N из M" said and described; Esc shows every cheat
    // again.
    void theFindBarFilters() {
        QFETCH(QString, phrase);
        QFETCH(QStringList, rows);
        QFETCH(QString, count);
        Select(u"Racer.cht"_s);
        const QStringList all = Shown();
        if (QLatin1String(QTest::currentDataTag()) == "a heading keeps its cheats"_L1) {
            // Drops Infinite "HP", the one row before the heading, and leaves Weapons with its
            // four cheats.
            rows = all.mid(1);
        }
        Cheats()->setFocus();
        Press(QKeySequence::Find);
        QCOMPARE(Focused(), static_cast<QWidget*>(FindEdit()));
        // Type and not QTest::keyClicks, because some phrases are Cyrillic. No Enter follows, so
        // the filter must act on the typing alone.
        Type(phrase);
        QCOMPARE(Shown(), rows);
        QCOMPARE(Status(), count);
        QCOMPARE(FindEdit()->accessibleDescription(), count);
        QTest::keyClick(FindEdit(), Qt::Key_Escape);
        QVERIFY(!Find<QWidget>("findBar")->isVisible());
        QCOMPARE(Shown(), all);
        QCOMPARE(Focused(), static_cast<QWidget*>(Cheats()));
    }

    // The filter's one search through the folded texts of 2,000 generated cheats keeps what a
    // search of each row, by its texts and its groups' names, would.
    void theFilterAgreesWithASearchOfEachRow() {
        // Filter's result is held against a plain search written out here: walk records each cheat
        // with its own folded texts and those of the groups over it, and every phrase is then
        // looked for in both. The model stands alone, without a view.
        CheatListModel model;
        const varmelik::CheatFile file =
            varmelik::ReadCheatFile(varmelik::test_support::ChtText("Sony - PlayStation", 2000, 7));
        model.Show(file, varmelik::CheatPlatform::PlayStation);
        const auto folded = [](const QString& text) {
            std::string out;
            varmelik::AppendFolded(text.toStdString(), out);
            return out;
        };
        // Every cheat, in the order shown, with what it is found by.
        struct Shown {
            QString name;
            std::string own;
            std::string groups;
        };
        std::vector<Shown> cheats;
        // A std::function, since a lambda has no name to call itself by. groups grows on the way
        // down: a row passes its children the texts it was given plus its own, so a cheat two
        // levels deep carries both. The line breaks between texts keep a phrase from matching
        // across the end of one and the start of the next.
        const std::function<void(const QModelIndex&, const std::string&)> walk =
            [&](const QModelIndex& parent, const std::string& groups) {
                for (int row = 0; row < model.rowCount(parent); ++row) {
                    const QModelIndex index = model.index(row, 0, parent);
                    const std::string own =
                        folded(index.data().toString() + u'\n' +
                               index.data(CheatListModel::kNoteRole).toString() + u'\n' +
                               model.Code(index));
                    if (model.Kind(index) == CheatListModel::RowKind::Cheat) {
                        cheats.push_back({index.data().toString(), own, groups});
                    }
                    walk(index, groups + own + '\n');
                }
            };
        walk({}, {});
        // If walk missed cheats, the comparisons below would be made with too short a list; the
        // model's own count rules that out.
        QCOMPARE(static_cast<int>(cheats.size()), model.TotalCheats());
        for (const QString& phrase :
             {u"a"_s, u"0"_s, u"infinite"_s, u"LIVES"_s, u"e2"_s, u"items"_s, u"\""_s, u"бес"_s,
              u"ДЕНЕГ"_s, u"walk through"_s, u"zzz"_s}) {
            const std::string wanted = varmelik::FoldedPhrase(phrase.toStdString());
            QStringList expected;
            for (const Shown& cheat : cheats) {
                if (cheat.own.find(wanted) != std::string::npos ||
                    cheat.groups.find(wanted) != std::string::npos) {
                    expected << cheat.name;
                }
            }
            model.Filter(phrase);
            QStringList kept;
            const std::function<void(const QModelIndex&)> keptUnder = [&](const QModelIndex& at) {
                for (int row = 0; row < model.rowCount(at); ++row) {
                    const QModelIndex index = model.index(row, 0, at);
                    if (model.Kind(index) == CheatListModel::RowKind::Cheat) {
                        kept << index.data().toString();
                    }
                    keptUnder(index);
                }
            };
            keptUnder({});
            // The names are compared in the order shown, so a cheat missing, extra, doubled or
            // moved makes the lists differ.
            QCOMPARE(kept, expected);
            QCOMPARE(model.ShownCheats(), static_cast<int>(expected.size()));
            model.Filter(QString());
        }
    }

    // F3 and Shift+F3 go through the cheats kept, round from the last to the first; Enter too.
    void f3GoesThroughTheCheatsKept() {
        Select(u"Racer.cht"_s);
        Cheats()->setFocus();
        Press(QKeySequence::Find);
        // 0001 is in the codes of Max ammo and Максимум ёлок and in no other; 80012345 0063, for
        // one, never has three noughts in a row.
        QTest::keyClicks(FindEdit(), u"0001"_s);
        QCOMPARE(Status(), u"2 из 5"_s);
        const auto current = [this] { return Cheats()->currentIndex().siblingAtColumn(0).data(); };
        const QString first = u"Max ammo"_s;
        const QString second = u"Максимум ёлок"_s;
        // The keys are one run, each step starting where the last ended: forward to the first, the
        // second and round to the first, back round to the second, and with Enter forward to the
        // first again.
        for (const auto& [key, name] : {std::pair{QKeySequence(Qt::Key_F3), first},
                                        {QKeySequence(Qt::Key_F3), second},
                                        {QKeySequence(Qt::Key_F3), first},
                                        {QKeySequence(Qt::SHIFT | Qt::Key_F3), second},
                                        {QKeySequence(Qt::Key_Return), first}}) {
            Press(key);
            QCOMPARE(current().toString(), name);
            QVERIFY(Cheats()->selectionModel()->isSelected(Cheats()->currentIndex()));
        }
        QCOMPARE(Focused(), static_cast<QWidget*>(FindEdit()));
    }

    // "Во всех играх" looks in a cheat file's names, notes and codes, never in its keys; a game
    // found opens narrowed to the phrase. Typing with it checked narrows nothing.
    void theSearchInEveryTextReadsCheatFilesAsTheirLists() {
        SearchTexts(u"enable"_s);
        // Racer.cht holds cheat0_enable too, but only as a key, so Readme.txt is the one file
        // found.
        QCOMPARE(Rows(), QStringList{u"Readme.txt"_s});
        SearchTexts(u"\"HP\""_s);
        QCOMPARE(Rows(), QStringList{u"Racer.cht"_s});
        Games()->setCurrentIndex(Games()->model()->index(0, 0));
        QVERIFY(Reader()->ShowsCheatList());
        QCOMPARE(Shown(), QStringList{u"Infinite \"HP\" | 80012345 0063"_s});
        QCOMPARE(Status(), u"1 из 5"_s);
        QTest::keyClicks(FindEdit(), u"x"_s);
        // The phrase is now "HP"x, which no cheat holds, yet all six rows are back: five cheats
        // and the heading.
        QCOMPARE(Shown().size(), 6);
    }

    // Tab goes from the game list to the switch, then the list, in the text's place; arrows,
    // Home and End move in it.
    void theKeyboardReachesTheList() {
        Select(u"Racer.cht"_s);
        QTest::keyClick(Games(), Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget*>(ShowText()));
        QTest::keyClick(ShowText(), Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget*>(Cheats()));
        QTest::keyClick(Cheats(), Qt::Key_Down);
        QCOMPARE(Cheats()->currentIndex().data().toString(), u"Infinite \"HP\""_s);
        QTest::keyClick(Cheats(), Qt::Key_End);
        QCOMPARE(Cheats()->currentIndex().data().toString(), u"Максимум ёлок"_s);
        QTest::keyClick(Cheats(), Qt::Key_Home);
        QCOMPARE(Cheats()->currentIndex().data().toString(), u"Infinite \"HP\""_s);
        // Tab leaves the list rather than going from cell to cell, and comes to the search box.
        QTest::keyClick(Cheats(), Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget*>(Find<QLineEdit>("searchBox")));
        // A text in the list's place is reached the same way.
        Select(u"Readme.txt"_s);
        QTest::keyClick(Games(), Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget*>(Reader()->View()));
    }

    // The view menu's zoom and Ctrl with the wheel zoom the list with the text.
    void zoomActsOnTheList() {
        Select(u"Racer.cht"_s);
        CheatListView* list = Cheats();
        const qreal name = list->font().pointSizeF();
        const qreal code = list->CodeFont().pointSizeF();
        Find<QAction>("zoomInAction")->trigger();
        Find<QAction>("zoomInAction")->trigger();
        // Two steps of one point each, for names and codes alike, and the text view's level counts
        // along though the list is what is shown.
        QCOMPARE(list->font().pointSizeF(), name + 2);
        QCOMPARE(list->CodeFont().pointSizeF(), code + 2);
        QCOMPARE(Reader()->View()->ZoomLevel(), 2);
        // A negative angle delta is one notch towards the user, which with Ctrl zooms out by one
        // step: 2 becomes 1. The event is built by hand so that it goes straight to the list's
        // viewport.
        QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        QCOMPARE(list->font().pointSizeF(), name + 1);
        Find<QAction>("actualSizeAction")->trigger();
        QCOMPARE(list->font().pointSizeF(), name);
        QCOMPARE(list->CodeFont().pointSizeF(), code);
    }

    // Back and forward and the favourites work on a game shown as a list as on any.
    void favouritesAndGoingBackKeepTheList() {
        Select(u"Racer.cht"_s);
        const QStringList racer = Shown();
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::Key_D));
        // The action's words say what it would do next, so "remove" shows that the game was added.
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Find<QAction>("favouriteToggle")->text()),
                 u"Убрать из избранного"_s);
        Select(u"Money.pnach"_s);
        const QStringList money = Shown();
        QVERIFY(money != racer);
        Find<QAction>("backAction")->trigger();
        QVERIFY(Reader()->ShowsCheatList());
        QCOMPARE(Shown(), racer);
        Find<QAction>("forwardAction")->trigger();
        QCOMPARE(Shown(), money);
        // Chosen from "Избранное", the favourite opens as a list again.
        QAction* favourite = nullptr;
        for (QAction* item : Find<QMenu>("favouritesMenu")->actions()) {
            if (item->text().startsWith(u"Racer.cht"_s)) {
                favourite = item;
            }
        }
        QVERIFY(favourite != nullptr);
        // Money.pnach is on screen at this point, so Racer.cht's rows can come only from the
        // favourite.
        favourite->trigger();
        QTRY_COMPARE(Shown(), racer);
    }

    void everyWordReadsOnEveryRow_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Names, notes, codes, a group's name and a code's blanks at 4.5:1 against what they are
    // drawn on, on rows selected and not, in either theme, measured on the pixels drawn.
    void everyWordReadsOnEveryRow() {
        QFETCH(bool, dark);
        varmelik::ApplyTheme(dark ? varmelik::Theme::Dark : varmelik::Theme::Light);
        struct Reading {
            QString what;
            double contrast;
        };
        QList<Reading> readings;
        // Takes one game and the rows of it to measure, and adds each ratio to readings instead of
        // judging it, so that all are gathered before one can fail the test.
        const auto measure = [&](const QString& game, const QStringList& names) {
            Select(game);
            CheatListView* list = Cheats();
            list->setFocus();
            for (const QString& name : names) {
                const QModelIndex row = Row(name);
                QVERIFY2(row.isValid(), qPrintable(name));
                for (const bool selected : {false, true}) {
                    // Cleared in both rounds, so the first has no row selected and the second only
                    // this one.
                    list->clearSelection();
                    if (selected) {
                        list->setCurrentIndex(row);
                    }
                    // The whole window is drawn into an image, while visualRect counts from the
                    // list's viewport; origin moves the rectangles into the window's coordinates.
                    const QImage shot = window_->grab().toImage();
                    const QPoint origin = list->viewport()->mapTo(window_.get(), QPoint(0, 0));
                    const int line = QFontMetrics(list->font()).height();
                    const QRect nameCell = list->visualRect(row).translated(origin);
                    const QRect codeCell =
                        list->visualRect(row.siblingAtColumn(1)).translated(origin);
                    const QString state = (selected ? u"selected "_s : QString()) + name;
                    // The strip is one text line high and begins 2 pixels below the cell's top, so
                    // it takes in the name and not the note below.
                    readings.append({state + u": name"_s,
                                     GlyphContrast(shot, QRect(nameCell.left(), nameCell.top() + 2,
                                                               nameCell.width(), line))});
                    // The note's first line lies one name line lower. Rows without a note, a code
                    // or blanks skip those strips, since there would be no glyphs to measure.
                    if (!row.data(CheatListModel::kNoteRole).toString().isEmpty()) {
                        readings.append(
                            {state + u": note"_s,
                             GlyphContrast(shot, QRect(nameCell.left(), nameCell.top() + 2 + line,
                                                       nameCell.width(), line))});
                    }
                    if (!row.siblingAtColumn(1).data().toString().isEmpty()) {
                        const int codeLine = QFontMetrics(list->CodeFont()).height();
                        readings.append(
                            {state + u": code"_s,
                             GlyphContrast(shot, QRect(codeCell.left(), codeCell.top() + 2,
                                                       codeCell.width(), codeLine))});
                    }
                    if (row.siblingAtColumn(1).data(CheatListModel::kBlanksRole).toBool()) {
                        // "8001????": the blanks on their mark.
                        const QFontMetrics code(list->CodeFont());
                        // The strip starts 4 pixels into the cell plus the width of 8001, which
                        // leads past the digits to the question marks, and is as wide as they are.
                        readings.append(
                            {state + u": blanks"_s,
                             GlyphContrast(
                                 shot,
                                 QRect(codeCell.left() + 4 + code.horizontalAdvance(u"8001"_s),
                                       codeCell.top() + 2, code.horizontalAdvance(u"????"_s),
                                       code.height()))});
                    }
                }
            }
        };
        measure(u"Racer.cht"_s, {u"Infinite \"HP\""_s, u"Weapons"_s, u"Stage select"_s});
        measure(u"Money.pnach"_s, {u"Max money"_s});
        for (const Reading& reading : readings) {
            qInfo("%s: %.2f:1", qPrintable(reading.what), reading.contrast);
            QVERIFY2(
                reading.contrast >= 4.5,
                qPrintable(u"%1 at %2:1"_s.arg(reading.what).arg(reading.contrast, 0, 'f', 2)));
        }
    }

    // In English, every word the list says.
    void theListSpeaksEnglish() {
        // The guard runs however the method is left, also by a failed check, which returns early.
        // The language belongs to the whole program, and the other tests expect Russian.
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        // The language is set before the window is built anew, since init made its window in
        // Russian.
        varmelik::PrepareApplication(QLocale(QLocale::English));
        window_.reset();
        Open();
        QCOMPARE(varmelik::test_support::WithoutMnemonic(ListsAction()->text()),
                 u"Codes as a list"_s);
        Select(u"Racer.cht"_s);
        QCOMPARE(Cheats()->Cheats().headerData(0, Qt::Horizontal).toString(), u"Cheat"_s);
        QCOMPARE(Cheats()->Cheats().headerData(1, Qt::Horizontal).toString(), u"Code"_s);
        QCOMPARE(ShowText()->text(), u"Show the text"_s);
        QCOMPARE(Row(u"Lives"_s).siblingAtColumn(1).data().toString(),
                 u"Set the 8-bit value at 0x1234 to 0x63"_s);
        QCOMPARE(Row(u"Stage select"_s).siblingAtColumn(1).data(Qt::ToolTipRole).toString(),
                 u"The code has blanks to fill in"_s);
        Cheats()->setFocus();
        Cheats()->setCurrentIndex(Row(u"Max ammo"_s));
        Press(QKeySequence::Copy);
        QCOMPARE(Find<QLabel>("copiedTip")->text(), u"Code copied"_s);
        Press(QKeySequence::Find);
        QTest::keyClicks(FindEdit(), u"ammo"_s);
        QCOMPARE(Status(), u"1 of 5"_s);
        QTest::keyClick(FindEdit(), Qt::Key_Escape);
        Select(u"Money.pnach"_s);
        QCOMPARE(Row(u"Max money"_s).data(CheatListModel::kNoteRole).toString(),
                 u"Sets money to 9999999\nAuthor: Someone"_s);
        Select(u"Broken.cht"_s);
        QCOMPARE(ShowText()->text(), u"Part of the file could not be read: show the text"_s);
    }
};

// Makes the application object and runs the private slots; a slot whose name ends in _data feeds
// the one named without it. The .moc file is included below because the Q_OBJECT class is in this
// source file and not in a header.
QTEST_MAIN(CheatListTest)
#include "cheat_list_test.moc"
