/*
 * Turns a chosen game into what the reader displays. ShowRow, GoBack, GoForward and SetCheatLists
 * read an entry from the database and hand the result to ShowText, which records it in shown_ and
 * shownText_, then picks the cheat list or, failing that, the text page. Present follows where the
 * game itself may have changed, and tells listeners through Shown. ShownDocument later builds its
 * copy from the same two fields, so they have to change together. SetDatabase has to come first:
 * until then database_ is null and these reads are skipped.
 */
#include "ReaderPane.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>

#include <exception>
#include <utility>

#include "CheatList.h"
#include "ErrorReport.h"
#include "FindBar.h"
#include "InfoDialog.h"
#include "OpenDatabase.h"
#include "SlicedText.h"
#include "TextForDisplay.h"
#include "TextView.h"
#include "cheat_file.h"
#include "ui_ReaderPane.h"

namespace varmelik {

ReaderPane::ReaderPane(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ReaderPane>()) {
    ui_->setupUi(this);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui_->textView->document()->setDefaultTextOption(centred);
    entryText_ = new SlicedText(ui_->textView);
    finder_ = ui_->findBar;
    finder_->Attach(ui_->textView);
    finder_->AttachFiltered(ui_->cheatList);
    finder_->AddShortcuts(this);
    // Must follow the assignments of entryText_ and finder_, which ShowWelcome and ShowPage use.
    ShowWelcome();
    // The list zooms with the text: one level, kept with the window's placement.
    ui_->cheatList->SetCodeFont(ui_->textView->font());
    connect(ui_->textView, &TextView::ZoomChanged, ui_->cheatList, &CheatListView::SetZoomLevel);
    // The list doesn't set its own level here: its steps go to the text view, whose ZoomChanged
    // then sets the list's level.
    connect(ui_->cheatList, &CheatListView::ZoomRequested, ui_->textView,
            [this](int steps) { ui_->textView->Zoom(steps); });
    connect(ui_->showTextButton, &QPushButton::clicked, this, [this] {
        // The flag changes before the signal goes out, so a listener that answers with
        // SetCheatLists(false) meets the early return and causes no second read.
        SetCheatLists(false);
        emit CheatListsChanged(false);
        ui_->textView->setFocus(Qt::OtherFocusReason);
    });
    connect(finder_, &FindBar::EverywhereRequested, this, &ReaderPane::EverywhereRequested);
    connect(finder_, &FindBar::EverywhereOpened, this, &ReaderPane::EverywhereOpened);
    connect(entryText_, &SlicedText::Loaded, this, [this] {
        // A game found by its text opens on the first match.
        const QString phrase = foundPhrase_ ? foundPhrase_() : QString();
        if (!phrase.isEmpty()) {
            finder_->FindFirst(phrase);
        }
    });
}

// Defined here, where Ui::ReaderPane is complete, as the unique_ptr needs to delete it.
ReaderPane::~ReaderPane() = default;

void ReaderPane::SetGameList(Reveal reveal, FoundPhrase foundPhrase) {
    reveal_ = std::move(reveal);
    foundPhrase_ = std::move(foundPhrase);
}

// Keeps just the address, so the database has to outlive its use by the pane.
void ReaderPane::SetDatabase(OpenDatabase& database) {
    database_ = &database;
    history_.Clear();
    emit HistoryChanged();
    ShowWelcome();
    shown_.reset();
    shownText_.clear();
}

TextView* ReaderPane::View() const {
    return ui_->textView;
}

CheatListView* ReaderPane::CheatList() const {
    return ui_->cheatList;
}

bool ReaderPane::ShowsCheatList() const {
    return ui_->readerPages->currentWidget() == ui_->cheatPage;
}

QWidget* ReaderPane::FirstInTabOrder() const {
    return ui_->showTextButton;
}

void ReaderPane::OrderTabs() {
    setTabOrder(ui_->showTextButton, ui_->cheatList);
    setTabOrder(ui_->cheatList, ui_->textView);
}

void ReaderPane::SetCheatLists(bool lists) {
    if (lists == cheatLists_) {
        return;
    }
    // Stored even when no game is shown; the next ShowText then goes by it.
    cheatLists_ = lists;
    if (database_ == nullptr || !shown_) {
        return;
    }
    // The same game again, read afresh, as a list or as a text.
    try {
        // Neither history_ nor Present is involved, as the game stays the same and just its form
        // changes.
        ShowText(database_->ReadEntry(*shown_), shown_);
    } catch (...) {
        ReportException(std::current_exception());
    }
}

bool ReaderPane::Loading() const {
    return entryText_->Loading();
}

void ReaderPane::ShowStatus(const QString& text) {
    finder_->SetStatus(text);
}

bool ReaderPane::CloseFindBar() {
    if (!finder_->IsOpen()) {
        return false;
    }
    finder_->Close();
    return true;
}

// With a find bar 400 wide at minimum and 30 high, and a line spacing of 16, this gives 400 + 24 =
// 424 by 30 + 8 * 16 = 158.
QSize ReaderPane::SmallestSize() const {
    // Room for the find bar beside the scroll bar, and for a few lines above it.
    constexpr int kBesideBar = 24;
    constexpr int kLinesAbove = 8;
    return {finder_->minimumSizeHint().width() + kBesideBar,
            finder_->height() + kLinesAbove * ui_->textView->fontMetrics().lineSpacing()};
}

// Built from shownText_ rather than the view's own document, which is emptied while a list is
// shown and may be partly filled during loading. The caller owns the result.
std::unique_ptr<QTextDocument> ReaderPane::ShownDocument() const {
    if (!shown_) {
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(ui_->textView->DesignedFont());
    QTextOption option = ui_->textView->document()->defaultTextOption();
    // The alignment comes from the view, but the wrap mode is worked out again from this text.
    option.setWrapMode(WrapModeFor(shownText_));
    document->setDefaultTextOption(option);
    document->setPlainText(shownText_);
    return document;
}

void ReaderPane::Present(const std::optional<EntryRef>& entry) {
    shown_ = entry;
    if (!entry) {
        shownText_.clear();
    }
    emit Shown(entry);
}

void ReaderPane::ShowWelcome() {
    shown_.reset();
    ui_->cheatList->Clear();
    ShowPage(false);
    entryText_->Show(ResourceText(QStringLiteral(":/texts/welcome.txt")));
}

// When the page is already current, focus and filtering are left alone.
void ReaderPane::ShowPage(bool list) {
    QWidget* page = list ? ui_->cheatPage : static_cast<QWidget*>(ui_->textView);
    if (ui_->readerPages->currentWidget() == page) {
        return;
    }
    // The keyboard stays in the reader: the list takes the text's place, and the text the
    // list's.
    QWidget* focus = QApplication::focusWidget();
    // Worked out before the switch, because hiding the old page takes the focus away from it.
    const bool focused =
        focus != nullptr && (ui_->readerPages->currentWidget() == focus ||
                             ui_->readerPages->currentWidget()->isAncestorOf(focus));
    ui_->readerPages->setCurrentWidget(page);
    finder_->SetFiltering(list);
    if (focused) {
        (list ? static_cast<QWidget*>(ui_->cheatList) : ui_->textView)
            ->setFocus(Qt::OtherFocusReason);
    }
}

void ReaderPane::ShowRow(int row) {
    if (database_ == nullptr) {
        return;
    }
    const std::optional<EntryRef> entry = database_->Entries().EntryAt(row);
    try {
        // A false result leaves the history and the Shown listeners untouched, so a game that
        // couldn't be read is not recorded as visited.
        if (!ShowText(database_->ReadEntry(row), entry)) {
            return;
        }
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    if (entry) {
        // A game gone back or forward to is the history's current one: Visit leaves it there.
        history_.Visit(*entry);
        emit HistoryChanged();
    }
    Present(entry);
}

// Both early returns come before shown_ and shownText_ change, so an unreadable entry leaves the
// previous game in place. A missing text without a failure returns false silently.
bool ReaderPane::ShowText(const EntryRead& read, const std::optional<EntryRef>& entry) {
    if (read.failure) {
        emit Failed(*read.failure);
        return false;
    }
    if (!read.text) {
        return false;
    }
    shown_ = entry;
    shownText_ = DecodeForView(*read.text);
    // Gets the bytes as read, not the decoded shownText_.
    if (ShowCheats(*read.text, entry)) {
        return true;
    }
    ui_->cheatList->Clear();
    ShowPage(false);
    entryText_->Show(shownText_);
    return true;
}

// Both false returns come before any widget is touched, so ShowText can still fall back to the
// text page.
bool ReaderPane::ShowCheats(const std::string& text, const std::optional<EntryRef>& entry) {
    if (!cheatLists_) {
        return false;
    }
    const CheatFile file = ReadCheatFile(text);
    if (file.format == CheatFormat::None) {
        return false;
    }
    // The text view lets go of the last text: only the list is kept.
    entryText_->Show(QString());
    ui_->cheatList->Show(file, PlatformOfSection(entry ? entry->section : std::string()));
    ui_->showTextButton->setText(file.unread.empty()
                                     ? tr("Показать текст")
                                     : tr("Часть файла не разобрана: показать текст"));
    // Comes before the phrase is searched, since ShowPage switches the find bar to filtering the
    // list.
    ShowPage(true);
    // A game found by its text opens narrowed to the phrase.
    const QString phrase = foundPhrase_ ? foundPhrase_() : QString();
    if (!phrase.isEmpty()) {
        finder_->FindFirst(phrase);
    } else {
        finder_->Refilter();
    }
    return true;
}

void ReaderPane::GoBack() {
    // The history has already moved when the game is read, so its position changes even if the
    // reading fails.
    if (const std::optional<EntryRef> entry = history_.Back()) {
        emit HistoryChanged();
        ShowVisited(*entry);
    }
}

void ReaderPane::GoForward() {
    if (const std::optional<EntryRef> entry = history_.Forward()) {
        emit HistoryChanged();
        ShowVisited(*entry);
    }
}

void ReaderPane::ShowVisited(const EntryRef& entry) {
    // When reveal_ returns true the game list has taken over and nothing is read here; an unset
    // reveal_ counts as not listed.
    if (database_ == nullptr || (reveal_ && reveal_(entry))) {
        return;
    }
    // Not listed: read by its path.
    try {
        if (ShowText(database_->ReadEntry(entry), entry)) {
            // No Visit is needed, as the history already stands at this entry.
            Present(entry);
        }
    } catch (...) {
        ReportException(std::current_exception());
    }
}

}  // namespace varmelik
