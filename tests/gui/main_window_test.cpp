/*
 * Drives the real main window through its controls and compares what it lists, shows and reports
 * with a small database on disk. Before each test, and each data row of one, init() writes fresh
 * folders and files; the test then calls Open(), acts by key, mouse or signal, and reads the
 * result back through the fixture's helpers, and cleanup() takes window and folder away again.
 * Database changes meant for the first listing have to come before Open(). The start-up and exit
 * status are tested apart: the program starts itself again with "--run-program", where a timer
 * plays the user and the output is compared by the parent.
 */
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

#include "MainWindow.h"
#include "MessageBoxes.h"
#include "Startup.h"
#include "build_settings.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::MainWindow;

// Receives what the program hands to the desktop to open.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival and compared as a whole list, so a second hand-over of the same
    // address would fail the test too.
    QList<QUrl> urls;
public slots:
    // Has to be a slot: QDesktopServices::setUrlHandler() is given the method's name as a string
    // and calls it through the meta-object.
    void open(const QUrl& url) { urls.append(url); }
};

// QObject has to stay the first base, as moc requires. QtTest runs the private slots as tests,
// except initTestCase(), init(), cleanup() and the "_data" slots that feed a test its rows;
// ChooseSection() stands above "private slots" so that it is not taken for a test.
class MainWindowTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    void ChooseSection(const QString& name) {
        // findText() matches the whole text by default, so "Alpha" finds that item and not "Alpha
        // Two". A QVERIFY that fails here leaves this helper alone; the calling test goes on,
        // already marked as failed.
        auto* chooser = Find<QComboBox>("sectionChooser");
        const int index = chooser->findText(name);
        QVERIFY(index >= 0);
        // What a user's pick does: the chooser changes, then tells the window.
        chooser->setCurrentIndex(index);
        // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice, so it
        // is sent by hand.
        emit chooser->activated(index);
    }

private slots:
    // Runs once, before the first test. The tests compare Russian interface texts such as "Все
    // разделы", so the language may not depend on the system's.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        Prepare();
        // The folders come before the files, because WriteFile() does not make a missing folder
        // and ends the run when it cannot write. "Alpha" is contained in "Alpha Two" on purpose:
        // choosing the first has to list both, choosing the second just one.
        Section(QStringLiteral("Alpha"));
        Section(QStringLiteral("Alpha Two"));
        Section(QStringLiteral("Beta"));
        // The contents differ in their line ends: CR LF at the end, a bare LF in the middle, none
        // at all. Tests expect "Alpha one" without its final line end and "Zork\nsecond line" with
        // the inner one kept.
        Entry("Alpha", "abc game.txt", "Alpha one\r\n");
        Entry("Alpha", "Zork.txt", "Zork\nsecond line");
        Entry("Alpha Two", "Another abc.txt", "two");
        Entry("Beta", "Beta game.txt", "\xC8\xE3\xF0\xE0\r\n");  // "Игра" in Windows-1251
    }

    void cleanup() {
        // The window goes first so that it is not counted itself; whatever is still visible then
        // was left behind by the test. If the comparison fails it returns before Finish(), and the
        // next Prepare() calls Finish() in its place.
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        Finish();
    }

    // The controls keep their designed places in every language, so a translation must fit them.
    void interfaceTextsFitTheirControls_data() {
        QTest::addColumn<QLocale>("language");
        QTest::newRow("Russian") << QLocale(QLocale::Russian);
        QTest::newRow("English") << QLocale(QLocale::English);
    }

    void interfaceTextsFitTheirControls() {
        QFETCH(QLocale, language);
        // Set up before the language changes, because each QVERIFY2 below returns from the test
        // when it fails; the guard puts Russian back on those ways out too, and later tests rely
        // on it.
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);
        Open();
        // Measured in the font each control was laid out in (the interface font, Courier New),
        // or the one standing in for it where it is missing (the Liberation fonts on Linux and in
        // the Windows tests on the offscreen platform), never in a fallback of the system's. Qt
        // keeps substitutes in lower case.
        QStringList resolved;
        // Controls drawn in a font that is neither the one asked for nor one of its registered
        // substitutes. They are gathered first and reported together, so one run names them all.
        QStringList strays;
        for (const char* name : {"sectionLabel", "searchLabel", "findLabel", "findEverywhere",
                                 "searchBox", "sectionChooser", "gameList"}) {
            const QFont font = Find<QWidget>(name)->font();
            // QFont holds the family that was asked for, QFontInfo the one the system really
            // found; comparing the two shows a silent fallback.
            const QFontInfo info(font);
            resolved << QStringLiteral("%1: %2 (%3) %4pt")
                            .arg(QLatin1String(name), font.family(), info.family())
                            .arg(info.pointSizeF());
            if (!(QStringList{font.family()} + QFont::substitutes(font.family()))
                     .contains(info.family(), Qt::CaseInsensitive)) {
                strays << resolved.last();
            }
        }
        qInfo().noquote() << "fonts:" << resolved.join(u", "_s);
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(u", "_s)));
        for (const char* name : {"sectionLabel", "searchLabel", "findLabel"}) {
            const auto* label = Find<QLabel>(name);
            // The size hint grows with the text while the control's width is fixed by the layout,
            // so a translation that is too long makes the hint the larger of the two.
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        }
        const auto* everywhere = Find<QCheckBox>("findEverywhere");
        QVERIFY2(everywhere->sizeHint().width() <= everywhere->width(),
                 qPrintable(everywhere->text()));
        const auto* box = Find<QLineEdit>("searchBox");
        // A line edit's size hint does not take its placeholder into account, so the text is
        // measured in the box's own font and has to leave more than 4 pixels of the contents'
        // width free.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->placeholderText()) <
                     box->contentsRect().width() - 4,
                 qPrintable(box->placeholderText()));
    }

    void startupListsEverySectionAndEntryAndShowsTheWelcome() {
        MainWindow& window = Open();
        QCOMPARE(window.windowTitle(), QStringLiteral("Varmelik Cheats"));
        // actualSize() may return less than was asked for but never more, so getting 90 by 90 back
        // means the icon has a picture at least that large.
        QCOMPARE(window.windowIcon().actualSize(QSize(90, 90)), QSize(90, 90));
        for (const char* button : {"searchButton", "clearButton"}) {
            const QIcon icon = Find<QPushButton>(button)->icon();
            QCOMPARE(icon.actualSize(QSize(18, 18)), QSize(18, 18));
            QVERIFY(!icon.pixmap(18, QIcon::Disabled).isNull());
        }
        auto* chooser = Find<QComboBox>("sectionChooser");
        QCOMPARE(chooser->count(), 4);  // "Все разделы", then the folders
        QCOMPARE(chooser->itemText(2), QStringLiteral("Alpha Two"));
        // Nothing is chosen in the chooser at the start, although the entries of all the sections
        // are listed.
        QCOMPARE(chooser->currentIndex(), -1);
        // Rows are grouped by section first: "Another abc.txt" follows "Zork.txt" because its
        // section, "Alpha Two", comes after "Alpha".
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s,
                                      u"Beta game.txt"_s}));
        const QStringList welcome = Text().split(u'\n');
        // The lines are picked by position, counted from zero, so welcome[3] is the fourth line.
        // Adding or removing a line in the welcome text moves these numbers.
        QCOMPARE(welcome.size(), 39);
        QCOMPARE(welcome[3], QStringLiteral("Varmelik Cheats"));
        QCOMPARE(welcome[5], QString::fromUtf8(varmelik::kSiteUrl));
        QCOMPARE(welcome[17],
                 QStringLiteral("В данной версии в базе чит-коды для 7526 игр, в том числе:"));
        QVERIFY(Find<QPlainTextEdit>("textView")->isReadOnly());
        QCOMPARE(Find<QPlainTextEdit>("textView")->document()->defaultTextOption().alignment(),
                 Qt::AlignHCenter);
    }

    // The sizes a title bar, a task bar and a menu ask for at 100-200 % scaling, each a picture
    // drawn at that size rather than another one scaled.
    void windowIconHasAPictureForEverySize_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
            QTest::addRow("%d px", size) << size;
        }
    }

    void windowIconHasAPictureForEverySize() {
        QFETCH(int, size);
        // availableSizes() names the sizes of the pictures the icon holds, so a size that could
        // only be had by scaling another picture is absent from it.
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QDebug::toString(sizes)));
    }

    void enterAppliesTheSearchFromAnyControlButAnotherButton_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("expected");
        // Two of the four names contain "abc", one in "Alpha" and one in "Alpha Two", so the
        // filter is seen to work across sections.
        const QStringList filtered{u"abc game.txt"_s, u"Another abc.txt"_s};
        QTest::newRow("search box") << "searchBox" << filtered;
        QTest::newRow("game list") << "gameList" << filtered;
        QTest::newRow("text view") << "textView" << filtered;
        QTest::newRow("section chooser") << "sectionChooser" << filtered;
        QTest::newRow("search button") << "searchButton" << filtered;
        QTest::newRow("clear button clears instead")
            << "clearButton"
            << QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s,
                           u"Beta game.txt"_s};
    }

    void enterAppliesTheSearchFromAnyControlButAnotherButton() {
        QFETCH(QString, focus);
        QFETCH(QStringList, expected);
        Open();
        // The unfiltered list, kept to show that typing without Enter leaves it alone.
        const QStringList all = Rows();
        QTest::keyClicks(Find<QLineEdit>("searchBox"), QStringLiteral("abc"));
        QCOMPARE(Rows(), all);  // typing alone changes nothing

        // The name comes from the data row as a QString and the controls are of different classes,
        // so this looks for a plain QWidget instead of using Find().
        auto* target = window_->findChild<QWidget*>(focus);
        target->setFocus();
        // The key goes to the control under test and not to the search box, so the search is
        // applied only if the window deals with Enter wherever the focus is. On the clear button
        // the same key presses that button, and the four rows stay.
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(Rows(), expected);
    }

    void searchIsCaseSensitiveAndMatchesCyrillicAsTyped() {
        // Written before Open(), because this test needs the name in the first listing.
        Entry("Beta", "Игра про abc.txt", "x");
        Open();
        auto* edit = Find<QLineEdit>("searchBox");
        edit->insert(QStringLiteral("Игра"));  // QTest types Latin-1 only
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Rows(), QStringList{u"Игра про abc.txt"_s});
        // The name on disk has "abc" in lower case, so "ABC" has to find nothing. This search is
        // started with the button, the one above with Enter.
        edit->setText(QStringLiteral("ABC"));
        QTest::mouseClick(Find<QPushButton>("searchButton"), Qt::LeftButton);
        QCOMPARE(Rows(), QStringList{});
    }

    void escClearsTheSearchAndListsTheChosenSections() {
        Open();
        ChooseSection(QStringLiteral("Alpha"));
        auto* edit = Find<QLineEdit>("searchBox");
        QTest::keyClicks(edit, QStringLiteral("Zork"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Rows(), QStringList{u"Zork.txt"_s});
        // One Esc has to do both things, empty the box and rebuild the list, with no Enter after
        // it. The list goes from the single "Zork.txt" back to the three entries of "Alpha" and
        // "Alpha Two", which shows that the section choice outlives the clearing.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s}));
    }

    void sectionChoiceNarrowsByContainmentAndKeepsTheText() {
        Open();
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(Text(), QStringLiteral("Alpha one"));

        // A section is listed when its name contains the chosen one. "Alpha Two" is contained in
        // itself alone and gives one row; "Alpha" is contained in both names and gives three.
        ChooseSection(QStringLiteral("Alpha Two"));
        QCOMPARE(Rows(), QStringList{u"Another abc.txt"_s});
        // "abc game.txt" is no longer listed, yet its text stays: a rebuilt list does not touch
        // the text view until another entry is chosen.
        QCOMPARE(Text(), QStringLiteral("Alpha one"));
        ChooseSection(QStringLiteral("Alpha"));
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s}));
    }

    void chooserChangedByKeyboardRebuilds() {
        Open();
        auto* chooser = Find<QComboBox>("sectionChooser");
        chooser->setFocus();
        // The index starts at -1, so the first Down reaches item 0 and the second item 1.
        // QComboBox sends activated() itself for these keys, which is why ChooseSection() is not
        // used.
        QTest::keyClick(chooser, Qt::Key_Down);  // "Все разделы"
        QCOMPARE(Rows().size(), 4);
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentText(), QStringLiteral("Alpha"));
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s}));
    }

    void typingInTheChooserDropsItDownAndEscClosesOnlyThat() {
        Open();
        auto* chooser = Find<QComboBox>("sectionChooser");
        auto* edit = Find<QLineEdit>("searchBox");
        // Put in the box but not applied, so four rows are still listed. The text is the witness
        // for the Esc below: had the key reached the window's search as well, the box would be
        // empty.
        edit->setText(QStringLiteral("Zork"));
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key_B);
        // The list may open or close a few events after the key, so both states are waited for
        // rather than read at once.
        QTRY_VERIFY(chooser->view()->isVisible());
        QCOMPARE(chooser->currentIndex(), -1);  // typing picks nothing by itself

        QTest::keyClick(chooser->view(), Qt::Key_Escape);
        QTRY_VERIFY(!chooser->view()->isVisible());
        QCOMPARE(edit->text(), QStringLiteral("Zork"));  // the open list took the Esc
        QCOMPARE(Rows().size(), 4);
    }

    void arrowKeysShowEachEntryInTurnReadAfresh() {
        Open();
        auto* list = Find<QListView>("gameList");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(Text(), QStringLiteral("Alpha one"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(Text(), QStringLiteral("Zork\nsecond line"));
        // Changes the first entry after it has been shown. Going back to it has to give the new
        // text, which would fail if the window kept the old one.
        Entry("Alpha", "abc game.txt", "changed on disk");
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(Text(), QStringLiteral("changed on disk"));
        // End goes to the last row, "Beta game.txt", whose bytes are Windows-1251; they have to
        // arrive as Cyrillic text.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(Text(), QStringLiteral("Игра"));
    }

    // Choose a section, search, pick a game and read it: with the mouse alone.
    void roadOfOneRequestByMouseAlone() {
        Open();
        auto* chooser = Find<QComboBox>("sectionChooser");
        QTest::mouseClick(chooser, Qt::LeftButton);
        QTRY_VERIFY(chooser->view()->isVisible());
        QAbstractItemView* popup = chooser->view();
        // A drop-down ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // Item 0 is "Все разделы", so the first folder is item 1.
        const QRect item = popup->visualRect(popup->model()->index(1, 0));  // "Alpha"
        // An item view takes mouse events on its viewport, and visualRect() is given in the
        // viewport's coordinates, so the click goes there and not to the view itself.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Zork.txt"_s, u"Another abc.txt"_s}));

        auto* list = Find<QListView>("gameList");
        // Row 2 is "Another abc.txt", the one entry of "Alpha Two", whose text is "two".
        const QRect row = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Text(), QStringLiteral("two"));
    }

    // The same road with the keyboard alone, starting from the focus the window opens with.
    void roadOfOneRequestByKeyboardAlone() {
        MainWindow& window = Open();
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_L));
        QWidget* chooser = Find<QComboBox>("sectionChooser");
        // Walks the tab order from wherever the focus is after Ctrl+L. The loop ends when the
        // chooser gets the focus, so the chooser has to stay reachable by Tab.
        while (QApplication::focusWidget() != chooser) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(chooser, Qt::Key_Down);  // "Все разделы"
        QTest::keyClick(chooser, Qt::Key_Down);  // "Alpha", and its twin "Alpha Two"
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_K));
        // From here on, keys go to whichever control has the focus, without naming it, so the test
        // also proves that each step leaves the focus where the next one needs it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Another abc.txt"_s}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Two rows are listed after the search, and the second Down has to end on the latter,
        // "Another abc.txt", whose text is "two".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(Text(), QStringLiteral("two"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>("textView"));
    }

    void mouseClickOnARowShowsItsEntry() {
        Open();
        auto* list = Find<QListView>("gameList");
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Text(), QStringLiteral("Zork\nsecond line"));
    }

    void entryThatCannotBeOpenedReportsItAndKeepsTheText() {
        // A folder inside a section is listed like an entry but cannot be read as a file, which
        // gives an entry that fails to open on every platform.
        Section(QStringLiteral("Beta/A folder entry"));
        Open();
        const QString before = Text();
        auto* list = Find<QListView>("gameList");
        // Has to exist before the entry is chosen: the box comes up during setCurrentIndex(), and
        // without an answer waiting it would stop the test.
        varmelik::test_support::BoxRecorder answers;
        // Row 3 follows the three entries of the "Alpha" sections; the folder's name sorts before
        // "Beta game.txt".
        list->setCurrentIndex(list->model()->index(3, 0));
        QCOMPARE(Rows()[3], QStringLiteral("A folder entry"));
        QCOMPARE(answers.Boxes().size(), 1);
        // Root() has forward slashes, while the path in the message may have backslashes on
        // Windows, so the message is brought to the same form first.
        QCOMPARE(
            varmelik::test_support::WithSlashes(answers.Boxes()[0].text),
            QStringLiteral("Cannot open file ") + Root() + QStringLiteral("/Beta/A folder entry"));
        QCOMPARE(answers.Boxes()[0].title, QStringLiteral("Varmelik Cheats"));
        QCOMPARE(Text(), before);
    }

    void hugeEntryArrivesInSlicesWhileTheWindowAnswers() {
        std::string huge;
        // At least 20 MiB, 20 × 1,048,576 bytes, in numbered lines, so that the text cannot arrive
        // in a single slice and its beginning and end can be recognised.
        for (int i = 0; huge.size() < (20u << 20); ++i) {
            huge += "line " + std::to_string(i) + " \xEA\xEE\xE4\r\n";  // "код" in Windows-1251
        }
        Entry("Beta", "Huge.txt", QByteArray::fromStdString(huge));
        MainWindow& window = Open();
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(
            list->model()->index(static_cast<int>(Rows().indexOf(u"Huge.txt"_s)), 0));
        // Checked before the event loop has run again: the first slice is already shown while the
        // rest is still to come.
        QVERIFY(window.EntryTextLoading());
        QVERIFY(Text().startsWith(u"line 0 код\nline 1 код\n"_s));

        // Other events are handled between the slices.
        bool answered = false;
        // Runs when the event loop next turns and notes whether the load was still going on. Had
        // the text been loaded in one piece, the timer would find it finished and the flag would
        // stay false.
        QTimer::singleShot(0, [&] { answered = window.EntryTextLoading(); });
        QTRY_VERIFY(answered);
        QTRY_VERIFY_WITH_TIMEOUT(!window.EntryTextLoading(), 60000);
        const QString whole = Text();
        const auto lines = std::count(huge.begin(), huge.end(), '\n');
        QCOMPARE(whole.size(), static_cast<qsizetype>(huge.size()) - lines - 1);  // CRs, last LF
        QVERIFY(whole.endsWith(u" код"_s));

        // A new choice in the middle of a load drops what was still to come.
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setCurrentIndex(
            list->model()->index(static_cast<int>(Rows().indexOf(u"Huge.txt"_s)), 0));
        // The huge entry is the current one already, and choosing it again would change nothing;
        // going by way of row 0 above starts a new load. This choice then interrupts it, and the
        // loading has to be over at once.
        list->setCurrentIndex(list->model()->index(1, 0));
        QVERIFY(!window.EntryTextLoading());
        QCOMPARE(Text(), u"Zork\nsecond line"_s);
    }

    void longCodeLinesAreShownCopiedAndFoundExactly_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("wrap");
        // The two lengths lie on either side of the point where the text view changes its wrap
        // mode; the expected mode is stored as an int because that is how the test reads it back.
        QTest::newRow("15,000 characters wrap at word boundaries")
            << 15000 << int(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTest::newRow("100,000 characters without a blank wrap anywhere")
            << 100000 << int(QTextOption::WrapAnywhere);
    }

    void longCodeLinesAreShownCopiedAndFoundExactly() {
        QFETCH(int, length);
        QFETCH(int, wrap);
        // Codes joined by "+", as real cheat files hold them; the one looked for straddles the
        // 2,048th character, where lines used to be cut.
        const QString needle = u"5F636D4D+00000794"_s;
        QString codes;
        // Nine characters a time, this stops at 227 × 9 = 2,043. The 17 characters of the needle
        // then take positions 2,044 to 2,060, with the 2,048th among them.
        while (codes.size() < 2040) {
            codes += u"A1B2C3D4+"_s;
        }
        codes += needle;
        // The "+" leads here and trails above, so the needle has exactly one on each side. From
        // 2,060 characters, steps of nine end at 15,002 for the shorter case and 100,007 for the
        // longer.
        while (codes.size() < length) {
            codes += u"+0F1E2D3C"_s;
        }
        Entry("Beta", "Codes.txt", "Codes\r\n" + codes.toLatin1() + "\r\nend\r\n");
        Open();
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(
            list->model()->index(static_cast<int>(Rows().indexOf(u"Codes.txt"_s)), 0));
        const QString expected = u"Codes\n"_s + codes + u"\nend"_s;
        QCOMPARE(Text(), expected);
        auto* memo = Find<QPlainTextEdit>("textView");
        QCOMPARE(int(memo->wordWrapMode()), wrap);
        // Three paragraphs for three lines of the file: the long line may be wrapped on screen but
        // not split in the document, or copying and finding would meet breaks that the file does
        // not have.
        QCOMPARE(memo->document()->blockCount(), 3);

        QTest::keySequence(memo, QKeySequence::SelectAll);
        QTest::keySequence(memo, QKeySequence::Copy);
        // The clipboard is compared with the whole text, so a line break added by wrapping would
        // show up here.
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        QTest::keySequence(window_.get(), QKeySequence::Find);
        QTest::keyClicks(Find<QLineEdit>("findEdit"), needle);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        // An empty status means the search had nothing to report; the selection below shows that
        // it found the exact code.
        QCOMPARE(Find<QLabel>("findStatus")->text(), QString());
        QCOMPARE(memo->textCursor().selectedText(), needle);
    }

    void allSectionsListsEverySectionAgain() {
        Open();
        auto* chooser = Find<QComboBox>("sectionChooser");
        QCOMPARE(chooser->itemText(0), u"Все разделы"_s);
        QCOMPARE(chooser->currentIndex(), -1);
        const QStringList all = Rows();
        ChooseSection(u"Beta"_s);
        QCOMPARE(Rows(), QStringList{u"Beta game.txt"_s});
        ChooseSection(u"Все разделы"_s);
        QCOMPARE(Rows(), all);
        // The catalogue behind the list has to agree with the rows shown, both in number and in
        // order: path 3 belongs to the fourth row, "Beta/Beta game.txt".
        QCOMPARE(window_->Entries().EntryCount(), all.size());
        QCOMPARE(varmelik::test_support::WithSlashes(
                     QString::fromStdString(window_->Entries().EntryPaths()[3])),
                 u"Beta/Beta game.txt"_s);
        // A search within every section, and the chooser filled only once.
        QTest::keyClicks(Find<QLineEdit>("searchBox"), u"abc"_s);
        QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_Return);
        QCOMPARE(Rows(), (QStringList{u"abc game.txt"_s, u"Another abc.txt"_s}));
        // Still "Все разделы" and three folders after several rebuilds; filling the chooser again
        // each time would have added to them.
        QCOMPARE(chooser->count(), 4);
    }

    void windowOpensAsDesignedAndGrowsWithTheUser() {
        MainWindow& window = Open();
        // Brings the window to its preferred size, so that the comparison starts from the design
        // and not from a size left over from elsewhere.
        window.adjustSize();
        QCOMPARE(window.centralWidget()->size(), MainWindow::kDesignedClient);
        // Where each control is in the client area, whichever pane holds it.
        const auto geometry = [this, &window](const char* name) {
            // Controls may sit inside panes with coordinates of their own; mapTo() turns their
            // corner into the central widget's, so the rectangles can be compared with each other.
            const QWidget* control = Find<QWidget>(name);
            return QRect(control->mapTo(window.centralWidget(), QPoint(0, 0)), control->size());
        };
        QCOMPARE(geometry("gameList"), QRect(0, 64, 281, 523));
        QCOMPARE(geometry("textView"), QRect(288, 0, 561, 587));
        const QList<const char*> fixed = {"searchLabel", "sectionLabel", "sectionChooser",
                                          "searchBox",   "searchButton", "clearButton"};
        QList<QRect> before;
        for (const char* name : fixed) {
            before << geometry(name);
        }
        // No upper limit may be set on the window's size, or the user could not enlarge it.
        QVERIFY(window.maximumWidth() > 4000 && window.maximumHeight() > 4000);

        window.resize(window.size() + QSize(300, 200));
        QTRY_COMPARE(window.centralWidget()->size(), MainWindow::kDesignedClient + QSize(300, 200));
        // Of 300 more pixels in width the list gets 100, from 281 to 381, and the text 200, from
        // 561 to 761; the 7 pixels between them stay. Both get the full 200 in height.
        QCOMPARE(geometry("gameList"), QRect(0, 64, 381, 723));
        QCOMPARE(geometry("textView"), QRect(388, 0, 761, 787));
        // The controls above the list and the buttons must not move or stretch when the window
        // grows.
        for (int i = 0; i < fixed.size(); ++i) {
            QCOMPARE(geometry(fixed[i]), before[i]);
        }
        QTest::keySequence(&window, QKeySequence::Find);
        // The find bar has to lie within the text view, near its lower edge: the view is 787
        // pixels high by now.
        QVERIFY(geometry("textView").contains(geometry("findBar")));
        QVERIFY(geometry("findBar").bottom() > 760);
    }

    void wholeNamesReachTooltipAndScreenReader() {
        const QString longName =
            u"Shin Koihime Musou - Otome Ryouran ☆ Sangokushi Engi (Limited Edition, v1.02).txt"_s;
        Entry("Beta", longName, "text");
        Open();
        // One section listed: rows carry no section.
        ChooseSection(QStringLiteral("Beta"));
        auto* list = Find<QListView>("gameList");
        const int row = static_cast<int>(Rows().indexOf(longName));
        const auto tooltipAt = [list](int at) {
            const QRect rect = list->visualRect(list->model()->index(at, 0));
            // Sends the event that a resting mouse would cause, to the viewport that receives it,
            // so the test waits for no hover delay and moves no pointer.
            QHelpEvent help(QEvent::ToolTip, rect.center(),
                            list->viewport()->mapToGlobal(rect.center()));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltipAt(row), longName);
        QToolTip::hideText();
        // hideText() does not hide the tooltip at once. Without this wait the next call could
        // still see the long name and take it for the tooltip of row 0.
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(tooltipAt(0), QString());  // a name that fits needs none

        QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
        QVERIFY(listAccess != nullptr);
        bool found = false;
        for (int i = 0; i < listAccess->childCount(); ++i) {
            // The name given to a screen reader has to be whole even where the row has no room to
            // draw it.
            found = found || listAccess->child(i)->text(QAccessible::Name) == longName;
        }
        QVERIFY(found);
    }

    void sectionFollowsEachNameWhileSeveralAreListed() {
        // The pixels drawn right of a row's name.
        const auto inkAfterName = [this](int row) {
            auto* list = Find<QListView>("gameList");
            const QModelIndex index = list->model()->index(row, 0);
            // Takes just the row's own rectangle, so positions in the picture count from the row's
            // left edge.
            const QImage shot = list->viewport()->grab(list->visualRect(index)).toImage();
            // The width of the name in the list's font and 8 pixels more, so that the name's own
            // last pixels are not counted as ink.
            const int nameEnd = list->fontMetrics().horizontalAdvance(index.data().toString()) + 8;
            // The upper right corner stands for the background; it has to be free of text, and the
            // row must not be selected with a shaded colour.
            const QRgb background = shot.pixel(shot.width() - 1, 0);
            int ink = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = nameEnd; x < shot.width(); ++x) {
                    ink += shot.pixel(x, y) != background ? 1 : 0;
                }
            }
            return ink;
        };
        // What a screen reader says of the row named `name`. Asked once per window: without a
        // screen reader running, the accessible rows are not renewed when the list is rebuilt.
        const auto describe = [this](const QString& name) {
            QAccessibleInterface* listAccess =
                QAccessible::queryAccessibleInterface(Find<QListView>("gameList"));
            for (int i = 0; listAccess != nullptr && i < listAccess->childCount(); ++i) {
                if (listAccess->child(i)->text(QAccessible::Name) == name) {
                    return listAccess->child(i)->text(QAccessible::Description);
                }
            }
            // Can equal none of the expected descriptions, so a missing row fails the comparison
            // and names itself in the report.
            return u"(no row %1)"_s.arg(name);
        };

        Open();
        const auto zork = static_cast<int>(Rows().indexOf(u"Zork.txt"_s));
        const QModelIndex index = Find<QListView>("gameList")->model()->index(zork, 0);
        QCOMPARE(index.data().toString(), u"Zork.txt"_s);
        // The section reaches the user in three ways, each checked here: the tooltip, the screen
        // reader's description, and the text drawn after the name. The row's own text stays the
        // bare file name, which Rows() and the search tests rely on.
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), u"Alpha / Zork.txt"_s);
        QCOMPARE(describe(u"Zork.txt"_s), u"Alpha / Zork.txt"_s);
        QVERIFY(inkAfterName(zork) > 0);

        // A second window replaces the first, since describe() may be used once for each. The
        // index above belongs to the first window's model and must not be used from here on.
        Open();
        ChooseSection(QStringLiteral("Beta"));
        QCOMPARE(Rows(), QStringList{u"Beta game.txt"_s});
        // With one section listed the model gives no tooltip at all, an invalid QVariant rather
        // than an empty string; the description is then empty and nothing is drawn after the name.
        QCOMPARE(Find<QListView>("gameList")->model()->index(0, 0).data(Qt::ToolTipRole),
                 QVariant());
        QCOMPARE(describe(u"Beta game.txt"_s), QString());
        QCOMPARE(inkAfterName(0), 0);
    }

    void siteMenuHandsTheProductPageToTheDesktop() {
        UrlCatcher catcher;
        const QUrl expected(QString::fromUtf8(varmelik::kProductUrl));
        // Takes over the address's scheme for the whole process, so that the test starts no
        // browser. It has to be in place before the menu item is triggered.
        QDesktopServices::setUrlHandler(expected.scheme(), &catcher, "open");
        Open();
        Find<QAction>("productPageAction")->trigger();
        // Taken back before the comparison, because a failing QCOMPARE returns at once and the
        // handler would then point to a catcher that no longer exists.
        QDesktopServices::unsetUrlHandler(expected.scheme());
        QCOMPARE(catcher.urls, QList<QUrl>{expected});
    }

    void minimiseMenuMinimisesTheWindow() {
        MainWindow& window = Open();
        Find<QAction>("minimizeAction")->trigger();
        // The window system may report the new state later, so it is waited for.
        QTRY_VERIFY(window.isMinimized());
    }

    void programExitStatus_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("report");
        // Each row names what the played user does, whether the folder "files" exists, the exit
        // status and the exact output. Both ways of leaving the program have to end with status 0.
        QTest::newRow("exit menu") << "exit-menu" << true << 0 << "shown 1";
        QTest::newRow("close box") << "close" << true << 0 << "shown 1";
        // Each is made when first opened, and the same window opens again.
        QTest::newRow("information windows")
            << "information-windows" << true << 0
            << u"shown 1\nwindows before 0\n"
               "NoticeDialog Внимание! made\nNoticeDialog Внимание! kept\n"
               "HistoryDialog История версий made\nHistoryDialog История версий kept\n"
               "AboutDialog О программе... made\nAboutDialog О программе... kept\n"
               "CreditsDialog Благодарности made\nCreditsDialog Благодарности kept"_s;
        // Without its database the program has to say so in a box, show no window and return 1.
        // The report is the box's text, its title and the number of windows on screen at that
        // moment.
        QTest::newRow("missing database")
            << "missing-root" << false << 1
            << "Невозможно открыть папку files|Varmelik Cheats|shown 0";
    }

    // The real start-up runs in a child process, so its exit status is what a shell sees.
    void programExitStatus() {
        QFETCH(QString, scenario);
        QFETCH(bool, withDatabase);
        QFETCH(int, status);
        QFETCH(QString, report);
        QTemporaryDir work;
        if (withDatabase) {
            // The program looks for "files" in its working folder; one empty section is enough for
            // it to start.
            QVERIFY(QDir(work.path()).mkpath(QStringLiteral("files/Section")));
        }
        QProcess child;
        child.setWorkingDirectory(work.path());
        // Starts this same test program again; the first argument makes main() call RunProgram()
        // in place of the tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--run-program"), scenario});
        // A child that hangs, for instance in a box nobody answers, fails the test after 30
        // seconds.
        QVERIFY(child.waitForFinished(30000));
        // Checked before the status, because the exit code means nothing when the child has
        // crashed.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), status);
        // Lines end in CR LF on Windows.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r').trimmed(), report);
    }
};

namespace {

// Opens the four information windows from the main window's menu, twice each, closing each
// as soon as it is up; prints how many information windows existed before, then each window
// opened and whether it was made for this opening or kept from the last.
void OpenEachInformationWindowTwice(const MainWindow& main, QTextStream& out) {
    // Counts dialogs whether visible or not, so a result of 0 shows that none was made ahead of
    // its first opening.
    qsizetype before = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        before += qobject_cast<QDialog*>(widget) != nullptr;
    }
    out << "windows before " << before << Qt::endl;
    QWidget* last = nullptr;
    // The two openings of a window have to stand next to each other, because only the last one
    // opened is remembered for comparison.
    for (const char* item : {"noticeAction", "noticeAction", "historyAction", "historyAction",
                             "aboutAction", "aboutAction", "creditsAction", "creditsAction"}) {
        QWidget* opened = nullptr;
        // trigger() does not return while the window is open, so the closing is queued beforehand
        // and runs inside the window's own event loop. Queued after trigger(), it would never get
        // its turn.
        QTimer::singleShot(0, [&opened] {
            opened = QApplication::activeModalWidget();
            if (opened != nullptr) {
                opened->close();
            }
        });
        main.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        if (opened == nullptr) {
            out << item << " opened nothing" << Qt::endl;
            continue;
        }
        // The window is read after it was closed, which works because closing hides these windows
        // without destroying them. The same pointer as last time means "kept", another one "made".
        out << opened->objectName() << ' ' << opened->windowTitle() << ' '
            << (opened == last ? "kept" : "made") << Qt::endl;
        last = opened;
    }
}

// The child side of programExitStatus: the program as main() runs it, with a timer playing the
// user. Prints what it saw on standard output.
int RunProgram(QApplication& app, const QString& scenario) {
    // The window is left in this run's settings, not in the next one's.
    const varmelik::test_support::OwnSettings settings;
    // Queued before the program starts and run once its event loop turns, by which time the main
    // window exists. In "missing-root" that loop is the message box's.
    QTimer::singleShot(0, [scenario] {
        QTextStream out(stdout);
        QWidget* modal = QApplication::activeModalWidget();
        if (scenario == QLatin1String("missing-root")) {
            return;  // the message box's own loop is running; see below
        }
        Q_UNUSED(modal);
        // The main window is made inside RunVarmelikCheats(), which hands out no pointer to it, so
        // it is looked for among the top-level windows.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(widget)) {
                out << "shown " << (main->isVisible() ? 1 : 0) << Qt::endl;
                if (scenario == QLatin1String("information-windows")) {
                    OpenEachInformationWindowTwice(*main, out);
                }
                // The information windows scenario ends by closing the main window too; either way
                // the program's event loop ends and its status is returned.
                if (scenario == QLatin1String("exit-menu")) {
                    main->findChild<QAction*>(QStringLiteral("exitAction"))->trigger();
                } else {
                    main->close();
                }
            }
        }
    });
    // Set before the program starts, because the box comes up during the start-up, before there is
    // a main window to look for.
    if (scenario == QLatin1String("missing-root")) {
        varmelik::SetNextBoxAnswer([](const QMessageBox& box) {
            QTextStream(stdout) << box.text() << '|' << box.windowTitle() << "|shown "
                                << varmelik::test_support::VisibleTopLevels() << Qt::endl;
        });
    }
    // The texts expected are the Russian ones, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Russian));
    // The value returned goes through main() and becomes the exit status that the parent compares.
    return varmelik::RunVarmelikCheats(app);
}

}  // namespace

int main(int argc, char** argv) {
    // Made before the choice below, because both the tests and the child's run need it, and
    // destroyed after the test object, which may still hold a window.
    QApplication app(argc, argv);
    // Exactly two arguments, so QtTest's own options, such as a test's name, still reach qExec()
    // below.
    if (argc == 3 && QByteArray(argv[1]) == "--run-program") {
        return RunProgram(app, QString::fromLocal8Bit(argv[2]));
    }
    MainWindowTest test;
    // qExec() returns the number of failed tests, so the exit status is 0 when none has failed.
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
