#include "MainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

#include "DatabaseFolder.h"
#include "ErrorReport.h"
#include "Favourites.h"
#include "FileNames.h"
#include "MessageBoxes.h"
#include "NavigationButtons.h"
#include "PrintActions.h"
#include "ReaderPane.h"
#include "SearchPane.h"
#include "Settings.h"
#include "SlowFolders.h"
#include "StayOnTop.h"
#include "TextView.h"
#include "directory.h"
#include "text_encoding.h"
#include "ui_MainWindow.h"

namespace varmelik {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    search_ = ui_->listPane;
    reader_ = ui_->readerPane;
    // Opens at the designed size (the central widget's minimum); the user may enlarge it, and
    // drag the divider. The list takes a third of any width gained and the text view the rest.
    ui_->splitter->setStretchFactor(0, 1);
    ui_->splitter->setStretchFactor(1, 2);
    ui_->splitter->setSizes({kDesignedListWidth, kDesignedClient.width() - kDesignedListWidth -
                                                     ui_->splitter->handleWidth()});
    // The keyboard goes from the list to the reader (the text, or a cheat list and the switch to
    // its text before it), then on to the search.
    search_->PutInTabOrder(reader_->FirstInTabOrder());
    reader_->OrderTabs();

    // The panes: a row selected in the list is read, going back or forward selects a game still
    // listed, a game found by its text opens on the phrase.
    connect(search_, &SearchPane::GameSelected, reader_, &ReaderPane::ShowRow);
    reader_->SetGameList([this](const EntryRef& entry) { return search_->Reveal(entry); },
                         [this] { return search_->FoundPhrase(); });
    connect(reader_, &ReaderPane::EverywhereRequested, search_, &SearchPane::SearchTexts);
    connect(search_, &SearchPane::Failed, this, &MainWindow::Report);
    connect(reader_, &ReaderPane::Failed, this, &MainWindow::Report);

    menu_ = new MainMenu(this, *ui_);
    connect(menu_, &MainMenu::DatabaseChosen, this, &MainWindow::OpenFolder);
    auto* nextMenu = ui_->menuBar->findChild<QMenu*>(QStringLiteral("viewMenu"));
    favourites_ = new FavouritesMenu(ui_->menuBar, nextMenu != nullptr ? nextMenu : ui_->helpMenu);
    connect(favourites_, &FavouritesMenu::Chosen, search_, &SearchPane::ShowFavourite);
    connect(favourites_, &FavouritesMenu::Changed, this,
            [this] { search_->Games().FavouritesChanged(); });
    search_->Games().SetIsFavourite([this](std::string_view section, std::string_view name) {
        return favourites_->Store().Contains(section, name);
    });
    // Ctrl+D is for the game selected, also when its file cannot be read and the text stays the
    // last game's; with no row selected, for the game shown.
    connect(search_, &SearchPane::GameSelected, this,
            [this](int row) { favourites_->SetShown(Entries().EntryAt(row)); });
    connect(reader_, &ReaderPane::Shown, this,
            [this](const std::optional<EntryRef>& entry) { favourites_->SetShown(entry); });
    AddGoActions();
    AddWindowActions();
    new PrintActions(this, ui_->fileMenu, ui_->minimizeAction, reader_);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::AddGoActions() {
    // Alt with the arrows, and the keyboard's own Back and Forward keys; not QKeySequence::Back,
    // which on Windows holds Backspace, a key the search box and the find bar need.
    ui_->backAction->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    ui_->forwardAction->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    connect(ui_->backAction, &QAction::triggered, reader_, &ReaderPane::GoBack);
    connect(ui_->forwardAction, &QAction::triggered, reader_, &ReaderPane::GoForward);
    connect(reader_, &ReaderPane::HistoryChanged, this, [this] {
        ui_->backAction->setEnabled(reader_->CanGoBack());
        ui_->forwardAction->setEnabled(reader_->CanGoForward());
    });
    new NavigationButtons(this, ui_->backAction, ui_->forwardAction);
}

void MainWindow::AddWindowActions() {
    const Settings& settings = Settings::Program();
    auto* onTop = new QAction(tr("&Поверх всех окон"), this);
    onTop->setObjectName(QStringLiteral("staysOnTopAction"));
    onTop->setCheckable(true);
    onTop->setChecked(settings.Value(Setting::StaysOnTop).toBool());
    SetStaysOnTop(*this, onTop->isChecked());
    connect(onTop, &QAction::toggled, this, [this](bool on) {
        SetStaysOnTop(*this, on);
        Settings::Program().Set(Setting::StaysOnTop, on);
    });

    textOnlyAction_ = new QAction(tr("Толь&ко текст"), this);
    textOnlyAction_->setObjectName(QStringLiteral("textOnlyAction"));
    textOnlyAction_->setCheckable(true);
    textOnlyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(textOnlyAction_, &QAction::triggered, this, &MainWindow::SetTextOnly);
    ui_->viewMenu->addSeparator();
    ui_->viewMenu->addActions({onTop, textOnlyAction_});

    // The search pane's own keys are its shortcuts, which do nothing while it is folded away.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_K)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [this] {
            SetTextOnly(false);
            search_->FocusSearch();
        });
        unfoldKeys_ << shortcut;
    }
    // The games found in every text are listed in the search pane.
    connect(reader_, &ReaderPane::EverywhereOpened, this, [this] { SetTextOnly(false); });
    connect(reader_, &ReaderPane::EverywhereRequested, this, [this] { SetTextOnly(false); });
    if (settings.Value(Setting::TextOnly).toBool()) {
        FoldSearchPane(true);
    }
}

void MainWindow::SetTextOnly(bool textOnly) {
    textOnlyAction_->setChecked(textOnly);
    if (textOnly == textOnly_) {
        return;
    }
    const auto fold = [this, textOnly] { FoldSearchPane(textOnly); };
    if (WindowPlacement* placement = WindowPlacement::Of(*this)) {
        placement->ChangeLayout(textOnly ? WindowLayout::TextOnly : WindowLayout::Full, fold);
    } else {
        fold();
    }
    Settings::Program().Set(Setting::TextOnly, textOnly);
}

void MainWindow::FoldSearchPane(bool fold) {
    textOnly_ = fold;
    textOnlyAction_->setChecked(fold);
    if (fold && search_->isAncestorOf(focusWidget())) {
        reader_->View()->setFocus(Qt::OtherFocusReason);
    }
    search_->setVisible(!fold);
    ui_->centralWidget->setMinimumSize(fold ? reader_->SmallestSize() : kDesignedClient);
    for (QShortcut* key : unfoldKeys_) {
        key->setEnabled(fold);
    }
}

namespace {

// A database given as a file, not a folder, is kept in an archive (or is none, which opening it
// says).
bool IsArchiveFile(const std::string& root) {
    return PathExists(root) && !IsFolderPath(root);
}

}  // namespace

std::optional<CatalogueFailure> MainWindow::Open(std::string root, std::string label) {
    std::shared_ptr<const ArchiveIndex> archive;
    std::optional<CatalogueFailure> damage;
    if (IsArchiveFile(root)) {
        // An archive of a million entries takes a while to list: off this thread, Esc gives up.
        const std::optional<ArchiveOpening> opening =
            WaitCancellably<ArchiveOpening>([root] { return OpenArchive(root); });
        if (!opening) {
            return CatalogueFailure{CatalogueFailure::Kind::RootUnreadable, root};
        }
        if (!opening->archive) {
            return opening->failure;
        }
        archive = opening->archive;
        damage = opening->failure;
    }
    std::unique_ptr<OpenDatabase> database =
        MakeDatabase(std::move(root), std::move(label), archive);
    const std::optional<Listing> listing = ListGuarded(*database, search_->FirstQuery());
    if (listing && listing->failure) {
        return listing->failure;
    }
    // After an exception the database is open all the same, with nothing listed yet: the next
    // search lists it again.
    Install(std::move(database), listing ? *listing : Listing{});
    TellOfDamage(damage);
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

const GameListModel& MainWindow::Games() const {
    return search_->Games();
}

bool MainWindow::EntryTextLoading() const {
    return reader_->Loading();
}

bool MainWindow::TextSearchRunning() const {
    return database_ && database_->TextSearch().Running();
}

std::unique_ptr<OpenDatabase> MainWindow::MakeDatabase(
    std::string root, std::string label, const std::shared_ptr<const ArchiveIndex>& archive) {
    return std::make_unique<OpenDatabase>(
        std::move(root), std::move(label),
        [this](const QString& text) { reader_->ShowStatus(text); }, archive);
}

void MainWindow::TellOfDamage(const std::optional<CatalogueFailure>& damage) {
    // Said once, when the archive opens: what could be read is listed all the same.
    if (damage) {
        ShowTitledBox(isVisible() ? this : nullptr, QMessageBox::Warning,
                      FailureText(*damage, database_->Label()));
    }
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
    // The panes let go of the open database before it goes.
    search_->SetDatabase(*database);
    reader_->SetDatabase(*database);
    database_ = std::move(database);
    favourites_->SetDatabase(database_->Root());
    search_->ShowFirstListing(listing);
}

bool MainWindow::OpenFolder(const QByteArray& folder) try {
    struct Probe {
        DatabaseFolder database;
        bool opened = false;
        std::optional<ArchiveOpening> archive;  // for a file: the archive it holds
    };
    // A folder on a share that has gone answers only after the network's time-out, and an
    // archive of a million entries takes a while to list: asked off this thread, with Esc to give
    // up.
    const std::optional<Probe> probe = WaitCancellably<Probe>([folder] {
        Probe answer{LocateDatabase(folder, std::string()), false, std::nullopt};
        const std::string& root = answer.database.root;
        if (IsArchiveFile(root)) {
            answer.archive = OpenArchive(root);
            answer.opened = answer.archive->archive != nullptr;
        } else {
            answer.opened = ReadFolder(root, ItemKinds::Ignore, [](std::string_view, bool) {});
        }
        return answer;
    });
    if (!probe) {
        return false;
    }
    const DatabaseFolder& found = probe->database;
    std::optional<CatalogueFailure> failure;
    std::optional<CatalogueFailure> damage;
    std::shared_ptr<const ArchiveIndex> archive;
    if (probe->archive) {
        archive = probe->archive->archive;
        (archive ? damage : failure) = probe->archive->failure;
    } else if (!probe->opened) {
        failure = CatalogueFailure{CatalogueFailure::Kind::RootUnreadable, found.root};
    }
    std::unique_ptr<OpenDatabase> database = MakeDatabase(found.root, found.label, archive);
    std::optional<Listing> listing;
    if (!failure) {
        listing = ListGuarded(*database, search_->FirstQuery());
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
    TellOfDamage(damage);
    return true;
} catch (...) {
    ReportException(std::current_exception());
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedDatabase(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QByteArray dropped = DraggedDatabase(*event->mimeData());
    if (!dropped.isEmpty()) {
        event->acceptProposedAction();
        OpenFolder(dropped);
    }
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
                search_->Search();
                return;
            case Qt::Key_Escape:
                // Esc stops a search in the texts, then closes the find bar; only then does it
                // clear the search.
                if ((database_ && database_->TextSearch().Cancel()) || reader_->CloseFindBar()) {
                    return;
                }
                SetTextOnly(false);
                search_->ClearSearch();
                return;
            default:
                break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::Report(const CatalogueFailure& failure) {
    using Kind = CatalogueFailure::Kind;
    if (failure.kind == Kind::EntryUnreadable || failure.kind == Kind::EntryTooLarge ||
        failure.kind == Kind::EntryEncrypted) {
        ShowTitledBox(this, QMessageBox::Critical, FailureText(failure, database_->Label()));
        return;
    }
    // Without its database the program cannot go on: whoever runs the window ends it.
    ShowTitledBox(isVisible() ? this : nullptr, QMessageBox::Information,
                  FailureText(failure, database_->Label()));
    emit DatabaseLost();
}

}  // namespace varmelik
