#include "SearchPane.h"

#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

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
    // The form's further rows are made like its first.
    similarOffers_ = {ui_->similarOffer, new QPushButton(this), new QPushButton(this)};
    for (size_t i = 1; i < kOfferRows; ++i) {
        QPushButton* row = similarOffers_[i];
        row->setObjectName(QStringLiteral("similarOffer%1").arg(i + 1));
        for (const char* property : {"minimumSize", "maximumSize", "sizePolicy", "flat",
                                     "autoDefault", "cursor", "styleSheet", "toolTip"}) {
            row->setProperty(property, ui_->similarOffer->property(property));
        }
        row->hide();
        ui_->offerLayout->insertWidget(
            ui_->offerLayout->indexOf(ui_->similarOffer) + static_cast<int>(i), row);
    }
    for (size_t i = 0; i < kOfferRows; ++i) {
        connect(similarOffers_[i], &QPushButton::clicked, this, [this, i] {
            if (i < offeredSimilar_.size()) {
                RebuildNames(NameMatch::Similar, offeredSimilar_[i].spelling);
            }
        });
    }
    // A form shortened to fit is written out again as the list grows, and shortened as it
    // shrinks.
    ui_->gameList->installEventFilter(this);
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
                                   similarOffers_[0], similarOffers_[1],
                                   similarOffers_[2], ui_->searchButton,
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

void SearchPane::RebuildNames(NameMatch match, const std::optional<std::string>& search) {
    if (database_ == nullptr) {
        return;
    }
    // Any name search ends a search in the texts.
    database_->TextSearch().Cancel();
    foundPhrase_.clear();
    ListingQuery query = Query(match);
    if (search) {
        query.search = *search;
    }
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
    similarNames_.clear();
    // Looked for only once an exact search has found nothing, so it never slows a search that
    // finds games.
    if (query.match == NameMatch::ExactCase && games_.rowCount() == 0 && !query.search.empty()) {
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
    // An empty result says so in the list's place until the next rebuild. Under the message, one
    // row each, the most first: the search in other letter case when it would find games, and
    // each form of similar names that finds more (the other case finds a form's names that
    // differ only in case), three rows at most.
    const bool empty = games_.rowCount() == 0;
    ui_->gameList->ShowEmptyMessage(empty);
    const int others = empty ? foldedMatchCount_ : 0;
    offeredSimilar_.clear();
    if (empty) {
        for (const SimilarNames& form : similarNames_) {
            if (form.count > others && offeredSimilar_.size() < kOfferRows - (others > 0 ? 1 : 0)) {
                offeredSimilar_.push_back(form);
            }
        }
    }
    // Every similar form shown finds more than the other case, so that comes last.
    std::vector<QPushButton*> rows(
        similarOffers_.begin(),
        similarOffers_.begin() + static_cast<std::ptrdiff_t>(offeredSimilar_.size()));
    if (others > 0) {
        const QString text = tr("Искать без учёта регистра (%1)").arg(others);
        ui_->caseOffer->setText(text);
        ui_->caseOffer->setAccessibleName(text);
        rows.push_back(ui_->caseOffer);
    }
    ElideSimilarOffers();
    // Laid out and tabbed through in that order, the hidden ones after.
    QWidget* before = ui_->searchBox;
    int at = ui_->offerLayout->indexOf(ui_->caseOffer);
    for (QPushButton* button : similarOffers_) {
        at = std::min(at, ui_->offerLayout->indexOf(button));
    }
    std::vector<QPushButton*> order = rows;
    for (QPushButton* button :
         {ui_->caseOffer, similarOffers_[0], similarOffers_[1], similarOffers_[2]}) {
        if (std::find(order.begin(), order.end(), button) == order.end()) {
            order.push_back(button);
        }
    }
    for (QPushButton* button : order) {
        const bool shown = std::find(rows.begin(), rows.end(), button) != rows.end();
        ui_->offerLayout->removeWidget(button);
        ui_->offerLayout->insertWidget(at++, button);
        setTabOrder(before, button);
        before = button;
        button->setVisible(shown);
        if (shown) {
            button->raise();
        }
    }
}

void SearchPane::ElideSimilarOffers() {
    for (size_t i = 0; i < offeredSimilar_.size(); ++i) {
        QPushButton* button = similarOffers_[i];
        const QString form = QString::fromStdString(offeredSimilar_[i].shown);
        const QString count = QString::number(offeredSimilar_[i].count);
        // Multi-argument arg(): a form holding "%2" stays as it is.
        const auto offerText = [&count](const QString& shown) {
            return tr("Искать похожие: «%1» (%2)").arg(shown, count);
        };
        // A long form is shortened in the middle to fit the list's width.
        const QFontMetrics metrics(button->font());
        const int room =
            ui_->gameList->width() - kOfferMargins -
            (metrics.horizontalAdvance(offerText(form)) - metrics.horizontalAdvance(form));
        button->setText(offerText(metrics.elidedText(form, Qt::ElideMiddle, room)));
        button->setAccessibleName(offerText(form));
    }
}

bool SearchPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->gameList && event->type() == QEvent::Resize) {
        ElideSimilarOffers();
    }
    return QWidget::eventFilter(watched, event);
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
    for (QPushButton* button : similarOffers_) {
        button->hide();
    }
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
