/*
 * Drives the real main window through key presses, mouse wheel events and widget lookups, then
 * compares focus, selections, scroll positions, highlights and texts with what a user should get.
 * Before each test a section with two small entries is laid out and a window opened on it;
 * afterwards the window is destroyed before the leftovers are counted. Tests find widgets by
 * object name, so those names are part of what is tested. Expected texts are Russian, which holds
 * because the application is prepared for that language once at the start and put back after the
 * test that changes it. A small helper class answers many one-letter phrase searches quickly, so
 * that the find bar can be compared with the phrase search over a large set of letters.
 */
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "Startup.h"
#include "gui_support.h"
#include "phrase_match.h"
#include "text_encoding.h"

// Which of many texts the search in every text finds a phrase in, each text alone: in groups of
// texts, one per line, first, as most groups hold nothing.
class Holding {
public:
    // Keeps a reference to the texts and joins copies of them into groups. The caller's vector
    // must outlive this object and stay unchanged, or the groups no longer match the texts they
    // stand for.
    explicit Holding(const std::vector<std::string>& texts) : texts_(texts) {
        // With 130 texts the groups take indexes 0 to 63, 64 to 127 and 128 to 129; the min keeps
        // the last group from reading past the end. No texts give no groups.
        for (size_t first = 0; first < texts.size(); first += kGroup) {
            std::string group;
            for (size_t i = first; i < std::min(texts.size(), first + kGroup); ++i) {
                // The line break keeps neighbouring texts apart, so the end of one and the start
                // of the next do not join into a match.
                group += texts[i] + '\n';
            }
            groups_.push_back(std::move(group));
        }
    }

    // Returns one flag per text, in the order of the texts. Flags start as false, so a group
    // without the phrase is finished after a single search.
    std::vector<bool> Of(const varmelik::text_search::Phrase& phrase) const {
        std::vector<bool> holds(texts_.size());
        for (size_t g = 0; g < groups_.size(); ++g) {
            // A hit in the group says only that some text in it may hold the phrase, so each of
            // its texts is then searched alone; the group's answer is never the result itself.
            if (!phrase.HoldsIn(groups_[g])) {
                continue;
            }
            // Group g covers the same indexes the constructor gave it: for g = 2 and 130 texts, i
            // runs from 128 to 129.
            for (size_t i = g * kGroup; i < std::min(texts_.size(), (g + 1) * kGroup); ++i) {
                holds[i] = phrase.HoldsIn(texts_[i]);
            }
        }
        return holds;
    }

private:
    // Used both to build the groups and to turn a group number back into text indexes, so the two
    // loops must share this one value.
    static constexpr size_t kGroup = 64;
    const std::vector<std::string>& texts_;
    std::vector<std::string> groups_;
};

// Reading comfort and keyboard flow of the main window.
class ComfortTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    QPlainTextEdit* Memo() const { return Find<QPlainTextEdit>("textView"); }
    QListView* List() const { return Find<QListView>("gameList"); }
    QLineEdit* Search() const { return Find<QLineEdit>("searchBox"); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // Shortcuts are delivered to the window that has the focus, as a user's keys are.
    void Press(const QKeySequence& key) { QTest::keySequence(window_.get(), key); }
    // Selects the first row and checks that its text has arrived. QCOMPARE returns from this
    // helper alone, so on a mismatch the calling test is marked failed but still runs on.
    void ShowFirstEntry() {
        List()->setCurrentIndex(List()->model()->index(0, 0));
        QCOMPARE(Memo()->toPlainText().left(5), QStringLiteral("Codes"));
    }
    // A document position that can be compared with an index into toPlainText(), as a line break
    // counts as one character in both.
    qsizetype SelectionStart() const { return Memo()->textCursor().selectionStart(); }

private slots:
    // Runs once before the first test. The Russian labels, statuses and accessible names expected
    // below depend on it.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    // Runs before every test and every data row. The entries are laid out before Open; the first
    // holds "kod" three times, once in capitals, and tests count on exactly these two entries.
    void init() {
        Prepare();
        Section(QStringLiteral("Games"));
        Entry(QStringLiteral("Games"), QStringLiteral("First.txt"),
              "Codes\r\nkod one\r\nnothing\r\nKOD two\r\nkod three\r\n");
        Entry(QStringLiteral("Games"), QStringLiteral("Second.txt"), "Codes again\r\n");
        Open();
        // Shortcuts reach the active window, so no key may be sent before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // The window goes first, so that a top-level widget still visible afterwards is one that
    // outlived it.
    void cleanup() {
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        Finish();
    }

    void everyMenuAndLabelHasAnAltLetterOfItsOwn_data() {
        QTest::addColumn<QLocale>("language");
        QTest::newRow("Russian") << QLocale(QLocale::Russian);
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    // Alt and a letter opens each menu and reaches each labelled control, in either language: one
    // letter each, none twice among the menu bar's titles and the labels, nor within one menu.
    // Items that are names (favourites, recent folders) and greyed ones have none.
    void everyMenuAndLabelHasAnAltLetterOfItsOwn() {
        QFETCH(QLocale, language);
        // A failed QVERIFY or QCOMPARE returns at once, so the language is restored by a guard and
        // not by a last line that might be skipped. Later tests expect Russian texts.
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);
        // The window from init was opened in Russian; opening again after the switch gives one in
        // the language under test.
        Open();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        ShowFirstEntry();  // the favourite item is there to choose
        // The one letter a text marks, upper case; none when it marks none or more than one.
        const auto letterOf = [](const QString& text) {
            QList<QChar> letters;
            // Stops one short of the end, as each step looks at the next character too; an
            // ampersand in last place marks nothing.
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == u'&') {
                    if (text[i + 1] != u'&') {
                        letters << text[i + 1].toUpper();
                    }
                    // Steps over the character after the ampersand, so that a doubled one is read
                    // as a pair. In "&&&F" the first two are a literal ampersand and the third
                    // marks F.
                    ++i;
                }
            }
            // A null QChar stands for no usable letter, and the callers test for it with isNull.
            return letters.size() == 1 ? letters.front() : QChar();
        };
        // As the keyboard gives it: QTest::keySequence knows only ASCII keys.
        const auto pressAlt = [this](QChar letter) {
            // Qt's key code for such a letter equals the Unicode value of its upper-case form,
            // which is why letterOf has to return upper case. The text sent along is lower case,
            // as typed without Shift.
            QTest::sendKeyEvent(QTest::Click, window_.get(), Qt::Key(letter.unicode()),
                                QString(letter.toLower()), Qt::AltModifier);
        };
        QList<QChar> windowLetters;
        for (QAction* title : window_->menuBar()->actions()) {
            windowLetters << letterOf(title->text());
            QVERIFY2(!windowLetters.back().isNull(), qPrintable(title->text()));
            QList<QChar> itemLetters;
            QList<QMenu*> menus{title->menu()};
            // The list grows while it is walked, as submenus are appended below, so it is gone
            // through by index and its size is read anew each time. Index 0 is the title's own
            // menu.
            for (qsizetype m = 0; m < menus.size(); ++m) {
                emit menus[m]->aboutToShow();  // the menus filled as they open
                for (QAction* item : menus[m]->actions()) {
                    // A submenu is queued before the check for greyed items; the item that opens
                    // it still needs a letter of its own in the parent menu.
                    if (item->menu() != nullptr) {
                        menus << item->menu();
                    }
                    if (item->isSeparator() || !item->isEnabled()) {
                        continue;
                    }
                    itemLetters << letterOf(item->text());
                    QVERIFY2(!itemLetters.back().isNull(), qPrintable(item->text()));
                }
                if (m == 0) {
                    // A set drops repeats, so a smaller set means a shared letter: О, С, О gives a
                    // list of three but a set of two.
                    const QSet<QChar> distinct(itemLetters.cbegin(), itemLetters.cend());
                    QVERIFY2(distinct.size() == itemLetters.size(), qPrintable(title->text()));
                    itemLetters.clear();  // a submenu's letters are its own
                }
            }
            // Opened by its letter.
            pressAlt(windowLetters.back());
            // The popup may appear a little after the key event, so both this check and the one
            // for its closing wait. The next title is tried once no popup is left to take its
            // keys.
            QTRY_COMPARE(QApplication::activePopupWidget(), title->menu());
            title->menu()->close();
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
        auto* findBar = Find<QWidget>("findBar");
        // The bar must be open before its label's letter is tried below.
        Press(QKeySequence::Find);
        QVERIFY(findBar->isVisible());
        // Focus starts on the list, away from the fields the letters should lead to, so arriving
        // at a buddy shows that the letter moved it.
        List()->setFocus();
        for (const char* name : {"sectionLabel", "searchLabel", "findLabel"}) {
            const auto* label = Find<QLabel>(name);
            windowLetters << letterOf(label->text());
            QVERIFY2(!windowLetters.back().isNull(), qPrintable(label->text()));
            pressAlt(windowLetters.back());
            QCOMPARE(Focused(), label->buddy());
        }
        // By now the list holds the menu titles and the three labels together, as they all compete
        // for Alt within one window.
        const QSet<QChar> distinct(windowLetters.cbegin(), windowLetters.cend());
        QCOMPARE(distinct.size(), windowLetters.size());
    }

    void findBarGoesToNextAndPreviousMatchAndWrapsAround() {
        ShowFirstEntry();
        Press(QKeySequence::Find);
        QVERIFY(Find<QWidget>("findBar")->isVisible());
        QCOMPARE(Focused(), Find<QLineEdit>("findEdit"));
        QTest::keyClicks(Focused(), QStringLiteral("kod"));
        // The expected positions come from the text itself. With each line ending counted as one
        // character they are 6, 22 and 30; this indexOf respects case, so each phrase names one
        // line.
        const auto one = Memo()->toPlainText().indexOf(QStringLiteral("kod one"));
        const auto two = Memo()->toPlainText().indexOf(QStringLiteral("KOD two"));
        const auto three = Memo()->toPlainText().indexOf(QStringLiteral("kod three"));

        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(SelectionStart(), one);
        Press(QKeySequence(Qt::Key_F3));
        QCOMPARE(SelectionStart(), two);  // letter case is ignored in the text
        Press(QKeySequence(Qt::Key_F3));
        QCOMPARE(SelectionStart(), three);
        Press(QKeySequence(Qt::Key_F3));
        QCOMPARE(SelectionStart(), one);  // wrapped to the top
        Press(QKeySequence(Qt::SHIFT | Qt::Key_F3));
        QCOMPARE(SelectionStart(), three);  // and back to the bottom
        // Shift+Enter in the field steps backwards like Shift+F3: from the third match to the
        // second.
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(SelectionStart(), two);
        // All matches are highlighted at once, not just the selected one, and an empty status
        // means the term was found.
        QCOMPARE(Memo()->extraSelections().size(), 3);
        QCOMPARE(Find<QLabel>("findStatus")->text(), QString());

        // A term without matches must also remove the three highlights left by the previous one.
        Find<QLineEdit>("findEdit")->setText(QStringLiteral("absent"));
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        QCOMPARE(Find<QLabel>("findStatus")->text(), QStringLiteral("не найдено"));
        QCOMPARE(Memo()->extraSelections().size(), 0);
    }

    // ё and е are one letter to the bar, of either case, as to the search in every text.
    void findBarReadsYoAsYe_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("marked");  // every match in order; the first is selected
        // The term occurs four times in mixed spellings, while "ещё" shares the letter ё but is no
        // match.
        QTest::newRow("е finds Ё, ё and е")
            << QStringLiteral("Коды\nЁжик в тумане\nещё ёжик и ЕЖИК, ежик\n")
            << QStringLiteral("ежик")
            << QStringList{QStringLiteral("Ёжик"), QStringLiteral("ёжик"), QStringLiteral("ЕЖИК"),
                           QStringLiteral("ежик")};
        QTest::newRow("ё finds Е") << QStringLiteral("Еж и ёлка\n") << QStringLiteral("ёж")
                                   << QStringList{QStringLiteral("Еж")};
        QTest::newRow("Ё in the middle of a term")
            << QStringLiteral("жёлтый, ЖЕЛТЫЙ\n") << QStringLiteral("жЁлтый")
            << QStringList{QStringLiteral("жёлтый"), QStringLiteral("ЖЕЛТЫЙ")};
        // The plus sign and the bracket would have special meaning in a regular expression. Taken
        // literally, they match the second line and not "ЕЖ11".
        QTest::newRow("the rest of the term taken as it is")
            << QStringLiteral("ЕЖ11 (x2)\nЁЖ+1 (x2)\n") << QStringLiteral("еж+1 (x")
            << QStringList{QStringLiteral("ЁЖ+1 (x")};
        // The folding joins ё and е alone; э and и stay different letters.
        QTest::newRow("no other letter")
            << QStringLiteral("ежик, эжик, ижик\n") << QStringLiteral("ёжик")
            << QStringList{QStringLiteral("ежик")};
    }

    void findBarReadsYoAsYe() {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(QStringList, marked);
        // The text is put straight into the view, so the rows need no entries of their own.
        Memo()->setPlainText(text);
        Press(QKeySequence::Find);
        Find<QLineEdit>("findEdit")->setText(term);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        QCOMPARE(Find<QLabel>("findStatus")->text(), QString());
        QCOMPARE(Memo()->textCursor().selectedText(), marked.first());
        QStringList highlighted;
        for (const QTextEdit::ExtraSelection& selection : Memo()->extraSelections()) {
            highlighted << selection.cursor.selectedText();
        }
        // Comparing whole lists checks the number, the order and the original spelling of the
        // matches together.
        QCOMPARE(highlighted, marked);
    }

    // Every letter that has another case in Unicode, and every character of Windows-1251, typed
    // into the bar over a line holding all of them: the bar marks what the search in every text
    // finds in each of them alone, as UTF-8 and (where it can be written so) as Windows-1251.
    void findBarAndTheSearchInEveryTextAgreeOnEveryLetter() {
        std::set<char32_t> letters;
        // Starts at the space, leaving out control characters, and skips the surrogate range,
        // whose values are not characters by themselves.
        for (char32_t cp = 0x20; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                continue;
            }
            // All four mappings are asked, since they can differ, and both ends are kept. The
            // Kelvin sign folds to k, yet the upper case of k is the ordinary K, so the sign is
            // reached only from its own side.
            for (const char32_t other : {QChar::toCaseFolded(cp), QChar::toLower(cp),
                                         QChar::toUpper(cp), QChar::toTitleCase(cp)}) {
                if (other != cp) {
                    letters.insert({cp, other});
                }
            }
        }
        std::map<char32_t, char> in1251;
        // Adds characters that have no case, such as digits and punctuation, and records the byte
        // that writes each one in Windows-1251.
        for (int byte = 0x20; byte < 0x100; ++byte) {
            const char32_t cp = varmelik::DecodeCp1251(static_cast<unsigned char>(byte));
            letters.insert(cp);
            in1251.emplace(cp, static_cast<char>(byte));
        }
        const auto shown = [](char32_t cp) { return QString::fromUcs4(&cp, 1); };
        QString line;
        std::vector<std::string> utf8;
        std::vector<std::string> cp1251;  // empty where Windows-1251 cannot write the letter
        // A std::set is walked in ascending order each time, so the i-th letter, utf8[i],
        // cp1251[i] and the i-th place in the line belong together. The loops below rely on this.
        for (const char32_t letter : letters) {
            // The tab separates the letters and is not one of them, as both scans start at 0x20.
            // Letters beyond 0xFFFF take two QChars here.
            line += shown(letter) + u'\t';
            utf8.push_back(shown(letter).toStdString());
            const auto byte = in1251.find(letter);
            cp1251.push_back(byte == in1251.end() ? std::string() : std::string(1, byte->second));
        }
        Memo()->setPlainText(line);
        Press(QKeySequence::Find);
        QLineEdit* edit = Find<QLineEdit>("findEdit");
        // Made after both vectors are complete, since Holding keeps references to them.
        const Holding holdingUtf8(utf8);
        const Holding holding1251(cp1251);
        for (const char32_t letter : letters) {
            const varmelik::text_search::Phrase search(shown(letter).toStdString());
            const std::vector<bool> asUtf8 = holdingUtf8.Of(search);
            const std::vector<bool> as1251 = holding1251.Of(search);
            QStringList found;
            size_t i = 0;
            for (const char32_t text : letters) {
                // The letter я is one byte in Windows-1251 and two in UTF-8, and both forms must
                // give the same answer. A Greek α has no byte there, so its empty entry is not
                // compared.
                if (!cp1251[i].empty() && as1251[i] != asUtf8[i]) {
                    QFAIL(qPrintable(QStringLiteral("%1 in %2 read as Windows-1251")
                                         .arg(shown(letter), shown(text))));
                }
                // The index moves on here, after the comparison above has used it, so it must
                // advance exactly once per letter.
                if (asUtf8[i++]) {
                    found << shown(text);
                }
            }
            edit->setText(shown(letter));
            QTest::keyClick(edit, Qt::Key_Return);
            QStringList marked;
            for (const QTextEdit::ExtraSelection& selection : Memo()->extraSelections()) {
                marked << selection.cursor.selectedText();
            }
            // Both lists follow ascending code points, one through the set and one through the
            // line built from it, so they can be compared without sorting.
            QCOMPARE(marked, found);
        }
    }

    void findBarNeverCoversTheMatch_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("match on the last line") << 400;
        QTest::newRow("match just below the first screen") << 60;
    }

    void findBarNeverCoversTheMatch() {
        QFETCH(int, lines);
        QString text;
        for (int i = 0; i < lines; ++i) {
            text += QStringLiteral("line %1\n").arg(i);
        }
        // The target has no line break after it, which makes it the very last line of the
        // document.
        Memo()->setPlainText(text + QStringLiteral("target"));
        Press(QKeySequence::Find);
        QTest::keyClicks(Focused(), QStringLiteral("target"));
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(Memo()->textCursor().selectedText(), QStringLiteral("target"));

        QTextCursor start = Memo()->textCursor();
        // Moves a copy of the cursor to the start of the match without a selection, so the view's
        // own selection stays. The two cursor rectangles united then enclose the match.
        start.setPosition(start.selectionStart());
        const QRect match = Memo()->cursorRect(start).united(Memo()->cursorRect());
        // The viewport and the bar each have their own coordinates, so both rectangles are mapped
        // to the window before they are compared.
        const QRect shown(Memo()->viewport()->mapTo(window_.get(), match.topLeft()), match.size());
        const QWidget* bar = Find<QWidget>("findBar");
        const QRect covered(bar->mapTo(window_.get(), QPoint(0, 0)), bar->size());
        // Not being under the bar is not enough: a match scrolled out of view would pass that
        // check, so it must also lie wholly inside the viewport.
        QVERIFY(Memo()->viewport()->rect().contains(match));
        QVERIFY2(!shown.intersects(covered), "the find bar covers the match");

        // Closed, the bar gives its strip back to the text.
        QTest::keyClick(Focused(), Qt::Key_Escape);
        // The two heights are equal only when no margin is kept back for the bar.
        QCOMPARE(Memo()->viewport()->height(), Memo()->contentsRect().height());
    }

    // One Escape undoes one thing: the first closes the bar and leaves the search and its single
    // row alone, the second empties the search and brings both rows back.
    void escClosesTheFindBarBeforeItClearsTheSearch() {
        QTest::keyClicks(Search(), QStringLiteral("First"));
        QTest::keyClick(Search(), Qt::Key_Return);
        QCOMPARE(List()->model()->rowCount(), 1);

        Press(QKeySequence::Find);
        QTest::keyClicks(Focused(), QStringLiteral("kod"));
        QTest::keyClick(Focused(), Qt::Key_Return);  // Enter in the bar is not a game search
        QCOMPARE(List()->model()->rowCount(), 1);
        QTest::keyClick(Focused(), Qt::Key_Escape);
        QVERIFY(!Find<QWidget>("findBar")->isVisible());
        QCOMPARE(Search()->text(), QStringLiteral("First"));
        QCOMPARE(List()->model()->rowCount(), 1);

        QTest::keyClick(Focused(), Qt::Key_Escape);
        QCOMPARE(Search()->text(), QString());
        QCOMPARE(List()->model()->rowCount(), 2);
    }

    void searchShortcutsSelectTheSearchText_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::newRow("Ctrl+K") << QKeySequence(Qt::CTRL | Qt::Key_K);
    }

    void searchShortcutsSelectTheSearchText() {
        QFETCH(QKeySequence, key);
        Search()->setText(QStringLiteral("Sec"));
        // Focus is moved away first, so that the shortcut has to bring it back. With the old text
        // selected, typing replaces it.
        Memo()->setFocus();
        Press(key);
        QCOMPARE(Focused(), Search());
        QCOMPARE(Search()->selectedText(), QStringLiteral("Sec"));
    }

    // Covers the way from search box to list to text by keyboard alone. The search must leave both
    // entries listed, as End is expected to reach the second and Home the first.
    void downFromTheSearchBoxEntersTheListAndTabReachesTheText() {
        Search()->setFocus();
        QTest::keyClicks(Search(), QStringLiteral("t"));
        QTest::keyClick(Search(), Qt::Key_Return);
        QTest::keyClick(Search(), Qt::Key_Down);
        QCOMPARE(Focused(), List());
        QCOMPARE(Memo()->toPlainText().left(5), QStringLiteral("Codes"));
        QTest::keyClick(List(), Qt::Key_End);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("Codes again"));
        QTest::keyClick(List(), Qt::Key_Home);
        // The entry was written with CR LF endings, while the view gives a single line feed:
        // "Codes", the break and "ko" make eight characters.
        QCOMPARE(Memo()->toPlainText().left(8), QStringLiteral("Codes\nko"));
        QTest::keyClick(List(), Qt::Key_Tab);
        QCOMPARE(Focused(), Memo());

        // Nothing listed: Down stays in the search box.
        Search()->setFocus();
        Search()->setText(QStringLiteral("zzz"));
        QTest::keyClick(Search(), Qt::Key_Return);
        QTest::keyClick(Search(), Qt::Key_Down);
        QCOMPARE(Focused(), Search());
    }

    // Round the window from the list: the text beside it, the search, the section chooser, then
    // the find bar while it is open.
    void tabGoesRoundTheWindowAsDesigned() {
        // Presses Tab from the list until focus is back there, collecting object names on the way.
        // The key is sent before the test, as focus starts on the list; the limit of 20 ends the
        // loop should Tab never return.
        const auto round = [this] {
            QStringList reached;
            List()->setFocus();
            do {
                QTest::keyClick(Focused(), Qt::Key_Tab);
                reached << Focused()->objectName();
            } while (Focused() != List() && reached.size() < 20);
            return reached.join(u' ');
        };
        QCOMPARE(
            round(),
            QStringLiteral("textView searchBox searchButton clearButton sectionChooser gameList"));
        // Opening the bar adds its two stops just before the list and leaves the rest of the order
        // as it was.
        Press(QKeySequence::Find);
        QCOMPARE(round(),
                 QStringLiteral("textView searchBox searchButton clearButton sectionChooser "
                                "findEdit findEverywhere gameList"));
    }

    void textViewKeysCopyAndScroll() {
        // The text must be longer than one page, or the scroll bar would have no range and the
        // paging checks would prove nothing.
        QString longText;
        for (int i = 0; i < 400; ++i) {
            longText += QStringLiteral("line %1\n").arg(i);
        }
        Memo()->setPlainText(longText);
        Memo()->setFocus();
        QScrollBar* bar = Memo()->verticalScrollBar();
        QTest::keyClick(Memo(), Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(Memo(), Qt::Key_PageUp);
        QVERIFY(bar->value() < bar->maximum());
        QTest::keyClick(Memo(), Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(Memo(), Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);

        QTest::keySequence(Memo(), QKeySequence::SelectAll);
        QTest::keySequence(Memo(), QKeySequence::Copy);
        // The copy must match in full, including the line break after the last line.
        QCOMPARE(QGuiApplication::clipboard()->text(), longText);
        QVERIFY(Memo()->isReadOnly());
    }

    void zoomChangesOnlyThisRun() {
        // The starting size is measured and not assumed, as it depends on the system's font.
        const qreal base = Memo()->font().pointSizeF();
        Press(QKeySequence::ZoomIn);
        Press(QKeySequence::ZoomIn);
        QVERIFY(Memo()->font().pointSizeF() > base);
        Press(QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(Memo()->font().pointSizeF(), base);
        Press(QKeySequence::ZoomOut);
        QVERIFY(Memo()->font().pointSizeF() < base);
        // Back to the starting size, so that the growth checked at the end can come from the wheel
        // alone.
        Press(QKeySequence(Qt::CTRL | Qt::Key_0));

        // An angle delta of 120 is one notch away from the user. The event goes to the viewport,
        // where a scroll area receives its wheel events.
        QWheelEvent wheel(QPointF(10, 10), Memo()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Memo()->viewport(), &wheel);
        QVERIFY(Memo()->font().pointSizeF() > base);
    }

    void controlsCarryRussianNamesAndHints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("game list") << "gameList"
                                   << "Список игр";
        QTest::newRow("text view") << "textView"
                                   << "Текст чит-кодов";
        QTest::newRow("search button") << "searchButton"
                                       << "Искать";
        QTest::newRow("clear button") << "clearButton"
                                      << "Очистить поиск";
        QTest::newRow("section chooser") << "sectionChooser"
                                         << "Разделы";
        QTest::newRow("search box") << "searchBox"
                                    << "Поиск";
    }

    void controlsCarryRussianNamesAndHints() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        // Looked up as a plain QWidget because the rows name controls of different classes.
        auto* widget = window_->findChild<QWidget*>(control);
        // Asks Qt's accessibility layer, so the name compared is the one a screen reader is given.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void labelsLeadToTheirControlsAndHintsAreThere() {
        QCOMPARE(Find<QLabel>("sectionLabel")->buddy(), Find<QWidget>("sectionChooser"));
        QCOMPARE(Find<QLabel>("searchLabel")->buddy(), Find<QWidget>("searchBox"));
        // The hint has to mention letter case both in the empty field and in the tooltip, as the
        // placeholder disappears once something is typed.
        QVERIFY(Search()->placeholderText().contains(QStringLiteral("регистр")));
        QVERIFY(Search()->toolTip().contains(QStringLiteral("регистр")));
        QVERIFY(!Find<QPushButton>("searchButton")->toolTip().isEmpty());
        QVERIFY(!Find<QPushButton>("clearButton")->toolTip().isEmpty());
    }

    // The message is put in the list's accessible description, where assistive tools can read it.
    // Escape clears the search, and with both rows back the description must be empty again.
    void emptyResultSaysSoUntilTheNextRebuild() {
        QTest::keyClicks(Search(), QStringLiteral("zzz"));
        QTest::keyClick(Search(), Qt::Key_Return);
        QCOMPARE(List()->accessibleDescription(), QStringLiteral("Ничего не найдено"));
        QTest::keyClick(Search(), Qt::Key_Escape);
        QCOMPARE(List()->model()->rowCount(), 2);
        QCOMPARE(List()->accessibleDescription(), QString());
    }
};

// Supplies main with a QApplication and runs the private slots. As the Q_OBJECT class is defined
// in a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(ComfortTest)
#include "comfort_test.moc"
