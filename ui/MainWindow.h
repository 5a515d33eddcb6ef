#pragma once

// The main window is two panes side by side in a splitter, and what they share. The search pane
// (SearchPane: the section chooser, the search box, the game list and its offers) turns its
// controls into a query (ListingQuery: the chosen section's bytes and the applied search text),
// asks the catalogue for a listing and shows it; the search in every text (the find bar's "Во
// всех играх") looks through the games of its last name listing on a worker thread
// (TextSearchController) and lists those found. Selecting a row there (GameSelected) has the
// reader pane (ReaderPane: the text view, the find bar, the games shown) ask the catalogue for that
// entry's text; its bytes are decoded for display (DecodeForView) and go into the text view in
// slices (SlicedText). Back and forward (the "Переход" menu's actions, their keys, the mouse's
// buttons: NavigationButtons) step through the reader's history, which shows a game still listed
// through the list (SearchPane::Reveal). The window keeps the menus and their actions (MainMenu,
// FavouritesMenu), the keys no control wanted (Enter, Esc), the open database (OpenDatabase, one
// value, replaced whole: Open, OpenFolder, a folder dropped on the window) and the one place a
// failure of the catalogue is put into words (Report). The catalogue has no Qt: every name it
// hands over is the file system's bytes. Every call into it is guarded where it is made: what it
// throws is reported (ReportException) and the list, the path table and the text stay as they
// were.

#include <QList>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

#include "GameListView.h"
#include "MainMenu.h"
#include "OpenDatabase.h"
#include "WindowPlacement.h"
#include "catalogue.h"

class QShortcut;

namespace Ui {
class MainWindow;
}

namespace varmelik {

class FavouritesMenu;
class ReaderPane;
class SearchPane;

// The main window: the search pane and the reader pane, the menus and the open database.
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

    // Opens the database under `root` (a folder, or an archive file) and lists it whole: the
    // window's first listing. `label` names the folder in messages. A root that cannot be opened is
    // returned and the window stays as it was; an exception in the listing is reported and leaves
    // the database open with nothing listed.
    std::optional<CatalogueFailure> Open(std::string root, std::string label);
    // The same on a root given as text.
    std::optional<CatalogueFailure> Open(const QString& root = QStringLiteral("files"));

    void AttachDialogs(const Dialogs& dialogs);
    // The open database's catalogue; an empty one before Open.
    const Catalogue& Entries() const;
    const GameListModel& Games() const;
    // True while a long entry text is still going into the text view.
    bool EntryTextLoading() const;
    // True while the games' texts are searched ("Во всех играх").
    bool TextSearchRunning() const;
    // The text alone ("Только текст") or the search pane beside it.
    WindowLayout Layout() const { return textOnly_ ? WindowLayout::TextOnly : WindowLayout::Full; }

signals:
    // The open database could not be listed any more (its folder has gone); the message has been
    // shown. The program ends on it with status 1.
    void DatabaseLost();

public slots:
    // Opens the database `folder` stands for (LocateDatabase; bytes, as FileNameBytes gives them)
    // in place of the current one: chooser refilled, list rebuilt with the search kept, the
    // welcome text shown, the folder remembered among the recent ones. A folder that cannot be
    // opened is reported and the current database stays.
    bool OpenFolder(const QByteArray& folder);
    // "Только текст" (Ctrl+Shift+L): the search pane folded away, the window the text with its
    // find bar, in a place of its own (WindowPlacement); off, the search pane comes back at the
    // full window's size and place. Kept in the settings. Ctrl+L and Ctrl+K, Ctrl+Shift+F, the
    // search in every text and Esc clearing the search bring the search pane back too.
    void SetTextOnly(bool textOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A folder dropped on the window opens as if chosen from "Открыть папку…", a file as if from
    // "Открыть архив…".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Words a failure of the catalogue for the user; a database that has gone is lost.
    void Report(const CatalogueFailure& failure);
    std::unique_ptr<OpenDatabase> MakeDatabase(std::string root, std::string label,
                                               const std::shared_ptr<const ArchiveIndex>& archive);
    // Says that the archive just opened is damaged, when it is.
    void TellOfDamage(const std::optional<CatalogueFailure>& damage);
    // `database`'s listing for `query`; none when the catalogue threw, which has been reported.
    static std::optional<Listing> ListGuarded(OpenDatabase& database, const ListingQuery& query);
    // Puts `database` in place of the open one, with `listing` (its first) in the list: the
    // chooser filled afresh, the search text kept, the welcome text shown.
    void Install(std::unique_ptr<OpenDatabase> database, const Listing& listing);
    // "Назад" and "Вперёд": their keys, and greyed while there is no game to go to.
    void AddGoActions();
    // "Поверх всех окон" and "Только текст" at the end of "Вид", as the settings keep them.
    void AddWindowActions();
    // Folds the search pane away or back, with the window's minimum size and keys to match.
    void FoldSearchPane(bool fold);

    std::unique_ptr<Ui::MainWindow> ui_;
    SearchPane* search_ = nullptr;
    ReaderPane* reader_ = nullptr;
    std::unique_ptr<OpenDatabase> database_;  // none before Open
    MainMenu* menu_ = nullptr;                // "Файл", "Вид" and "Справка"
    FavouritesMenu* favourites_ = nullptr;    // "Избранное"
    QAction* textOnlyAction_ = nullptr;
    bool textOnly_ = false;
    QList<QShortcut*> unfoldKeys_;  // Ctrl+L and Ctrl+K while the search pane is folded away
};

}  // namespace varmelik
