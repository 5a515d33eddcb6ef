#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "OpenDatabase.h"
#include "SearchPane.h"
#include "Startup.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::CatalogueFailure;
using varmelik::EntryRef;
using varmelik::OpenDatabase;
using varmelik::SearchPane;
using varmelik::test_support::Child;

// The search pane on its own, on a database of its own: what it lists, what it tells the reader
// beside it (the row selected, the phrase a text search listed by) and what it does when asked to
// show a game gone back to or a favourite.
class SearchPaneTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<OpenDatabase> database_;
    std::unique_ptr<SearchPane> pane_;
    QList<int> selected_;                   // each row GameSelected announced
    std::vector<CatalogueFailure> failed_;  // what Failed passed on

    QString Root(const QString& name = u"files"_s) const { return dir_->filePath(name); }
    // A game's file at `path` under the temporary folder, its folders made first.
    void Entry(const QString& path, const QByteArray& text) const {
        QVERIFY(QDir(dir_->path()).mkpath(QFileInfo(path).path()));
        varmelik::test_support::WriteFile(dir_->filePath(path), text);
    }
    std::unique_ptr<OpenDatabase> Database(const QString& root) const {
        return std::make_unique<OpenDatabase>(root.toStdString(), "files", [](const QString&) {});
    }
    // What Install does with a database: the pane given it, then its first listing.
    void Install(OpenDatabase& database) const {
        pane_->SetDatabase(database);
        pane_->ShowFirstListing(database.List(pane_->FirstQuery()));
    }
    template <class T>
    T* Find(const char* name) const {
        return Child<T>(pane_.get(), name);
    }
    QStringList Rows() const { return varmelik::test_support::ListedRows(*pane_); }
    QString SelectedRow() const {
        const QModelIndexList rows = Find<QListView>("gameList")->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }
    void Apply(const QString& search) const {
        Find<QLineEdit>("searchBox")->setText(search);
        pane_->Search();
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        Entry(u"files/NES (ENG)/Mario Kart.txt"_s, "LEVEL SELECT\r\n");
        Entry(u"files/NES (ENG)/Sonic.txt"_s, "rings\r\n");
        Entry(u"files/NES (ENG)/Super Mario Bros.txt"_s, "Level select: hold A\r\n");
        Entry(u"files/PC (ENG)/Tetris.txt"_s, "level select: F1\r\n");
        database_ = Database(Root());
        pane_ = std::make_unique<SearchPane>();
        connect(pane_.get(), &SearchPane::GameSelected, this,
                [this](int row) { selected_ << row; });
        connect(pane_.get(), &SearchPane::Failed, this,
                [this](const CatalogueFailure& failure) { failed_.push_back(failure); });
        Install(*database_);
        pane_->show();
        QVERIFY(QTest::qWaitForWindowActive(pane_.get()));
    }

    void cleanup() {
        pane_.reset();
        database_.reset();
        selected_.clear();
        failed_.clear();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        varmelik::test_support::RemoveTree(dir_->path());
        dir_.reset();
    }

    void aDatabaseFillsTheChooserOnceAndTheListFromItsFirstListing() {
        const QStringList all{u"Mario Kart.txt"_s, u"Sonic.txt"_s, u"Super Mario Bros.txt"_s,
                              u"Tetris.txt"_s};
        QCOMPARE(Rows(), all);
        auto* chooser = Find<QComboBox>("sectionChooser");
        QCOMPARE(chooser->count(), 3);  // "Все разделы", then the folders
        QCOMPARE(chooser->itemText(2), u"PC (ENG)"_s);
        QCOMPARE(chooser->toolTip(), QDir::toNativeSeparators(Root()));

        // A database's first listing is of every section and keeps the search applied.
        chooser->setCurrentIndex(2);
        Apply(u"Tetris"_s);
        QCOMPARE(Rows(), QStringList{u"Tetris.txt"_s});
        QVERIFY(!pane_->FirstQuery().section);
        QCOMPARE(pane_->FirstQuery().search, std::string("Tetris"));
        Find<QLineEdit>("searchBox")->setText(u"typed, not applied"_s);
        QCOMPARE(pane_->FirstQuery().search, std::string("Tetris"));

        Entry(u"other/GBA (ENG)/Tetris.txt"_s, "gba\r\n");
        const std::unique_ptr<OpenDatabase> other = Database(Root(u"other"_s));
        Install(*other);
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(chooser->itemText(1), u"GBA (ENG)"_s);
        QCOMPARE(chooser->currentIndex(), -1);
        QCOMPARE(chooser->toolTip(), QDir::toNativeSeparators(Root(u"other"_s)));
        QCOMPARE(Rows(), QStringList{u"Tetris.txt"_s});
        Apply(QString());
        QCOMPARE(Rows(), QStringList{u"Tetris.txt"_s});
    }

    // The pane reads no text: it says which row is selected, and the reader beside it reads it.
    void selectingARowAnnouncesIt() {
        auto* list = Find<QListView>("gameList");
        list->setCurrentIndex(list->model()->index(2, 0));
        QCOMPARE(selected_, QList<int>{2});
        QCOMPARE(database_->Entries().EntryAt(2)->name, std::string("Super Mario Bros.txt"));
        list->clearSelection();
        QCOMPARE(selected_, (QList<int>{2, -1}));
        // Down from the search box selects the first game.
        Find<QLineEdit>("searchBox")->setFocus();
        QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_Down);
        QCOMPARE(selected_.last(), 0);
    }

    void revealSelectsAGameStillListedOrNoRow() {
        const EntryRef sonic{"NES (ENG)", "Sonic.txt"};
        QVERIFY(pane_->Reveal(sonic));
        QCOMPARE(SelectedRow(), u"Sonic.txt"_s);
        QCOMPARE(selected_, QList<int>{1});
        // Selected already: announced again, so it is read again.
        QVERIFY(pane_->Reveal(sonic));
        QCOMPARE(selected_, (QList<int>{1, 1}));
        // The same name in another section is another game.
        QVERIFY(!pane_->Reveal({"PC (ENG)", "Sonic.txt"}));
        QCOMPARE(SelectedRow(), QString());

        Find<QListView>("gameList")
            ->setCurrentIndex(Find<QListView>("gameList")->model()->index(0, 0));
        Apply(u"Mario"_s);
        QVERIFY(!pane_->Reveal(sonic));
        QCOMPARE(SelectedRow(), QString());
        QVERIFY(pane_->Reveal({"NES (ENG)", "Super Mario Bros.txt"}));
        QCOMPARE(SelectedRow(), u"Super Mario Bros.txt"_s);
        QCOMPARE(selected_.last(), 1);
    }

    void aTextSearchListsTheGamesFoundAndNamesItsPhrase() {
        Apply(u"Mario"_s);
        QCOMPARE(pane_->FoundPhrase(), QString());
        // Through the games the name search listed, not Tetris.
        pane_->SearchTexts(u"level select"_s);
        QCOMPARE(pane_->FoundPhrase(), QString());  // not before they are listed
        QTRY_VERIFY(!database_->TextSearch().Running());
        QCOMPARE(Rows(), (QStringList{u"Mario Kart.txt"_s, u"Super Mario Bros.txt"_s}));
        QCOMPARE(pane_->FoundPhrase(), u"level select"_s);
        QVERIFY(!Find<QPushButton>("caseOffer")->isVisible());

        // Another search in the texts looks through the same name listing.
        pane_->SearchTexts(u"hold"_s);
        QCOMPARE(pane_->FoundPhrase(), QString());
        QTRY_VERIFY(!database_->TextSearch().Running());
        QCOMPARE(Rows(), QStringList{u"Super Mario Bros.txt"_s});
        QCOMPARE(pane_->FoundPhrase(), u"hold"_s);

        // A name search lists names again.
        pane_->ClearSearch();
        QCOMPARE(Rows().size(), 4);
        QCOMPARE(pane_->FoundPhrase(), QString());
    }

    void aFavouriteIsListedInItsSectionWithTheSearchCleared() {
        Apply(u"Sonic"_s);
        pane_->ShowFavourite({"PC (ENG)", "Tetris.txt"});
        QCOMPARE(Find<QComboBox>("sectionChooser")->currentText(), u"PC (ENG)"_s);
        QCOMPARE(Find<QLineEdit>("searchBox")->text(), QString());
        QCOMPARE(Rows(), QStringList{u"Tetris.txt"_s});
        QCOMPARE(SelectedRow(), u"Tetris.txt"_s);
        QCOMPARE(selected_.last(), 0);
        QCOMPARE(QApplication::focusWidget(), Find<QListView>("gameList"));

        // A section this database does not have changes nothing.
        const QList<int> before = selected_;
        pane_->ShowFavourite({"SNES (ENG)", "Tetris.txt"});
        QCOMPARE(Rows(), QStringList{u"Tetris.txt"_s});
        QCOMPARE(selected_, before);
    }

    // A failure the catalogue returns goes to the window to word; one it throws is reported
    // here. Either way the list stays as it was.
    void aFailedListingLeavesTheListAsItWas() {
        const QStringList all = Rows();
        {
            const varmelik::test_support::CatalogueFault fault(
                std::make_exception_ptr(std::runtime_error("disk on fire")));
            varmelik::test_support::BoxRecorder boxes;
            Apply(u"Mario"_s);
            QCOMPARE(boxes.Boxes().size(), 1);
            QCOMPARE(boxes.Boxes()[0].text, u"disk on fire"_s);
        }
        QCOMPARE(Rows(), all);
        QVERIFY(failed_.empty());

        varmelik::test_support::RemoveTree(Root());
        Apply(u"Mario"_s);
        QCOMPARE(failed_.size(), size_t{1});
        QCOMPARE(failed_[0].kind, CatalogueFailure::Kind::RootUnreadable);
        QCOMPARE(Rows(), all);
    }

    void withoutADatabaseNothingIsListed() {
        SearchPane pane;
        pane.Search();
        pane.SearchTexts(u"level"_s);
        QCOMPARE(varmelik::test_support::ListedRows(pane), QStringList());
        QCOMPARE(pane.FoundPhrase(), QString());
    }
};

QTEST_MAIN(SearchPaneTest)
#include "search_pane_test.moc"
