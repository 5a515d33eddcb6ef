#include "ReaderPane.h"

#include <QTextDocument>
#include <QTextOption>

#include <exception>
#include <utility>

#include "ErrorReport.h"
#include "FindBar.h"
#include "InfoDialog.h"
#include "OpenDatabase.h"
#include "SlicedText.h"
#include "TextForDisplay.h"
#include "TextView.h"
#include "ui_ReaderPane.h"

namespace varmelik {

ReaderPane::ReaderPane(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ReaderPane>()) {
    ui_->setupUi(this);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui_->textView->document()->setDefaultTextOption(centred);
    entryText_ = new SlicedText(ui_->textView);
    ShowWelcome();
    finder_ = ui_->findBar;
    finder_->Attach(ui_->textView);
    finder_->AddShortcuts(this);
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

ReaderPane::~ReaderPane() = default;

void ReaderPane::SetGameList(Reveal reveal, FoundPhrase foundPhrase) {
    reveal_ = std::move(reveal);
    foundPhrase_ = std::move(foundPhrase);
}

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

QSize ReaderPane::SmallestSize() const {
    // Room for the find bar beside the scroll bar, and for a few lines above it.
    constexpr int kBesideBar = 24;
    constexpr int kLinesAbove = 8;
    return {finder_->minimumSizeHint().width() + kBesideBar,
            finder_->height() + kLinesAbove * ui_->textView->fontMetrics().lineSpacing()};
}

std::unique_ptr<QTextDocument> ReaderPane::ShownDocument() const {
    if (!shown_) {
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(ui_->textView->DesignedFont());
    QTextOption option = ui_->textView->document()->defaultTextOption();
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
    entryText_->Show(ResourceText(QStringLiteral(":/texts/welcome.txt")));
}

void ReaderPane::ShowRow(int row) {
    if (database_ == nullptr) {
        return;
    }
    try {
        if (!ShowText(database_->ReadEntry(row))) {
            return;
        }
    } catch (...) {
        ReportException(std::current_exception());
        return;
    }
    const std::optional<EntryRef> entry = database_->Entries().EntryAt(row);
    if (entry) {
        // A game gone back or forward to is the history's current one: Visit leaves it there.
        history_.Visit(*entry);
        emit HistoryChanged();
    }
    Present(entry);
}

bool ReaderPane::ShowText(const EntryRead& read) {
    if (read.failure) {
        emit Failed(*read.failure);
        return false;
    }
    if (!read.text) {
        return false;
    }
    shownText_ = DecodeForView(*read.text);
    entryText_->Show(shownText_);
    return true;
}

void ReaderPane::GoBack() {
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
    if (database_ == nullptr || (reveal_ && reveal_(entry))) {
        return;
    }
    // Not listed: read by its path.
    try {
        if (ShowText(database_->ReadEntry(entry))) {
            Present(entry);
        }
    } catch (...) {
        ReportException(std::current_exception());
    }
}

}  // namespace varmelik
