#pragma once

// The main window and how data flows through it. Choosing a section (sectionChooser), searching
// (searchButton, Enter) or clearing the search (clearButton, Esc) turns the controls into a
// query (Query: the chosen section's bytes and the applied search text) and asks the catalogue
// for a listing, which ShowListing puts into the chooser and the list model (GameListModel,
// shown by gameList). Selecting a row (ShowEntry) asks the catalogue for that entry's text; its
// bytes are decoded for display (DecodeForView) and go into the text view (textView) in slices
// (SlicedText). What fails comes back as a value that Report words. The search in every text
// (the find bar's "Во всех играх") looks through the games of the last name listing on a worker
// thread (TextSearchController) and lists those found; the find bar (FindBar) places itself and
// has its own shortcuts. The menus' other items are MainMenu's; a folder chosen there or dropped
// on the window replaces the database (OpenFolder). The open database is one value
// (OpenDatabase), replaced whole. The catalogue has no Qt: every name it hands over is the file
// system's bytes. Every call into it is guarded where it is made: what it throws is reported and
// the list, the path table and the text stay as they were.

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

#include "BrowsingHistory.h"
#include "Favourites.h"
#include "FindBar.h"
#include "GameListView.h"
#include "MainMenu.h"
#include "OpenDatabase.h"
#include "SlicedText.h"
#include "TextSearchController.h"
#include "catalogue.h"

namespace Ui {
class MainWindow;
}

namespace varmelik {

// The main window: section chooser, search box, game list and text view.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    // The client area below the menu bar as designed; the window opens at this size.
    static constexpr QSize kDesignedClient{849, 587};
    static constexpr int kDesignedListWidth = 281;

    // Builds the window, hidden and without a database: Open gives it one.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the database under `root` and lists it whole: the window's first listing. `label`
    // names the folder in messages. A root that cannot be opened is returned and the window stays
    // as it was; an exception in the listing is reported and leaves the database open with
    // nothing listed.
    std::optional<CatalogueFailure> Open(std::string root, std::string label);
    // The same on a root given as text.
    std::optional<CatalogueFailure> Open(const QString& root = QStringLiteral("files"));

    void AttachDialogs(const Dialogs& dialogs);
    // The open database's catalogue; an empty one before Open.
    const Catalogue& Entries() const;
    const GameListModel& Games() const { return games_; }
    // True while a long entry text is still going into the text view.
    bool EntryTextLoading() const { return entryText_->Loading(); }
    // True while the games' texts are searched ("Во всех играх").
    bool TextSearchRunning() const;

signals:
    // The open database could not be listed any more (its folder has gone); the message has been
    // shown. The program ends on it with status 1.
    void DatabaseLost();

public slots:
    // Search (the check-mark button, or Enter): rebuilds the list.
    void Search();
    // Clear the search (the crossed-out button, or Esc): empties the search box, then searches.
    void ClearSearch();
    // A section chosen in the chooser: rebuilds the list.
    void ChooseSection();
    // The selected game changed: shows its entry, read afresh from disk.
    void ShowEntry();
    // Back and forward through the games shown (Alt+Left and Alt+Right, the mouse's back and
    // forward buttons): the game's text read again, its row selected while it is listed.
    void GoBack();
    void GoForward();
    // A favourite chosen in "Избранное": its section listed with the search cleared, the game
    // selected and its text shown.
    void ShowFavourite(const EntryRef& entry);
    // Opens the database `folder` stands for (LocateDatabase; bytes, as FileNameBytes gives them)
    // in place of the current one: chooser refilled, list rebuilt with the search kept, the
    // welcome text shown, the folder remembered among the recent ones. A folder that cannot be
    // opened is reported and the current database stays.
    bool OpenFolder(const QByteArray& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A folder dropped on the window opens as if chosen from "Открыть папку…".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The mouse's back and forward buttons, over any part of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void RebuildNames(NameMatch match);
    // Words a failure of the catalogue for the user; a database that has gone is lost.
    void Report(const CatalogueFailure& failure);
    std::unique_ptr<OpenDatabase> MakeDatabase(std::string root, std::string label);
    // `database`'s listing for `query`; none when the catalogue threw, which has been reported.
    std::optional<Listing> ListGuarded(OpenDatabase& database, const ListingQuery& query);
    // Puts `database` in place of the open one, with `listing` (its first) in the list: the
    // chooser filled afresh, the search text kept, the welcome text shown.
    void Install(std::unique_ptr<OpenDatabase> database, const Listing& listing);
    // Puts a name search's listing for `query` into the list, remembering it for a text search,
    // and what the empty list offers.
    void ShowNameListing(const Listing& listing, const ListingQuery& query);
    // The controls as a listing's query: the chosen section and the applied search text.
    ListingQuery Query(NameMatch match) const;
    // The query of a database's first listing.
    ListingQuery FirstQuery() const;
    // Puts a listing's games into the list (and its sections into the chooser while it is empty).
    void ShowListing(const Listing& listing);
    void AddShortcuts();
    void ShowWelcome();
    // The chooser's tooltip: the database folder in full.
    void ShowDatabaseFolder();

    void FocusSearch();
    // Lists the games a search in the texts found: `matches`, slots of `listing`.
    void ListFoundGames(const PathTable& listing, const std::vector<int>& matches);
    // The empty list's offers: the search in other letter case, else similar names.
    void ShowOffers();
    // The row listing `entry`, or -1.
    int RowOf(const EntryRef& entry) const;
    // Shows a game gone back or forward to.
    void ShowVisited(const EntryRef& entry);
    // Puts an entry's text into the text view; false when it could not be read (reported).
    bool ShowText(const EntryRead& read);

    std::unique_ptr<Ui::MainWindow> ui_;
    GameListModel games_;
    FindBar* finder_ = nullptr;
    SlicedText* entryText_ = nullptr;
    QString searchedPhrase_;     // the phrase of the text search running or last listed
    bool phraseListed_ = false;  // the list holds the games whose texts hold searchedPhrase_
    // The search text as last applied (Enter, the buttons, a section change): what rebuilds
    // match, so text typed since changes nothing until it is applied.
    std::string appliedSearch_;
    // The games the last name search listed, in list order: what a text search looks through,
    // also once the list shows a text search's result.
    PathTable nameListing_{0};
    int nameListingCount_ = 0;
    int foldedMatchCount_ = 0;  // of the last name listing: what the other-case offer would list
    // Of the last name listing, when it found nothing in any case: what the similar offer lists.
    std::optional<SimilarNames> similarNames_;
    std::unique_ptr<OpenDatabase> database_;  // none before Open
    MainMenu* menu_ = nullptr;                // "Файл" and "Справка"
    FavouritesMenu* favourites_ = nullptr;    // "Избранное"
    BrowsingHistory history_;                 // of the open database, this run
    bool revisiting_ = false;                 // a game is being shown by Back or Forward
};

}  // namespace varmelik
