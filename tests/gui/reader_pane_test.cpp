/*
 * Drives a ReaderPane through row numbers, back and forward steps and key strokes, then checks the
 * text it shows, its signals and its find bar. Each test gets a fresh temporary folder, database
 * and pane from init, and cleanup takes them down again. Slots connected in init collect the
 * pane's signals in shown_, failed_ and historyChanges_, which the tests read back. Rows are
 * looked up by name in the database's last listing, so a database has to be listed before a row of
 * it is shown.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "OpenDatabase.h"
#include "ReaderPane.h"
#include "Startup.h"
#include "TextView.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::CatalogueFailure;
using varmelik::EntryRef;
using varmelik::OpenDatabase;
using varmelik::ReaderPane;
using varmelik::test_support::Child;

// The reader pane on its own, on a database of its own, with a list beside it played by the test:
// the text of a row, going back and forward through the games shown, the phrase a game was found
// by, and the failures.
class ReaderPaneTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_ and before pane_, so that even without cleanup the pane is destroyed
    // first, then the database, then the folder its files are in.
    std::unique_ptr<OpenDatabase> database_;
    std::unique_ptr<ReaderPane> pane_;
    std::vector<std::optional<EntryRef>> shown_;  // what Shown said, in turn
    std::vector<CatalogueFailure> failed_;        // what Failed passed on
    // Counts since init or since a test last set it to 0; a test that cares about one step zeroes
    // it just before.
    int historyChanges_ = 0;

    QString Root(const QString& name = u"files"_s) const { return dir_->filePath(name); }
    void Entry(const QString& path, const QByteArray& text) const {
        varmelik::test_support::WriteFile(Root() + u'/' + path, text);
    }
    std::unique_ptr<OpenDatabase> Database(const QString& root) const {
        auto database =
            std::make_unique<OpenDatabase>(root.toStdString(), "files", [](const QString&) {});
        // The rows the reader is handed are those of the catalogue's last listing.
        if (database->List({}).failure) {
            // QVERIFY fails a test with a plain return, which a function returning a value cannot
            // use, so a failed listing ends the whole run here.
            qFatal("cannot list %s", qPrintable(root));
        }
        return database;
    }
    // The row of the game `name` in the last listing.
    int Row(const std::string& name) const {
        // Goes by name alone and takes the first match, which is enough while the names in the one
        // section are distinct.
        for (int row = 0; row < database_->Entries().EntryCount(); ++row) {
            if (database_->Entries().EntryAt(row)->name == name) {
                return row;
            }
        }
        qFatal("no row %s", name.c_str());
    }
    // The section is the name of the folder under the root, and the tests keep their games in that
    // one folder.
    static EntryRef Game(const std::string& name) { return {"Games", name}; }
    QString Text() const { return varmelik::test_support::ShownText(*pane_); }
    template <class T>
    T* Find(const char* name) const {
        return Child<T>(pane_.get(), name);
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // mkpath makes Games on the way, the folder the two files below are written to. The
        // directory's name ends in .txt like a game's file, so it gets a row, but there is no text
        // to read from it.
        QVERIFY(QDir(Root()).mkpath(u"Games/Folder.txt"_s));  // listed, and cannot be read
        Entry(u"Games/Alpha.txt"_s, "alpha kod\r\nkod again\r\n");
        Entry(u"Games/Beta.txt"_s, "beta\r\n");
        database_ = Database(Root());
        pane_ = std::make_unique<ReaderPane>();
        // Connected before SetDatabase, so whatever the pane emits from its first database on is
        // recorded.
        connect(pane_.get(), &ReaderPane::Shown, this,
                [this](const std::optional<EntryRef>& entry) { shown_.push_back(entry); });
        connect(pane_.get(), &ReaderPane::Failed, this,
                [this](const CatalogueFailure& failure) { failed_.push_back(failure); });
        connect(pane_.get(), &ReaderPane::HistoryChanged, this, [this] { ++historyChanges_; });
        pane_->SetDatabase(*database_);
        pane_->show();
        // Key strokes and visibility checks need a window that is really up and active.
        QVERIFY(QTest::qWaitForWindowActive(pane_.get()));
    }

    void cleanup() {
        // The pane goes before the database it was given. One test object serves all the test
        // functions, so the records are emptied here too, or the next test would count this one's
        // signals.
        pane_.reset();
        database_.reset();
        shown_.clear();
        failed_.clear();
        historyChanges_ = 0;
        // Checked once the pane is gone, so a window still visible is one the test left behind.
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        varmelik::test_support::RemoveTree(dir_->path());
        dir_.reset();
    }

    // The text is shown in the text's place, the cheat list beside it.
    void opensOnTheWelcomeWithTheTextAsItsPage() {
        auto* pages = Find<QStackedWidget>("readerPages");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->indexOf(Find<QWidget>("cheatPage")), 1);
        QVERIFY(!pane_->ShowsCheatList());
        QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(Find<QPlainTextEdit>("textView")));
        QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(pane_->View()));
        // value(3) gives an empty string when there are fewer than four lines, so a short text
        // fails the comparison instead of reading out of range.
        QCOMPARE(Text().split(u'\n').value(3), u"Varmelik Cheats"_s);
        QVERIFY(!pane_->CanGoBack());
        QVERIFY(!pane_->CanGoForward());
        QVERIFY(!pane_->Loading());
    }

    void rowsShownAreReadAfreshAndRememberedInTurn() {
        pane_->ShowRow(Row("Alpha.txt"));
        // The file's CRLF comes back as a single line feed, and the line end after the last line
        // is not part of the text compared.
        QCOMPARE(Text(), u"alpha kod\nkod again"_s);
        QVERIFY(!pane_->CanGoBack());
        pane_->ShowRow(Row("Beta.txt"));
        QCOMPARE(Text(), u"beta"_s);
        QVERIFY(pane_->CanGoBack());
        QVERIFY(!pane_->CanGoForward());
        // The size is compared first because a failed QCOMPARE returns, which keeps shown_[1] from
        // being read when it is not there.
        QCOMPARE(shown_.size(), size_t{2});
        QCOMPARE(shown_[1], std::optional(Game("Beta.txt")));
        QVERIFY(historyChanges_ > 0);

        // No list beside the pane: read by its path, afresh.
        Entry(u"Games/Alpha.txt"_s, "changed on disk\r\n");
        historyChanges_ = 0;
        pane_->GoBack();
        QCOMPARE(Text(), u"changed on disk"_s);
        QCOMPARE(shown_.back(), std::optional(Game("Alpha.txt")));
        QVERIFY(!pane_->CanGoBack());
        QVERIFY(pane_->CanGoForward());
        QVERIFY(historyChanges_ > 0);
        pane_->GoBack();  // nothing before the first
        QCOMPARE(Text(), u"changed on disk"_s);
        pane_->GoForward();
        QCOMPARE(Text(), u"beta"_s);
        QVERIFY(!pane_->CanGoForward());

        // No row: the text stays.
        const size_t shown = shown_.size();
        // -1 is the row a list announces when its selection is cleared.
        pane_->ShowRow(-1);
        QCOMPARE(Text(), u"beta"_s);
        QCOMPARE(shown_.size(), shown);
    }

    void aGameStillListedIsShownThroughTheList() {
        // Both are captured by reference, so the test can change the list's answer between steps
        // and see each game it was asked for.
        bool listed = true;
        std::vector<EntryRef> revealed;
        pane_->SetGameList(
            [&](const EntryRef& entry) {
                revealed.push_back(entry);
                // True leaves the showing to the list; false makes the pane read the game by
                // itself.
                return listed;
            },
            [] { return QString(); });
        pane_->ShowRow(Row("Alpha.txt"));
        pane_->ShowRow(Row("Beta.txt"));
        const size_t shown = shown_.size();
        pane_->GoBack();
        QCOMPARE(revealed, std::vector<EntryRef>{Game("Alpha.txt")});
        QCOMPARE(Text(), u"beta"_s);  // the list selects it, and its row is shown
        QCOMPARE(shown_.size(), shown);
        // As the list does: the row selected is shown, and stays where the history is.
        pane_->ShowRow(Row("Alpha.txt"));
        // GoBack had already moved the history to Alpha, so showing Alpha's row adds no step. A
        // new step there would have dropped Beta from the way forward.
        QVERIFY(pane_->CanGoForward());

        listed = false;
        Entry(u"Games/Beta.txt"_s, "beta changed\r\n");
        pane_->GoForward();
        QCOMPARE(revealed.back(), Game("Beta.txt"));
        QCOMPARE(Text(), u"beta changed"_s);
        QCOMPARE(shown_.back(), std::optional(Game("Beta.txt")));
    }

    void aGameFoundByAPhraseOpensOnItsFirstMatch() {
        QString phrase = u"kod"_s;
        pane_->SetGameList([](const EntryRef&) { return false; }, [&phrase] { return phrase; });
        pane_->ShowRow(Row("Alpha.txt"));
        QCOMPARE(pane_->View()->textCursor().selectedText(), u"kod"_s);
        // "alpha " takes positions 0 to 5, so the first match starts at 6; the one on the second
        // line would start at 10.
        QCOMPARE(pane_->View()->textCursor().selectionStart(), 6);
        QCOMPARE(Find<QLineEdit>("findEdit")->text(), u"kod"_s);

        // The phrase is asked for again with each row shown, so emptying it is enough for the next
        // game to open with nothing selected.
        phrase.clear();
        pane_->ShowRow(Row("Beta.txt"));
        QVERIFY(!pane_->View()->textCursor().hasSelection());
    }

    // A failure the catalogue returns goes to the window to word; one it throws is reported
    // here. Either way the text stays, and the game is not taken as shown.
    void aTextThatCannotBeReadLeavesTheTextAsItWas() {
        pane_->ShowRow(Row("Alpha.txt"));
        pane_->ShowRow(Row("Folder.txt"));
        QCOMPARE(failed_.size(), size_t{1});
        QCOMPARE(failed_[0].kind, CatalogueFailure::Kind::EntryUnreadable);
        QCOMPARE(Text(), u"alpha kod\nkod again"_s);
        QCOMPARE(shown_.size(), size_t{1});
        // Alpha is still the only step; had Folder.txt been recorded, Alpha would now lie behind
        // it.
        QVERIFY(!pane_->CanGoBack());

        {
            // The fault and the recorder last to the end of this block, so the checks after it run
            // without them.
            const varmelik::test_support::CatalogueFault fault(
                std::make_exception_ptr(std::runtime_error("disk on fire")));
            varmelik::test_support::BoxRecorder boxes;
            pane_->ShowRow(Row("Beta.txt"));
            QCOMPARE(boxes.Boxes().size(), 1);
            QCOMPARE(boxes.Boxes()[0].text, u"disk on fire"_s);
        }
        QCOMPARE(Text(), u"alpha kod\nkod again"_s);
        // Still the one failure from Folder.txt: the exception went to a message box and not
        // through Failed.
        QCOMPARE(failed_.size(), size_t{1});
        QVERIFY(!pane_->CanGoBack());
    }

    void anotherDatabaseStartsANewHistoryOnTheWelcome() {
        const QString welcome = Text();
        pane_->ShowRow(Row("Alpha.txt"));
        pane_->ShowRow(Row("Beta.txt"));
        pane_->GoBack();
        QVERIFY(pane_->CanGoForward());
        // An empty section is enough, since the listing must succeed but no row of it is shown.
        QVERIFY(QDir(Root(u"other"_s)).mkpath(u"Games"_s));
        const std::unique_ptr<OpenDatabase> other = Database(Root(u"other"_s));
        historyChanges_ = 0;
        pane_->SetDatabase(*other);
        QCOMPARE(Text(), welcome);
        QVERIFY(!pane_->CanGoBack());
        QVERIFY(!pane_->CanGoForward());
        // One signal covers the whole reset, though the way forward was open before it.
        QCOMPARE(historyChanges_, 1);
        pane_->SetDatabase(*database_);  // before `other` goes
    }

    void theFindBarAsksForEveryTextAndSaysHowItGoes() {
        QStringList asked;
        connect(pane_.get(), &ReaderPane::EverywhereRequested, this,
                [&asked](const QString& phrase) { asked << phrase; });
        // The result says whether there was an open bar to close: false here, true once the
        // shortcut has opened it, and false again after that.
        QVERIFY(!pane_->CloseFindBar());
        QTest::keySequence(pane_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        QVERIFY(Find<QWidget>("findBar")->isVisible());
        QVERIFY(Find<QCheckBox>("findEverywhere")->isChecked());
        QTest::keyClicks(Find<QLineEdit>("findEdit"), u"kod"_s);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        // Exactly one request: typing the phrase asks for nothing, Return does.
        QCOMPARE(asked, QStringList{u"kod"_s});
        // The pane only displays this line; the wording comes from whoever ran the search.
        pane_->ShowStatus(u"найдено в 2 играх"_s);
        QCOMPARE(Find<QLabel>("findStatus")->text(), u"найдено в 2 играх"_s);
        QVERIFY(pane_->CloseFindBar());
        QVERIFY(!Find<QWidget>("findBar")->isVisible());
        QVERIFY(!pane_->CloseFindBar());
    }
};

QTEST_MAIN(ReaderPaneTest)
#include "reader_pane_test.moc"
