#include "MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QTextDocument>
#include <QTextOption>

#include "DatabaseFolder.h"
#include "ErrorReport.h"
#include "FileNames.h"
#include "InfoDialog.h"
#include "MessageBoxes.h"
#include "SlowFolders.h"
#include "TextForDisplay.h"
#include "directory.h"
#include "text_encoding.h"
#include "ui_MainWindow.h"

namespace varmelik {
namespace {

// The offers' side margins and a little room for the button's own.
constexpr int kOfferMargins = 2 * 8 + 8;

std::string ToNameBytes(const QString& text) {
    return NameFromDisplay(text.toStdU16String());
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    // Opens at the designed size (the central widget's minimum); the user may enlarge it, and
    // drag the divider. The list takes a third of any width gained and the text view the rest.
    ui_->splitter->setStretchFactor(0, 1);
    ui_->splitter->setStretchFactor(1, 2);
    ui_->splitter->setSizes({kDesignedListWidth, kDesignedClient.width() - kDesignedListWidth -
                                                     ui_->splitter->handleWidth()});
    ui_->sectionChooser->Reset();

    ui_->gameList->setModel(&games_);
    connect(ui_->gameList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::ShowEntry);

    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui_->textView->document()->setDefaultTextOption(centred);
    entryText_ = new SlicedText(ui_->textView);
    ShowWelcome();
    finder_ = ui_->findBar;
    finder_->Attach(ui_->textView);
    ui_->gameList->SetEmptyMessage(tr("Ничего не найдено"));
    // Down from the search box moves into a non-empty list and selects its first game.
    connect(ui_->searchBox, &SearchBox::DownPressed, this, [this] {
        if (games_.rowCount() > 0) {
            ui_->gameList->setFocus(Qt::TabFocusReason);
            ui_->gameList->setCurrentIndex(games_.index(0));
        }
    });
    AddShortcuts();

    connect(finder_, &FindBar::EverywhereRequested, this, [this](const QString& phrase) {
        if (!database_) {
            return;
        }
        searchedPhrase_ = phrase;
        phraseListed_ = false;
        try {
            database_->TextSearch().Start(nameListing_, nameListingCount_, phrase);
        } catch (...) {
            ReportException(std::current_exception());
        }
    });
    connect(entryText_, &SlicedText::Loaded, this, [this] {
        // A game found by its text opens on the first match.
        if (phraseListed_) {
            finder_->FindFirst(searchedPhrase_);
        }
    });
    connect(ui_->caseOffer, &QPushButton::clicked, this,
            [this] { RebuildNames(NameMatch::IgnoreCase); });
    connect(ui_->similarOffer, &QPushButton::clicked, this,
            [this] { RebuildNames(NameMatch::Similar); });

    connect(ui_->sectionChooser, &QComboBox::activated, this, &MainWindow::ChooseSection);
    connect(ui_->searchButton, &QPushButton::clicked, this, &MainWindow::Search);
    connect(ui_->clearButton, &QPushButton::clicked, this, &MainWindow::ClearSearch);
    menu_ = new MainMenu(this, *ui_);
    connect(menu_, &MainMenu::FolderChosen, this, &MainWindow::OpenFolder);
    auto* nextMenu = ui_->menuBar->findChild<QMenu*>(QStringLiteral("viewMenu"));
    favourites_ = new FavouritesMenu(ui_->menuBar, nextMenu != nullptr ? nextMenu : ui_->helpMenu);
    connect(favourites_, &FavouritesMenu::Chosen, this, &MainWindow::ShowFavourite);
    connect(favourites_, &FavouritesMenu::Changed, this, [this] { games_.FavouritesChanged(); });
    games_.SetIsFavourite([this](std::string_view section, std::string_view name) {
        return favourites_->Store().Contains(section, name);
    });
    qApp->installEventFilter(this);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

std::optional<CatalogueFailure> MainWindow::Open(std::string root, std::string label) {
    std::unique_ptr<OpenDatabase> database = MakeDatabase(std::move(root), std::move(label));
    const std::optional<Listing> listing = ListGuarded(*database, FirstQuery());
    if (listing && listing->failure) {
        return listing->failure;
    }
    // After an exception the database is open all the same, with nothing listed yet: the next
    // search lists it again.
    Install(std::move(database), listing ? *listing : Listing{});
    return std::nullopt;
}

std::optional<CatalogueFailure> MainWindow::Open(const QString& root) {
    std::string bytes = FileNameBytes(root).toStdString();
    std::string label = DisplayPath(bytes);
    return Open(std::move(bytes), std::move(label));
}

const Catalogue& MainWindow::Entries() const {
    static const Catalogue kNone;
    return database_ ? database_->Entries() : kNone;
}

bool MainWindow::TextSearchRunning() const {
    return database_ && database_->TextSearch().Running();
}

std::unique_ptr<OpenDatabase> MainWindow::MakeDatabase(std::string root, std::string label) {
    auto database =
        std::make_unique<OpenDatabase>(std::move(root), std::move(label),
                                       [this](const QString& text) { finder_->SetStatus(text); });
    connect(&database->TextSearch(), &TextSearchController::Found, this,
            &MainWindow::ListFoundGames);
    return database;
}

std::optional<Listing> MainWindow::ListGuarded(OpenDatabase& database, const ListingQuery& query) {
    try {
        return database.List(query);
    } catch (...) {
        ReportException(std::current_exception());
        return std::nullopt;
    }
}

void MainWindow::Install(std::unique_ptr<OpenDatabase> database, const Listing& listing) {
    if (database_) {
        database_->TextSearch().Cancel();
    }
    database_ = std::move(database);
    favourites_->SetDatabase(database_->Root());
    history_.Clear();
    // The welcome text must not mark the last text search's phrase once loaded.
    phraseListed_ = false;
    // Filled again from the listing, as at start-up.
    ui_->sectionChooser->Reset();
    ShowDatabaseFolder();
    ShowWelcome();
    ShowNameListing(listing, FirstQuery());
}

void MainWindow::ShowWelcome() {
    entryText_->Show(ResourceText(QStringLiteral(":/texts/welcome.txt")));
}

void MainWindow::ShowDatabaseFolder() {
    ui_->sectionChooser->setToolTip(QDir::toNativeSeparators(QDir::cleanPath(
        QDir::current().absoluteFilePath(QString::fromStdString(DisplayPath(database_->Root()))))));
}

bool MainWindow::OpenFolder(const QByteArray& folder) try {
    struct Probe {
        DatabaseFolder database;
        bool opened = false;
    };
    // A folder on a share that has gone answers only after the network's time-out: asked off this
    // thread, with Esc to give up.
    const std::optional<Probe> probe = WaitCancellably<Probe>([folder] {
        Probe answer{LocateDatabase(folder, std::string())};
        answer.opened =
            ReadFolder(answer.database.root, ItemKinds::Ignore, [](std::string_view, bool) {});
        return answer;
    });
    if (!probe) {
        return false;
    }
    const DatabaseFolder& found = probe->database;
    std::optional<CatalogueFailure> failure;
    if (!probe->opened) {
        failure = CatalogueFailure{CatalogueFailure::Kind::RootUnreadable, found.root};
    }
    std::unique_ptr<OpenDatabase> database = MakeDatabase(found.root, found.label);
    std::optional<Listing> listing;
    if (!failure) {
        listing = ListGuarded(*database, FirstQuery());
        if (!listing) {
            return false;
        }
        // A folder may go between the probe and the listing.
        failure = listing->failure;
    }
    if (failure) {
        ShowTitledBox(this, QMessageBox::Information, FailureText(*failure, found.label));
        return false;
    }
    Install(std::move(database), *listing);
    RecentFolders::Add(folder);
    return true;
} catch (...) {
    ReportException(std::current_exception());
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFolder(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QByteArray folder = DraggedFolder(*event->mimeData());
    if (!folder.isEmpty()) {
        event->acceptProposedAction();
        OpenFolder(folder);
    }
}

void MainWindow::Search() {
    Rebuild();
}

void MainWindow::Rebuild() {
    appliedSearch_ = ToNameBytes(ui_->searchBox->text());
    RebuildNames(NameMatch::ExactCase);
}

void MainWindow::RebuildNames(NameMatch match) {
    if (!database_) {
        return;
    }
    // Any name search ends a search in the texts.
    database_->TextSearch().Cancel();
    phraseListed_ = false;
    const ListingQuery query = Query(match);
    const std::optional<Listing> listing = ListGuarded(*database_, query);
    if (!listing) {
        return;
    }
    if (listing->failure) {
        Report(*listing->failure);
        return;
    }
    ShowNameListing(*listing, query);
}

void MainWindow::ShowNameListing(const Listing& listing, const ListingQuery& query) {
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

ListingQuery MainWindow::Query(NameMatch match) const {
    return {ui_->sectionChooser->Chosen(), appliedSearch_, match};
}

ListingQuery MainWindow::FirstQuery() const {
    // All sections, as the chooser is filled afresh; the search text stays.
    return {std::nullopt, appliedSearch_, NameMatch::ExactCase};
}

void MainWindow::ShowListing(const Listing& listing) {
    games_.Clear();
    // The chooser is filled once, and again while the database has no section.
    ui_->sectionChooser->FillOnce(listing.sections);
    for (size_t i = 0; i < listing.games.size(); ++i) {
        games_.Append(listing.games[i], listing.gameSections[i]);
    }
}

void MainWindow::ShowOffers() {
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

void MainWindow::ListFoundGames(const PathTable& listing, const std::vector<int>& matches) {
    try {
        ShowListing(database_->ListEntries(listing, matches));
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    phraseListed_ = true;
    ui_->gameList->ShowEmptyMessage(games_.rowCount() == 0);
    ui_->caseOffer->hide();
    ui_->similarOffer->hide();
}

void MainWindow::AddShortcuts() {
    finder_->AddShortcuts(this);
    const auto add = [this](const QList<QKeySequence>& keys, auto slot) {
        for (const QKeySequence& key : keys) {
            connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
        }
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_K)},
        [this] { FocusSearch(); });
    add({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}, [this] { GoBack(); });
    add({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
        [this] { GoForward(); });
}

void MainWindow::FocusSearch() {
    ui_->searchBox->setFocus(Qt::ShortcutFocusReason);
    ui_->searchBox->selectAll();
}

void MainWindow::ClearSearch() {
    ui_->searchBox->clear();
    Search();
}

void MainWindow::ChooseSection() {
    Rebuild();
}

void MainWindow::ShowEntry() {
    if (!database_) {
        return;
    }
    const int row = ui_->gameList->SelectedRow();
    try {
        if (!ShowText(database_->ReadEntry(row))) {
            return;
        }
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    const std::optional<EntryRef> entry = database_->Entries().EntryAt(row);
    if (entry && !revisiting_) {
        history_.Visit(*entry);
    }
    favourites_->SetShown(entry);
}

bool MainWindow::ShowText(const EntryRead& read) {
    if (read.failure) {
        Report(*read.failure);
        return false;
    }
    if (!read.text) {
        return false;
    }
    entryText_->Show(DecodeForView(*read.text));
    return true;
}

int MainWindow::RowOf(const EntryRef& entry) const {
    for (int row = 0; row < games_.rowCount(); ++row) {
        const auto i = static_cast<size_t>(row);
        if (games_.Name(i) == entry.name && games_.Section(i) == entry.section) {
            return row;
        }
    }
    return -1;
}

void MainWindow::GoBack() {
    if (const std::optional<EntryRef> entry = history_.Back()) {
        ShowVisited(*entry);
    }
}

void MainWindow::GoForward() {
    if (const std::optional<EntryRef> entry = history_.Forward()) {
        ShowVisited(*entry);
    }
}

void MainWindow::ShowVisited(const EntryRef& entry) {
    if (!database_) {
        return;
    }
    revisiting_ = true;
    const auto done = qScopeGuard([this] { revisiting_ = false; });
    const int row = RowOf(entry);
    if (row >= 0 && row != ui_->gameList->SelectedRow()) {
        ui_->gameList->setCurrentIndex(games_.index(row));  // shows it
        return;
    }
    if (row >= 0) {
        ShowEntry();
        return;
    }
    // No longer listed: read by its path, with no row selected that would say otherwise.
    ui_->gameList->clearSelection();
    try {
        if (ShowText(database_->ReadEntry(entry))) {
            favourites_->SetShown(entry);
        }
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void MainWindow::ShowFavourite(const EntryRef& entry) {
    const int section = ui_->sectionChooser->findData(QByteArray::fromStdString(entry.section));

    if (section < 0) {
        return;
    }
    ui_->sectionChooser->setCurrentIndex(section);
    ui_->searchBox->clear();
    Rebuild();
    const int row = RowOf(entry);
    if (row >= 0) {
        ui_->gameList->setFocus(Qt::OtherFocusReason);
        ui_->gameList->setCurrentIndex(games_.index(row));
        ui_->gameList->scrollTo(games_.index(row));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((button == Qt::BackButton || button == Qt::ForwardButton) && widget != nullptr &&
            widget->window() == this) {
            button == Qt::BackButton ? GoBack() : GoForward();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::AttachDialogs(const Dialogs& dialogs) {
    menu_->AttachDialogs(dialogs);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Keys no control wanted: Enter searches and Esc clears the search, as the default and cancel
    // buttons of a dialog do. A focused button takes Enter itself (autoDefault).
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Search();
                return;
            case Qt::Key_Escape:
                // Esc stops a search in the texts, then closes the find bar; only then does it
                // clear the search.
                if (database_ && database_->TextSearch().Cancel()) {
                    return;
                }
                if (finder_->IsOpen()) {
                    finder_->Close();
                } else {
                    ClearSearch();
                }
                return;
            default:
                break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::Report(const CatalogueFailure& failure) {
    if (failure.kind == CatalogueFailure::Kind::EntryUnreadable) {
        ShowTitledBox(this, QMessageBox::Critical, FailureText(failure, database_->Label()));
        return;
    }
    // Without its database the program cannot go on: whoever runs the window ends it.
    ShowTitledBox(isVisible() ? this : nullptr, QMessageBox::Information,
                  FailureText(failure, database_->Label()));
    emit DatabaseLost();
}

}  // namespace varmelik
