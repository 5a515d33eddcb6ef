#include "SearchPane.h"

#include <QDir>
#include <QFontMetrics>
#include <QKeySequence>
#include <QShortcut>

#include "ErrorReport.h"
#include "OpenDatabase.h"
#include "text_encoding.h"
#include "ui_SearchPane.h"

namespace varmelik {
namespace {

// The offers' side margins and a little room for the button's own.
constexpr int kOfferMargins = 2 * 8 + 8;

std::string ToNameBytes(const QString& text) {
    return NameFromDisplay(text.toStdU16String());
}

}  // namespace

SearchPane::SearchPane(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::SearchPane>()) {
    ui_->setupUi(this);
    ui_->sectionChooser->Reset();
    ui_->gameList->setModel(&games_);
    ui_->gameList->SetEmptyMessage(tr("Ничего не найдено"));
    connect(ui_->gameList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit GameSelected(ui_->gameList->SelectedRow()); });
    // Down from the search box moves into a non-empty list and selects its first game.
    connect(ui_->searchBox, &SearchBox::DownPressed, this, [this] {
        if (games_.rowCount() > 0) {
            ui_->gameList->setFocus(Qt::TabFocusReason);
            ui_->gameList->setCurrentIndex(games_.index(0));
        }
    });
    connect(ui_->caseOffer, &QPushButton::clicked, this,
            [this] { RebuildNames(NameMatch::IgnoreCase); });
    connect(ui_->similarOffer, &QPushButton::clicked, this,
            [this] { RebuildNames(NameMatch::Similar); });
    connect(ui_->sectionChooser, &QComboBox::activated, this, &SearchPane::Search);
    connect(ui_->searchButton, &QPushButton::clicked, this, &SearchPane::Search);
    connect(ui_->clearButton, &QPushButton::clicked, this, &SearchPane::ClearSearch);
    // Anywhere in the window, wherever the focus is.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_K)}) {
        connect(new QShortcut(key, this), &QShortcut::activated, this, &SearchPane::FocusSearch);
    }
}

SearchPane::~SearchPane() = default;

void SearchPane::SetDatabase(OpenDatabase& database) {
    database_ = &database;
    connect(&database.TextSearch(), &TextSearchController::Found, this, &SearchPane::ListFoundGames,
            Qt::UniqueConnection);
    // The welcome text shown next must not mark the last text search's phrase once loaded.
    foundPhrase_.clear();
    // Filled again from the listing, as at start-up.
    ui_->sectionChooser->Reset();
    ui_->sectionChooser->setToolTip(QDir::toNativeSeparators(QDir::cleanPath(
        QDir::current().absoluteFilePath(QString::fromStdString(DisplayPath(database.Root()))))));
}

void SearchPane::PutInTabOrder(QWidget* next) {
    // The pane's own order is set again after `next`, as setTabOrder moves one widget at a time.
    const QList<QWidget*> order = {ui_->gameList,     next,
                                   ui_->searchBox,    ui_->caseOffer,
                                   ui_->similarOffer, ui_->searchButton,
                                   ui_->clearButton,  ui_->sectionChooser};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

ListingQuery SearchPane::FirstQuery() const {
    return {std::nullopt, appliedSearch_, NameMatch::ExactCase};
}

void SearchPane::ShowFirstListing(const Listing& listing) {
    ShowNameListing(listing, FirstQuery());
}

void SearchPane::Search() {
    appliedSearch_ = ToNameBytes(ui_->searchBox->text());
    RebuildNames(NameMatch::ExactCase);
}

void SearchPane::ClearSearch() {
    ui_->searchBox->clear();
    Search();
}

void SearchPane::FocusSearch() {
    ui_->searchBox->setFocus(Qt::ShortcutFocusReason);
    ui_->searchBox->selectAll();
}

void SearchPane::RebuildNames(NameMatch match) {
    if (database_ == nullptr) {
        return;
    }
    // Any name search ends a search in the texts.
    database_->TextSearch().Cancel();
    foundPhrase_.clear();
    const ListingQuery query = Query(match);
    std::optional<Listing> listing;
    try {
        listing = database_->List(query);
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    if (listing->failure) {
        emit Failed(*listing->failure);
        return;
    }
    ShowNameListing(*listing, query);
}

void SearchPane::ShowNameListing(const Listing& listing, const ListingQuery& query) {
    ShowListing(listing);
    nameListing_ = database_->Entries().EntryPaths();
    nameListingCount_ = database_->Entries().EntryCount();
    foldedMatchCount_ = listing.foldedMatchCount;
    similarNames_.reset();
    // Looked for only once an exact search has found nothing in any letter case, so it never
    // slows a search that finds games.
    if (query.match == NameMatch::ExactCase && games_.rowCount() == 0 && foldedMatchCount_ == 0 &&
        !query.search.empty()) {
        try {
            similarNames_ = database_->FindSimilar(query);
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    ShowOffers();
}

ListingQuery SearchPane::Query(NameMatch match) const {
    return {ui_->sectionChooser->Chosen(), appliedSearch_, match};
}

void SearchPane::ShowListing(const Listing& listing) {
    games_.Clear();
    // The chooser is filled once, and again while the database has no section.
    ui_->sectionChooser->FillOnce(listing.sections);
    for (size_t i = 0; i < listing.games.size(); ++i) {
        games_.Append(listing.games[i], listing.gameSections[i]);
    }
}

void SearchPane::ShowOffers() {
    // An empty result says so in the list's place until the next rebuild. When the search text
    // in other letter case would find games, a button below offers them for this search; when
    // not even that finds any, one offers the similar names, if any.
    const bool empty = games_.rowCount() == 0;
    ui_->gameList->ShowEmptyMessage(empty);
    const int others = foldedMatchCount_;
    const bool caseOffer = empty && others > 0;
    if (caseOffer) {
        const QString text = tr("Искать без учёта регистра (%1)").arg(others);
        ui_->caseOffer->setText(text);
        ui_->caseOffer->setAccessibleName(text);
        ui_->caseOffer->raise();
    }
    ui_->caseOffer->setVisible(caseOffer);
    const bool similarOffer = empty && !caseOffer && similarNames_;
    if (similarOffer) {
        const QString form = QString::fromStdString(similarNames_->shown);
        const QString count = QString::number(similarNames_->count);
        // Multi-argument arg(): a form holding "%2" stays as it is.
        const auto offerText = [&count](const QString& shown) {
            return tr("Искать похожие: «%1» (%2)").arg(shown, count);
        };
        // A long form is shortened in the middle to fit the list's width.
        const QFontMetrics metrics(ui_->similarOffer->font());
        const int room =
            ui_->gameList->width() - kOfferMargins -
            (metrics.horizontalAdvance(offerText(form)) - metrics.horizontalAdvance(form));
        ui_->similarOffer->setText(offerText(metrics.elidedText(form, Qt::ElideMiddle, room)));
        ui_->similarOffer->setAccessibleName(offerText(form));
        ui_->similarOffer->raise();
    }
    ui_->similarOffer->setVisible(similarOffer);
}

void SearchPane::SearchTexts(const QString& phrase) {
    if (database_ == nullptr) {
        return;
    }
    searchedPhrase_ = phrase;
    foundPhrase_.clear();
    try {
        database_->TextSearch().Start(nameListing_, nameListingCount_, phrase);
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void SearchPane::ListFoundGames(const PathTable& listing, const std::vector<int>& matches) {
    try {
        ShowListing(database_->ListEntries(listing, matches));
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    foundPhrase_ = searchedPhrase_;
    ui_->gameList->ShowEmptyMessage(games_.rowCount() == 0);
    ui_->caseOffer->hide();
    ui_->similarOffer->hide();
}

int SearchPane::RowOf(const EntryRef& entry) const {
    for (int row = 0; row < games_.rowCount(); ++row) {
        const auto i = static_cast<size_t>(row);
        if (games_.Name(i) == entry.name && games_.Section(i) == entry.section) {
            return row;
        }
    }
    return -1;
}

bool SearchPane::Reveal(const EntryRef& entry) {
    const int row = RowOf(entry);
    if (row < 0) {
        // No longer listed: no row selected that would say otherwise.
        ui_->gameList->clearSelection();
        return false;
    }
    if (row != ui_->gameList->SelectedRow()) {
        ui_->gameList->setCurrentIndex(games_.index(row));  // announces it
    } else {
        emit GameSelected(row);
    }
    return true;
}

void SearchPane::ShowFavourite(const EntryRef& entry) {
    const int section = ui_->sectionChooser->findData(QByteArray::fromStdString(entry.section));
    if (section < 0) {
        return;
    }
    ui_->sectionChooser->setCurrentIndex(section);
    ui_->searchBox->clear();
    Search();
    const int row = RowOf(entry);
    if (row >= 0) {
        ui_->gameList->setFocus(Qt::OtherFocusReason);
        ui_->gameList->setCurrentIndex(games_.index(row));
        ui_->gameList->scrollTo(games_.index(row));
    }
}

}  // namespace varmelik
