#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameListView.h"
#include "catalogue.h"
#include "path_table.h"

class QPushButton;

namespace Ui {
class SearchPane;
}

namespace varmelik {

class OpenDatabase;

// The left of the main window: the section chooser (sectionChooser), the search box (searchBox),
// its buttons (searchButton, clearButton) and the game list (gameList). Choosing a section,
// searching (the button, or Enter as the window passes it on) or clearing the search turns the
// controls into a query (the chosen section's bytes and the applied search text) for the
// database's listing, whose sections fill the chooser once and whose games fill the list. An
// empty result says so and offers, one link a row under the message, the largest first, up to
// three, what would find games: the search in other letter case (caseOffer) and the forms of
// similar names that find more (similarOffer, similarOffer2, similarOffer3). A search in every text
// looks through the games of the last name listing and lists those found. Selecting a row is
// announced (GameSelected); the pane reads no text. What the catalogue returns as a failure goes
// out through Failed; what it throws is reported where the call is made, and the list stays as it
// was.
class SearchPane final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchPane)
public:
    explicit SearchPane(QWidget* parent = nullptr);
    ~SearchPane() override;

    // The database listed from now on, not yet listed: the chooser emptied, to be filled by the
    // first listing, and its tooltip naming the folder in full.
    void SetDatabase(OpenDatabase& database);
    // The query of a database's first listing: all sections, as the chooser is filled afresh; the
    // search text stays.
    ListingQuery FirstQuery() const;
    // Puts a database's first listing (of FirstQuery) into the list, with what the empty list
    // offers.
    void ShowFirstListing(const Listing& listing);

    // Tab from the game list goes to `next` (the text beside it), and on from there to the search
    // box and the rest of the pane, as the window is designed.
    void PutInTabOrder(QWidget* next);

    GameListModel& Games() { return games_; }
    const GameListModel& Games() const { return games_; }
    // Back or forward to `entry`: while it is listed its row is selected, or announced again when
    // it is selected already, and true returned; otherwise no row stays selected.
    bool Reveal(const EntryRef& entry);
    // The phrase whose search in the texts listed the games shown; empty while the list holds a
    // name search's games.
    QString FoundPhrase() const { return foundPhrase_; }

signals:
    // The selected row changed: `row` of the catalogue's last listing, or -1 with none.
    void GameSelected(int row);
    // A failure of the catalogue, for the window to word.
    void Failed(const varmelik::CatalogueFailure& failure);

public slots:
    // Search (the check-mark button, Enter, a section chosen): rebuilds the list.
    void Search();
    // Clear the search (the crossed-out button, or Esc): empties the search box, then searches.
    void ClearSearch();
    // A favourite chosen: its section listed with the search cleared, the game selected.
    void ShowFavourite(const EntryRef& entry);
    // "Во всех играх": looks through the games of the last name listing for `phrase`; those
    // found replace the list. Cancels a search still running.
    void SearchTexts(const QString& phrase);
    // Ctrl+L and Ctrl+K: the search box, its text selected.
    void FocusSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr size_t kOfferRows = 3;

    // Lists the games of the applied search text, or of `search` (a similar form's spelling).
    void RebuildNames(NameMatch match, const std::optional<std::string>& search = std::nullopt);
    // Puts a name search's listing for `query` into the list, remembering it for a text search,
    // and what the empty list offers.
    void ShowNameListing(const Listing& listing, const ListingQuery& query);
    // The controls as a listing's query: the chosen section and the applied search text.
    ListingQuery Query(NameMatch match) const;
    // Puts a listing's games into the list (and its sections into the chooser while it is empty).
    void ShowListing(const Listing& listing);
    // The empty list's offers: the search in other letter case and similar names.
    void ShowOffers();
    // The similar offers' texts, their forms shortened in the middle to fit the list's width.
    void ElideSimilarOffers();
    // Lists the games a search in the texts found: `matches`, slots of `listing`.
    void ListFoundGames(const PathTable& listing, const std::vector<int>& matches);
    // The row listing `entry`, or -1.
    int RowOf(const EntryRef& entry) const;

    std::unique_ptr<Ui::SearchPane> ui_;
    GameListModel games_;
    OpenDatabase* database_ = nullptr;  // none before SetDatabase
    // The search text as last applied (Enter, the buttons, a section change): what rebuilds
    // match, so text typed since changes nothing until it is applied.
    std::string appliedSearch_;
    // The games the last name search listed, in list order: what a text search looks through,
    // also once the list shows a text search's result.
    PathTable nameListing_{0};
    int nameListingCount_ = 0;
    int foldedMatchCount_ = 0;  // of the last name listing: what the other-case offer would list
    // Of the last name listing, when it found nothing: the forms of similar names that find
    // games, the most first.
    std::vector<SimilarNames> similarNames_;
    // The similar offers' buttons, and the form each shows (the first ones, as many as shown).
    std::array<QPushButton*, kOfferRows> similarOffers_{};
    std::vector<SimilarNames> offeredSimilar_;
    QString searchedPhrase_;  // of the text search running or last started
    QString foundPhrase_;     // see FoundPhrase
};

}  // namespace varmelik

using varmelik::SearchPane;
