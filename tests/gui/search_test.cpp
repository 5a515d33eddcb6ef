/*
 * Drives the real main window by key presses and clicks, checking how games are found by name and
 * by a phrase in their texts. Before each test, init() writes a small set of game files into a
 * fresh temporary folder and opens a window on it; cleanup() takes both down again. The tests
 * mostly go through SearchNames() and SearchTexts(), then compare Rows(), the offer buttons and
 * the status label with exact Russian strings. PathsMatchRows() guards the tie between what the
 * list shows and which file a row stands for. Tests that add files write them after the window has
 * opened, so they start with a name search that lists them.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "MainWindow.h"
#include "Startup.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::MainWindow;
using varmelik::test_support::WriteFile;

namespace {

// Every accessible object below `root`, as a screen reader walks the tree.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& seen) {
    // The root itself is recorded too, before its children, and is dereferenced at once, so it
    // must not be null. A child may come back null, hence the check in the loop.
    seen << root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            Walk(child, seen);
        }
    }
}

// The name must match in full, so callers pass the complete text with its count, not a part of it.
// An invisible object does not count as reachable, even with the right name and role.
bool ReachableByName(QWidget* window, const QString& name, QAccessible::Role role) {
    QList<QAccessibleInterface*> seen;
    Walk(QAccessible::queryAccessibleInterface(window), seen);
    for (QAccessibleInterface* item : seen) {
        if (item->text(QAccessible::Name) == name && item->role() == role &&
            !item->state().invisible) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Finding games past the letter case of their names, and by a phrase inside their texts.
class SearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_, so that if cleanup() is ever skipped the window is still destroyed
    // before the folder it has open.
    std::unique_ptr<MainWindow> window_;

    // A subfolder of the temporary directory; it first comes into being when Entry() calls mkpath
    // for a section below it.
    QString Root() const { return dir_->filePath(u"files"_s); }
    // Writes one game file, making its section folder if needed. A failed QVERIFY here records the
    // failure but returns from this helper only, so the calling test runs on.
    void Entry(const QString& section, const QString& name, const QByteArray& text) {
        QVERIFY(QDir(Root()).mkpath(section));
        WriteFile(Root() + u'/' + section + u'/' + name, text);
    }
    template <class T>
    T* Find(const char* name) const {
        return varmelik::test_support::Child<T>(window_.get(), name);
    }
    // Reads the names from the model in list order, so comparing the result with a list of names
    // checks the sorting as well as the content.
    QStringList Rows() const {
        QStringList rows;
        const QAbstractItemModel* model = Find<QListView>("gameList")->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            rows << model->index(i, 0).data().toString();
        }
        return rows;
    }
    // Row i and slot i of the path table name the same game.
    bool PathsMatchRows() const {
        const QStringList rows = Rows();
        // Comparing the sizes first keeps the index into EntryPaths() below within range.
        if (window_->Entries().EntryCount() != rows.size()) {
            return false;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const QString path =
                QString::fromStdString(window_->Entries().EntryPaths()[static_cast<size_t>(i)]);
            // The slash before the name matters: without it a row "Kart.txt" would pass for a path
            // ending in "Mario Kart.txt".
            if (!varmelik::test_support::WithSlashes(path).endsWith(u'/' + rows[i])) {
                return false;
            }
        }
        return true;
    }
    QLineEdit* Search() const { return Find<QLineEdit>("searchBox"); }
    // This is null while no window of the application is active, which is why init() waits for
    // activation before any test sends keys here.
    QWidget* Focused() const { return QApplication::focusWidget(); }
    void SearchNames(const QString& text) {
        // Focus is put in the box explicitly, because tests go on to press Tab and count the stops
        // from here.
        Search()->setFocus();
        Search()->setText(text);
        QTest::keyClick(Search(), Qt::Key_Return);
    }
    // Ctrl+Shift+F, the phrase, Enter; waits for the result.
    void SearchTexts(const QString& phrase) {
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        // The shortcut must turn on the search through all games by itself; otherwise Enter below
        // would not start the search this helper waits for. As in Entry(), a failure leaves only
        // the helper.
        QVERIFY(Find<QCheckBox>("findEverywhere")->isChecked());
        Find<QLineEdit>("findEdit")->setText(phrase);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        // The search ends through the event loop, so this keeps processing events until it is over
        // or the macro's timeout fails it.
        QTRY_VERIFY(!window_->TextSearchRunning());
    }
    QString Status() const { return Find<QLabel>("findStatus")->text(); }

private slots:
    // Runs once, before the first init(). The expected button and status texts are Russian, so the
    // language may not depend on the machine running the tests.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    // Qt Test calls this before each test function and again for each data row, so files added by
    // one row are gone in the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        Entry(u"NES (ENG)"_s, u"Super Mario Bros.txt"_s, "Level select: hold A\r\nWarp zone\r\n");
        Entry(u"NES (ENG)"_s, u"Mario Kart.txt"_s, "LEVEL SELECT\r\nnothing else\r\n");
        Entry(u"NES (ENG)"_s, u"Sonic.txt"_s, "level\r\nselect\r\n");  // across a line end
        // The length is given because a QByteArray made from a plain literal stops at the first
        // NUL. It is 5 for "Intro", 1 for the NUL and 12 for "level select", 18 in all.
        Entry(u"NES (ENG)"_s, u"Zelda.txt"_s, QByteArray("Intro\0level select", 18));
        // "Выбор уровня" in Windows-1251 and in UTF-8.
        Entry(u"PC (RUS)"_s, u"Марио.txt"_s, "\xC2\xFB\xE1\xEE\xF0 \xF3\xF0\xEE\xE2\xED\xFF\r\n");
        Entry(u"PC (RUS)"_s, u"Тетрис.txt"_s, "ВЫБОР УРОВНЯ: F1\n");
        // An empty text must be neither found nor counted as unreadable: the phrase tests compare
        // the whole status, which has no "не прочитано" part.
        Entry(u"PC (RUS)"_s, u"Пустая.txt"_s, "");
        window_ = std::make_unique<MainWindow>();
        // The files above have to be on disk by now, since this opening makes the first listing. A
        // result that tests false means success.
        QVERIFY(!window_->Open(Root()));
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        // The window goes first, while its files still exist. The check after it catches a dialog
        // or second window that a test left open.
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        dir_.reset();
    }

    void otherCaseIsOfferedWhenNothingMatches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("inEveryText");  // a phrase in every offered game's text
        // Lower-case "mario" is in no name as typed, but in two Latin names once case is ignored.
        // "Марио.txt" is Cyrillic and does not count.
        QTest::newRow("Latin") << u"mario"_s
                               << QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s}
                               << u"select"_s;
        QTest::newRow("Cyrillic") << u"тЕТРИС"_s << QStringList{u"Тетрис.txt"_s} << u"выбор"_s;
    }

    void otherCaseIsOfferedWhenNothingMatches() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        QFETCH(QString, inEveryText);
        auto* offer = Find<QPushButton>("caseOffer");
        SearchNames(typed);
        QCOMPARE(Rows(), QStringList());
        QVERIFY(offer->isVisible());
        // The number is that of the games the offer would list: 2 in the Latin row, 1 in the
        // Cyrillic one.
        const QString text = u"Искать без учёта регистра (%1)"_s.arg(offered.size());
        QCOMPARE(offer->text(), text);
        QVERIFY(ReachableByName(window_.get(), text, QAccessible::Button));

        // Tab from the search box, then Enter, lists them for this search only.
        QCOMPARE(Focused(), Search());
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), offer);
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(Rows(), offered);
        QVERIFY(PathsMatchRows());
        QVERIFY(!offer->isVisible());
        QCOMPARE(Search()->text(), typed);

        // A search in the texts looks through the games listed in either case.
        SearchTexts(inEveryText);
        // Had the phrase search gone back to the exact case of the typed name, it would have had
        // no games to look through and the list would be empty.
        QCOMPARE(Rows(), offered);

        // The next Enter matches the letter case again; a click takes the offer too.
        SearchNames(typed);
        QCOMPARE(Rows(), QStringList());
        QTest::mouseClick(offer, Qt::LeftButton);
        QCOMPARE(Rows(), offered);
    }

    void noOfferWhereTheOtherCaseFindsNothingEither() {
        SearchNames(u"Metroid"_s);
        QCOMPARE(Rows(), QStringList());
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());
        SearchNames(u"Mario"_s);  // found as typed: nothing to offer
        // "Mario Kart.txt" and "Super Mario Bros.txt" hold the word exactly as typed.
        QCOMPARE(Rows().size(), 2);
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());
    }

    void similarNamesAreOfferedWhenNoCaseFindsAny_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QStringList>("offered");
        // With case, hyphen and blanks left out, "super-mario" becomes "supermario", which is also
        // how "Super Mario Bros" begins.
        QTest::newRow("punctuation and blanks ignored, the words shown as typed")
            << u"super-mario"_s << u"Искать похожие: «super-mario» (1)"_s
            << QStringList{u"Super Mario Bros.txt"_s};
        // The keys ь, ф, к, ш, щ carry m, a, r, i, o on a Latin layout, so the text reads "mario".
        QTest::newRow("typed with the Russian layout on")
            << u"ьфкшщ"_s << u"Искать похожие: «mario» (2)"_s
            << QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s};
        QTest::newRow("in the other script")
            << u"tetris"_s << u"Искать похожие: «тетрис» (1)"_s << QStringList{u"Тетрис.txt"_s};
        // The last letter q stands where the name has a: one replaced letter. The button shows the
        // corrected word with the capital of the name.
        QTest::newRow("one typo, the word shown corrected")
            << u"Zeldq"_s << u"Искать похожие: «Zelda» (1)"_s << QStringList{u"Zelda.txt"_s};
    }

    void similarNamesAreOfferedWhenNoCaseFindsAny() {
        QFETCH(QString, typed);
        QFETCH(QString, offer);
        QFETCH(QStringList, offered);
        auto* button = Find<QPushButton>("similarOffer");
        SearchNames(typed);
        QCOMPARE(Rows(), QStringList());
        // The hidden case offer also matters for the keys below: it leaves the similar offer as
        // the first Tab stop after the search box.
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), offer);
        QVERIFY(ReachableByName(window_.get(), offer, QAccessible::Button));

        // Tab from the search box, then Space, lists them for this search only.
        QCOMPARE(Focused(), Search());
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), button);
        QTest::keyClick(Focused(), Qt::Key_Space);
        QCOMPARE(Rows(), offered);
        QVERIFY(PathsMatchRows());
        QVERIFY(!button->isVisible());
        QCOMPARE(Search()->text(), typed);

        // The next Enter is the exact search again; a click takes the offer too.
        SearchNames(typed);
        QCOMPARE(Rows(), QStringList());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(Rows(), offered);
    }

    void similarNamesGiveWayToTheOtherCaseAndToNothingFound() {
        auto* similar = Find<QPushButton>("similarOffer");
        // The similar search would find no more games than the other case does, so a second button
        // would add nothing.
        SearchNames(u"mario"_s);  // other case finds games: that offer only
        QVERIFY(Find<QPushButton>("caseOffer")->isVisible());
        QVERIFY(!similar->isVisible());
        SearchNames(u"Metroid"_s);  // nothing alike
        QCOMPARE(Rows(), QStringList());
        QVERIFY(!similar->isVisible());
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());
    }

    // The other case no longer hides a form of similar names that finds more: both are offered,
    // the larger first, in the order Tab goes through them.
    void aSimilarFormThatFindsMoreShowsBesideTheOtherCase() {
        auto* similar = Find<QPushButton>("similarOffer");
        auto* otherCase = Find<QPushButton>("caseOffer");
        // Ignoring case finds only "Марио.txt", 1 game, while the word in Latin letters finds 2.
        // The larger count puts the similar offer on top.
        SearchNames(u"МАРИО"_s);
        QCOMPARE(Rows(), QStringList());
        QVERIFY(similar->isVisible());
        QVERIFY(otherCase->isVisible());
        QCOMPARE(similar->text(), u"Искать похожие: «MARIO» (2)"_s);
        QCOMPARE(otherCase->text(), u"Искать без учёта регистра (1)"_s);
        // geometry() is relative to the parent, so this comparison means something only while the
        // buttons share one.
        QVERIFY(similar->geometry().bottom() < otherCase->geometry().top());
        QVERIFY(!Find<QPushButton>("similarOffer2")->isVisible());

        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), similar);
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), otherCase);
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), Find<QPushButton>("searchButton"));
        // Sent to the button directly, as the Tab presses above have moved the focus on to
        // "searchButton".
        QTest::keyClick(otherCase, Qt::Key_Space);
        QCOMPARE(Rows(), QStringList{u"Марио.txt"_s});
        // Taking an offer uses it up, so the search is repeated to bring the other button back.
        SearchNames(u"МАРИО"_s);
        QTest::mouseClick(similar, Qt::LeftButton);
        QCOMPARE(Rows(), (QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s}));
        QVERIFY(PathsMatchRows());
    }

    // Every form that finds games has a row, the most first, three rows at most; each is reached
    // by Tab and taken by Enter, and a screen reader reads its text.
    void upToThreeFormsAreOfferedTheLargestFirst() {
        Entry(u"NES (ENG)"_s, u"Zelda II.txt"_s, "x");
        // Without blanks and punctuation this name is "ZeldaALink", which holds "zeldaa" when case
        // is ignored. That is the one game behind the third offer, and the name counts for «Zelda»
        // as well.
        Entry(u"NES (ENG)"_s, u"Zelda - A Link.txt"_s, "x");
        Entry(u"PC (RUS)"_s, u"Зелда - Приключения.txt"_s, "x");
        Entry(u"PC (RUS)"_s, u"Зелда 2.txt"_s, "x");
        Entry(u"PC (RUS)"_s, u"Зелдаа.txt"_s, "x");
        SearchNames(u"Zeldaa"_s);
        QCOMPARE(Rows(), QStringList());
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());
        // The first two offers both find 3 games, so the order here also fixes that the Latin form
        // comes before the Cyrillic one on a tie.
        const QList<QPair<QString, QStringList>> offers = {
            {u"Искать похожие: «Zelda» (3)"_s,
             {u"Zelda - A Link.txt"_s, u"Zelda II.txt"_s, u"Zelda.txt"_s}},
            {u"Искать похожие: «Зелда» (3)"_s,
             {u"Зелда - Приключения.txt"_s, u"Зелда 2.txt"_s, u"Зелдаа.txt"_s}},
            {u"Искать похожие: «Zeldaa» (1)"_s, {u"Zelda - A Link.txt"_s}}};
        const QList<QPushButton*> buttons = {Find<QPushButton>("similarOffer"),
                                             Find<QPushButton>("similarOffer2"),
                                             Find<QPushButton>("similarOffer3")};
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QVERIFY(buttons[i]->isVisible());
            QCOMPARE(buttons[i]->text(), offers[i].first);
            QVERIFY(ReachableByName(window_.get(), offers[i].first, QAccessible::Button));
            if (i > 0) {
                QVERIFY(buttons[i - 1]->geometry().bottom() < buttons[i]->geometry().top());
            }
        }
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            SearchNames(u"Zeldaa"_s);
            // Button i is reached with i + 1 presses, so the third one takes three Tabs from the
            // search box.
            for (qsizetype tab = 0; tab <= i; ++tab) {
                QTest::keyClick(Focused(), Qt::Key_Tab);
            }
            QCOMPARE(Focused(), buttons[i]);
            QTest::keyClick(Focused(), Qt::Key_Return);
            QCOMPARE(Rows(), offers[i].second);
            QVERIFY(PathsMatchRows());
            // Taking one offer must hide all of them, not just the one pressed; the search at the
            // top of the loop makes them anew.
            for (QPushButton* button : buttons) {
                QVERIFY(!button->isVisible());
            }
        }
    }

    void similarOfferInEnglish() {
        // A failed QCOMPARE returns early, and the guard restores Russian even then. Otherwise
        // later tests would compare Russian texts with English ones.
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(QLocale(QLocale::English));
        // init() built the window in Russian, so the offer must follow a language changed while
        // the window is open. The quotation marks change with it.
        SearchNames(u"ьфкшщ"_s);
        QCOMPARE(Find<QPushButton>("similarOffer")->text(), u"Search similar: “mario” (2)"_s);
    }

    void aLongSimilarFormIsShortenedInTheMiddle() {
        const QString name = u"Super Mario Bros The Lost Levels Deluxe Edition Remastered 2"_s;
        Entry(u"NES (ENG)"_s, name + u".txt"_s, "x");
        // The name typed with the Russian layout on: every Latin letter on its key.
        QString typed;
        const QString latin = u"qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"_s;
        // Both strings run in the same key order, so equal indexes mean the same key; an edit to
        // one needs the same edit in the other.
        const QString keys = u"йцукенгшщзфывапролдячсмитьЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ"_s;
        for (const QChar c : name) {
            const qsizetype key = latin.indexOf(c);
            // Characters not in the table, here the blanks and the digit 2, stay as they are.
            // "Super" becomes "Ыгзук".
            typed += key < 0 ? c : keys[key];
        }
        SearchNames(typed);
        auto* button = Find<QPushButton>("similarOffer");
        QVERIFY(button->isVisible());
        const QString full = u"Искать похожие: «%1» (1)"_s.arg(name);
        // The accessible name keeps the full text whatever the button shows, so a screen reader
        // never gets the shortened form.
        QCOMPARE(button->accessibleName(), full);
        QVERIFY(button->text() != full);
        QVERIFY(button->text().startsWith(u"Искать похожие: «Super"_s));
        // The cut must fall inside the name: its beginning, its last letters and the count all
        // stay readable.
        QVERIFY(button->text().endsWith(u"ed 2» (1)"_s));
        QVERIFY(button->text().contains(u'…'));
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <=
                Find<QListView>("gameList")->width());

        // Written out again once the list is wide enough, shortened again once it is not.
        const QSize designed = window_->size();
        window_->resize(designed + QSize(1200, 0));
        // Retried rather than compared once, because the new width may reach the button only after
        // further events.
        QTRY_COMPARE(button->text(), full);
        window_->resize(designed);
        QTRY_VERIFY(button->text() != full);
        QVERIFY(button->text().contains(u'…'));
        QCOMPARE(button->accessibleName(), full);

        QTest::keyClick(Search(), Qt::Key_Tab);
        QTest::keyClick(Focused(), Qt::Key_Return);
        // The shortening is for display only: the offer still searches for the whole form.
        QCOMPARE(Rows(), QStringList{name + u".txt"_s});
    }

    void phraseFindsTheGamesWhoseTextsHoldIt_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("games");
        QTest::newRow("Latin, either case")
            << u"Level Select"_s << QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s};
        QTest::newRow("Cyrillic in Windows-1251 and UTF-8 texts")
            << u"выбор уровня"_s << QStringList{u"Марио.txt"_s, u"Тетрис.txt"_s};
        // "Sonic.txt" has the two words on separate lines and "Zelda.txt" has them after a NUL, so
        // neither may appear.
        QTest::newRow("nothing after a NUL, nothing across a line end")
            << u"level select"_s.toUpper()
            << QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s};
        QTest::newRow("in no text") << u"invincible"_s << QStringList();
    }

    void phraseFindsTheGamesWhoseTextsHoldIt() {
        QFETCH(QString, phrase);
        QFETCH(QStringList, games);
        SearchTexts(phrase);
        QCOMPARE(Rows(), games);
        QVERIFY(PathsMatchRows());
        // Indexed by the number of games, so a data row expecting more than two needs another
        // string here.
        QCOMPARE(Status(), (QStringList{u"найдено в 0 играх"_s, u"найдено в 1 игре"_s,
                                        u"найдено в 2 играх"_s})[games.size()]);
        if (games.isEmpty()) {
            return;
        }
        // A game found opens on its first match, visible; F3 goes on within the text.
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(list->model()->index(0, 0));
        auto* memo = Find<QPlainTextEdit>("textView");
        // Both sides are lowered because the selection keeps the letter case of the text: the
        // phrase "Level Select" selects "LEVEL SELECT" in "Mario Kart.txt".
        QTRY_COMPARE(memo->textCursor().selectedText().toLower(), phrase.toLower());
        QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
    }

    // ё and е are one letter to the search and to the find bar alike: a game found by a phrase
    // written with е opens on its match written with ё, marked.
    void phraseWithYeOpensTheGameOnItsYo() {
        Entry(u"PC (RUS)"_s, u"Ёжик UTF-8.txt"_s, "Коды\r\nЁЖИК В ТУМАНЕ: жми Start\r\n");
        // "Коды" and "ёжик" in Windows-1251.
        Entry(u"PC (RUS)"_s, u"Ёжик 1251.txt"_s, "\xCA\xEE\xE4\xFB\r\n\xB8\xE6\xE8\xEA\r\n");
        // Lists the two files just written and narrows the phrase search to them.
        SearchNames(u"Ёжик"_s);
        SearchTexts(u"ежик"_s);
        QCOMPARE(Rows(), (QStringList{u"Ёжик 1251.txt"_s, u"Ёжик UTF-8.txt"_s}));
        auto* list = Find<QListView>("gameList");
        auto* memo = Find<QPlainTextEdit>("textView");
        // In row order: the Windows-1251 text has the word in small letters, the UTF-8 one in
        // capitals. The selection must be the text's own spelling with ё, not the phrase.
        const QStringList matches = {u"ёжик"_s, u"ЁЖИК"_s};
        for (int row = 0; row < matches.size(); ++row) {
            list->setCurrentIndex(list->model()->index(row, 0));
            QTRY_COMPARE(memo->textCursor().selectedText(), matches[row]);
            // One extra selection is the mark on the match; a second would mean that a mark from
            // the game opened before was left behind.
            QCOMPARE(memo->extraSelections().size(), 1);
        }
    }

    // Typed text counts only once applied, by Enter, the buttons or a section change.
    void textTypedButNotAppliedChangesNothing() {
        Search()->setText(u"Mario"_s);
        SearchTexts(u"level"_s);
        // "Sonic.txt" shows that the typed "Mario" was not used, as its name does not hold that
        // word.
        QCOMPARE(Rows(),
                 (QStringList{u"Mario Kart.txt"_s, u"Sonic.txt"_s, u"Super Mario Bros.txt"_s}));
        QVERIFY(PathsMatchRows());

        // The other-case offer lists the games of the search it was made for.
        SearchNames(u"mario"_s);
        auto* offer = Find<QPushButton>("caseOffer");
        QVERIFY(offer->isVisible());
        Search()->setText(u"zelda"_s);
        QTest::mouseClick(offer, Qt::LeftButton);
        // The box already says "zelda", yet the offer still stands for "mario", the search last
        // applied.
        QCOMPARE(Rows(), (QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s}));
    }

    void phraseSearchStaysWithinTheChosenSectionAndNameSearch() {
        auto* chooser = Find<QComboBox>("sectionChooser");
        chooser->setCurrentIndex(chooser->findText(u"NES (ENG)"_s));
        // QComboBox emits activated() only when the user picks an item, not for setCurrentIndex(),
        // so the signal is sent by hand.
        emit chooser->activated(chooser->currentIndex());
        SearchNames(u"Super"_s);
        SearchTexts(u"level select"_s);
        // "Mario Kart.txt" holds the phrase too and is left out by the name search alone.
        QCOMPARE(Rows(), QStringList{u"Super Mario Bros.txt"_s});
        // Enter in the search box is the name search again.
        SearchNames(u"Mario"_s);
        QCOMPARE(Rows(), (QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s}));
    }

    void unreadableEntriesAreCountedNotReported() {
        // A folder in the place of a game file is listed like a game, but its text cannot be read.
        QVERIFY(QDir(Root()).mkpath(u"NES (ENG)/A folder entry"_s));
        SearchNames(QString());  // lists it
        SearchTexts(u"warp"_s);
        QCOMPARE(Rows(), QStringList{u"Super Mario Bros.txt"_s});
        QCOMPARE(Status(), u"найдено в 1 игре, не прочитано: 1"_s);
        // The one visible window is the main window, so the failed read raised no message box.
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 1);  // no box
    }

    void escCancelsAndLeavesTheListAsItWas() {
        const QStringList before = Rows();
        // The steps of SearchTexts() are written out here because that helper waits for the end,
        // and this test has to act while the search still runs.
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        Find<QLineEdit>("findEdit")->setText(u"level"_s);
        // The result comes back through the event loop, so Esc before it returns cancels.
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        QVERIFY(window_->TextSearchRunning());
        QTest::keyClick(Focused(), Qt::Key_Escape);
        QVERIFY(!window_->TextSearchRunning());
        // Gives a late result time to arrive through the event loop; if the cancelled search still
        // delivered one, the list would change here.
        QTest::qWait(100);
        QCOMPARE(Rows(), before);
        QVERIFY(PathsMatchRows());
        QVERIFY(Find<QWidget>("findBar")->isVisible());

        // Then Esc closes the bar, and the next one clears the search as always.
        SearchTexts(u"level select"_s);
        QCOMPARE(Rows().size(), 2);
        QTest::keyClick(Focused(), Qt::Key_Escape);
        QVERIFY(!Find<QWidget>("findBar")->isVisible());
        QTest::keyClick(Focused(), Qt::Key_Escape);
        // The full list is back, so this Esc dropped the phrase result along with the search.
        QCOMPARE(Rows(), before);
    }

    // Russian asks the form of the word after a number: "в 1 игре", "в 2 играх".
    void countOfGamesFoundTakesTheRightForm_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("said");
        // The singular "игре" follows numbers ending in 1 except those ending in 11: 1, 21 and 101
        // take it, while 11 and 111 take "играх".
        for (const auto& [count, said] :
             std::initializer_list<std::pair<int, QString>>{{0, u"найдено в 0 играх"_s},
                                                            {1, u"найдено в 1 игре"_s},
                                                            {2, u"найдено в 2 играх"_s},
                                                            {4, u"найдено в 4 играх"_s},
                                                            {5, u"найдено в 5 играх"_s},
                                                            {11, u"найдено в 11 играх"_s},
                                                            {21, u"найдено в 21 игре"_s},
                                                            {22, u"найдено в 22 играх"_s},
                                                            {101, u"найдено в 101 игре"_s},
                                                            {111, u"найдено в 111 играх"_s}}) {
            QTest::addRow("%d", count) << count << said;
        }
    }

    void countOfGamesFoundTakesTheRightForm() {
        QFETCH(int, count);
        QFETCH(QString, said);
        for (int i = 0; i < count; ++i) {
            // The number is padded to three digits with zeros, so i = 7 gives "Bulk 007.txt".
            Entry(u"NES (ENG)"_s, u"Bulk %1.txt"_s.arg(i, 3, 10, QChar(u'0')), "needle\r\n");
        }
        // Reads the folder again to list the new files. For a count of 0 it leaves an empty list,
        // and the phrase search must still report "0 играх".
        SearchNames(u"Bulk"_s);
        SearchTexts(u"needle"_s);
        QCOMPARE(Rows().size(), count);
        QCOMPARE(Status(), said);
    }

    void findBarControlsAreReachable() {
        QTest::keySequence(window_.get(), QKeySequence::Find);
        // The plain find shortcut opens the bar for the current text only, unlike Ctrl+Shift+F,
        // but the box that widens the search must be there by name.
        QVERIFY(!Find<QCheckBox>("findEverywhere")->isChecked());
        QVERIFY(ReachableByName(window_.get(), u"Во всех играх"_s, QAccessible::CheckBox));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(SearchTest)
#include "search_test.moc"
