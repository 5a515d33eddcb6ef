#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "BrowsingHistory.h"
#include "catalogue.h"

class QTextDocument;

namespace Ui {
class ReaderPane;
}

namespace varmelik {

class CheatListView;
class FindBar;
class OpenDatabase;
class SlicedText;
class TextView;

// The right of the main window: the text of the game chosen (textView), read afresh from disk,
// decoded for display and put into the view in slices (SlicedText), and the find bar (findBar)
// over it. A cheat file the catalogue recognises (ReadCheatFile) is shown instead as a list of
// its cheats (cheatList, the second page of readerPages), with a switch to its text above it
// (showTextButton), while "Коды списком" holds (SetCheatLists); the find bar then filters it. The
// pane keeps the games shown in this run (BrowsingHistory) and goes back and forward through them;
// a game still listed is shown through the list, so its row is selected. What the catalogue returns
// as a failure goes out through Failed; what it throws is reported where the call is made, and the
// text stays as it was.
class ReaderPane final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReaderPane)
public:
    // Shows `entry` through the list beside the pane when it is listed there (see
    // SearchPane::Reveal); false when it is not.
    using Reveal = std::function<bool(const EntryRef& entry)>;
    // The phrase whose search in the texts listed the games, if any: a text loaded opens on its
    // first match.
    using FoundPhrase = std::function<QString()>;

    explicit ReaderPane(QWidget* parent = nullptr);
    ~ReaderPane() override;

    // The list the pane goes back and forward through. Without one, every game gone back or
    // forward to is read by its path and no phrase is marked.
    void SetGameList(Reveal reveal, FoundPhrase foundPhrase);
    // The database whose texts are read from now on: a new history, the welcome text shown.
    void SetDatabase(OpenDatabase& database);

    TextView* View() const;
    CheatListView* CheatList() const;
    // True while the game shown is a cheat file shown as a list.
    bool ShowsCheatList() const;
    // Whether a cheat file is shown as a list; the game shown is shown again so.
    void SetCheatLists(bool lists);
    bool CheatLists() const { return cheatLists_; }
    // The pane's first control in the keyboard's order, and the rest put after it (OrderTabs):
    // the switch to the text and the list, in the text view's place, then the text view. Only
    // the page shown is reached.
    QWidget* FirstInTabOrder() const;
    void OrderTabs();
    // True while a long entry text is still going into the text view.
    bool Loading() const;
    bool CanGoBack() const { return history_.CanGoBack(); }
    bool CanGoForward() const { return history_.CanGoForward(); }
    // Where the search in every text says how it goes: the find bar's status.
    void ShowStatus(const QString& text);
    // Closes the find bar; false when it was not open.
    bool CloseFindBar();
    // The smallest the pane can be with the find bar whole.
    QSize SmallestSize() const;

    // The game whose text is shown; none while the welcome text is.
    const std::optional<EntryRef>& ShownEntry() const { return shown_; }
    // The text of the game shown, whole even while it is still going into the view, as a document
    // as the view lays it out: in its font before any zoom, each line centred and wrapped as on
    // screen (what EntryPrinter prints). None while no game is shown.
    std::unique_ptr<QTextDocument> ShownDocument() const;

signals:
    // The game whose text is shown now (or none): what "Избранное" adds or removes.
    void Shown(const std::optional<varmelik::EntryRef>& entry);
    // Back or forward may have somewhere else to go.
    void HistoryChanged();
    // "Во всех играх" asked for `phrase` in the find bar.
    void EverywhereRequested(const QString& phrase);
    // The find bar opened with "Во всех играх" checked (Ctrl+Shift+F).
    void EverywhereOpened();
    // The switch above a list turned the lists off (SetCheatLists).
    void CheatListsChanged(bool lists);
    // A failure of the catalogue, for the window to word.
    void Failed(const varmelik::CatalogueFailure& failure);

public slots:
    // Shows the entry of `row` of the catalogue's last listing (none for -1), remembered as
    // visited.
    void ShowRow(int row);
    // Back and forward through the games shown: the game's text read again.
    void GoBack();
    void GoForward();

private:
    void ShowWelcome();
    // Shows a game gone back or forward to.
    void ShowVisited(const EntryRef& entry);
    // Shows the entry `entry` read as: its text in the text view, or its cheats in the list;
    // false when it could not be read (reported).
    bool ShowText(const EntryRead& read, const std::optional<EntryRef>& entry);
    // Shows `text` as a list when lists are on and it is a cheat file; false when it is not.
    bool ShowCheats(const std::string& text, const std::optional<EntryRef>& entry);
    void ShowPage(bool list);
    // `entry`'s text is the one shown now.
    void Present(const std::optional<EntryRef>& entry);

    std::unique_ptr<Ui::ReaderPane> ui_;
    FindBar* finder_;
    SlicedText* entryText_;
    OpenDatabase* database_ = nullptr;  // none before SetDatabase
    BrowsingHistory history_;           // of the database, this run
    Reveal reveal_;
    FoundPhrase foundPhrase_;
    std::optional<EntryRef> shown_;  // the game whose text or list is shown
    QString shownText_;              // of shown_, whole: what is printed
    bool cheatLists_ = true;
};

}  // namespace varmelik

using varmelik::ReaderPane;
