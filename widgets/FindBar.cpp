/*
 * Searches a text for a phrase, or hands the phrase to another view that keeps only matching
 * items; filtering_ decides which of the two every action works on. Enter, F3 and Shift+F3 meet in
 * Find, which continues from the text cursor, wraps once and leaves the match selected, so that
 * selection is where the next step starts. Typing and opening go to ApplyFilter while filtering.
 * Attach has to come first, since placing, reserving and finding all use the view it stores, and
 * Reserve must be undone on the same view it was made for.
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <string_view>

#include "GameListView.h"
#include "TextView.h"
#include "full_text.h"

namespace varmelik {

namespace {

// Borrows the characters of `text` without copying them, so the string has to outlive the result
// and whatever reads through it. Callers pass named locals for that reason, not temporaries.
std::u16string_view Units(const QString& text) {
    return {QStringView(text).utf16(), static_cast<size_t>(text.size())};
}

// A match of ShownTextPhrase in `block`, selected.
QTextCursor Selected(QTextDocument* document, const QTextBlock& block,
                     const ShownTextPhrase::Match& match) {
    // Match offsets count from the start of the line, cursor positions from the start of the
    // document. In a block at position 120, a match 4..9 puts the anchor at 124 and the cursor at
    // 129, so selectionStart and selectionEnd give its two ends.
    QTextCursor cursor(document);
    cursor.setPosition(block.position() + static_cast<int>(match.start));
    cursor.setPosition(block.position() + static_cast<int>(match.end), QTextCursor::KeepAnchor);
    return cursor;
}

// Forward, the first match of `phrase` that starts at or after `from`; backward, the last one that
// starts before it. Letters are read as the search in every text reads them (the core's
// ShownTextPhrase), so a game found there opens on its match. No match spans a line end.
QTextCursor FindFrom(QTextDocument* document, const ShownTextPhrase& phrase, int from,
                     bool backward) {
    QTextBlock block = document->findBlock(from);
    // A search that wraps backward starts from characterCount(), one past the last valid position,
    // where findBlock gives no block. It then begins with the last line. A forward search from
    // there has nothing left to read and returns the null cursor.
    if (!block.isValid() && backward) {
        block = document->lastBlock();
    }
    for (; block.isValid(); block = backward ? block.previous() : block.next()) {
        const QString line = block.text();
        // Only the line holding `from` is searched in part; the clamp opens the others whole. With
        // `from` 50, a line at 40 is split at offset 10, a following line at 61 gives -11 and so
        // 0, and an earlier 19-character line at 20 gives 30 and so 19, its end.
        const int offset = std::clamp(from - block.position(), 0, static_cast<int>(line.size()));
        const std::optional<ShownTextPhrase::Match> match =
            backward ? phrase.Last(Units(line), static_cast<size_t>(offset))
                     : phrase.First(Units(line), static_cast<size_t>(offset));
        if (match) {
            return Selected(document, block, *match);
        }
    }
    // A default cursor is null, which is how Find tells that there was no match.
    return {};
}

}  // namespace

// Black on the pale one is 16.8:1, the dark theme's text on the deep one 6.6:1.
QColor MarkColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor pale(255, 230, 120);
    const QColor deep(102, 76, 0);
    // On a tie the pale colour wins.
    return ContrastRatio(text, pale) >= ContrastRatio(text, deep) ? pale : deep;
}

FindBar::FindBar(QWidget* parent)
    : QFrame(parent),
      edit_(new QLineEdit(this)),
      everywhere_(new QCheckBox(tr("Во всех играх"), this)),
      status_(new QLabel(this)) {
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);

    auto* label = new QLabel(tr("&Найти:"), this);
    label->setObjectName(QStringLiteral("findLabel"));
    // The buddy makes the label's mnemonic letter move the focus to the edit field.
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("findEdit"));
    edit_->setFixedWidth(150);
    edit_->setAccessibleName(tr("Найти в тексте"));
    edit_->setToolTip(
        tr("Enter или F3 — следующее совпадение, Shift+Enter или Shift+F3 — "
           "предыдущее, Esc — закрыть"));
    everywhere_->setObjectName(QStringLiteral("findEverywhere"));
    everywhere_->setAccessibleName(everywhere_->text());
    everywhere_->setToolTip(
        tr("Enter — найти игры, в тексте которых есть эти слова "
           "(Ctrl+Shift+F); Esc — прервать поиск"));
    status_->setObjectName(QStringLiteral("findStatus"));
    // The status takes what room is left and is cut there: the bar keeps its size.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 2, 5, 2);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(everywhere_);
    layout->addWidget(status_, 1);

    edit_->installEventFilter(this);
    // textEdited reports the user's typing only, not setText. FindFirst relies on this: it can put
    // a term in the field without the status being wiped or the filter run twice.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        status_->clear();
        if (filtering_) {
            ApplyFilter();
        }
    });
    // Open sets the check box too, possibly while the bar is still hidden. The IsOpen test skips
    // filtering then, and Open filters by itself once the bar is shown.
    connect(everywhere_, &QCheckBox::toggled, this, [this] {
        if (filtering_ && IsOpen()) {
            ApplyFilter();
        }
    });
    // An explicit hide keeps the bar closed when its parent is shown later; otherwise a child
    // widget appears along with its parent.
    hide();
}

// The present width becomes the widest the bar will get, so this has to run before Place first
// resizes the bar.
void FindBar::Attach(TextView* view) {
    view_ = view;
    designedWidth_ = width();
    view_->installEventFilter(this);
    // New text makes the remembered term stale. Clearing it lets the next Find mark the matches
    // again even when the term is the same.
    connect(view_, &QPlainTextEdit::textChanged, this, [this] { highlighted_.clear(); });
}

void FindBar::AttachFiltered(FilteredView* view) {
    filtered_ = view;
    filtered_->FilteredWidget()->installEventFilter(this);
}

void FindBar::SetFiltering(bool filtering) {
    // As filtering_ can turn true only past this test, Target, Reserve and ApplyFilter may use
    // filtered_ without checking it for null.
    if (filtering == filtering_ || filtered_ == nullptr) {
        return;
    }
    const bool open = IsOpen();
    if (open) {
        // Reserve picks its view by filtering_, so the strip is given back before the flag flips
        // and taken again after it. The other order would leave the old view with an empty strip.
        Reserve(false);
    }
    view_->setExtraSelections({});
    highlighted_.clear();
    filtering_ = filtering;
    if (!open) {
        return;
    }
    Place();
    Reserve(true);
    raise();
    if (filtering_) {
        ApplyFilter();
    } else {
        status_->clear();
        edit_->setAccessibleDescription(QString());
    }
}

QWidget* FindBar::Target() const {
    return filtering_ ? filtered_->FilteredWidget() : view_;
}

void FindBar::Reserve(bool open) {
    // The strip the bar covers: its height and the gap Place leaves under it.
    const int height = open ? this->height() + 3 : 0;
    if (filtering_) {
        filtered_->ReserveBottom(height);
    } else {
        view_->ReserveBottom(height);
    }
}

void FindBar::Refilter() {
    if (filtering_ && IsOpen()) {
        ApplyFilter();
    }
}

void FindBar::ApplyFilter() {
    // With the box checked the phrase is for all games, so the view gets an empty one and shows
    // everything, and the count stays blank. Otherwise 3 items kept of 40 read "3 из 40".
    const QString phrase = everywhere_->isChecked() ? QString() : edit_->text();
    const auto [kept, total] = filtered_->Filter(phrase);
    const QString count = phrase.isEmpty() ? QString() : tr("%1 из %2").arg(kept).arg(total);
    status_->setText(count);
    edit_->setAccessibleDescription(count);
}

void FindBar::AddShortcuts(QWidget* window) {
    const auto add = [this, window](const QKeySequence& key, auto slot) {
        // The window owns the shortcut, which by Qt's default works wherever the focus is within
        // that window. Having the bar as the connection's context cuts the connection if the bar
        // is destroyed first.
        connect(new QShortcut(key, window), &QShortcut::activated, this, slot);
    };
    add(QKeySequence::Find, [this] { Open(); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { Open(true); });
    add(QKeySequence(Qt::Key_F3), [this] { Next(); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Previous(); });
}

bool FindBar::IsOpen() const {
    // isVisible is also false while a parent is hidden, so a bar left open on a hidden page counts
    // as closed.
    return isVisible();
}

void FindBar::Open(bool everywhere) {
    everywhere_->setChecked(everywhere);
    // Placed before it is shown, so the bar does not appear at an old position or width and then
    // jump.
    Place();
    Reserve(true);
    show();
    raise();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
    if (everywhere) {
        emit EverywhereOpened();
    }
    // Close made the view whole again, while the field kept its text, so the filter has to be
    // applied anew.
    if (filtering_) {
        ApplyFilter();
    }
}

// The phrase stays in the field: over a text, F3 goes on finding it with the bar closed.
void FindBar::Close() {
    hide();
    Reserve(false);
    status_->clear();
    view_->setExtraSelections({});
    highlighted_.clear();
    if (filtering_) {
        filtered_->Filter(QString());
        edit_->setAccessibleDescription(QString());
    }
    Target()->setFocus(Qt::OtherFocusReason);
}

void FindBar::Next() {
    Find(false);
}

void FindBar::Previous() {
    Find(true);
}

void FindBar::Place() {
    // At the view's bottom right, clear of its scroll bar.
    constexpr int kRight = 18;
    const QWidget* target = Target();
    // mapTo needs the bar's parent to be an ancestor of the view, direct or not.
    const QRect view(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
    const int room = view.width() - kRight - 2;
    // A view 300 wide leaves room for 280, and the bar then starts one pixel inside its left edge.
    // The minimum size wins over the room, so in a very narrow view the bar sticks out on the
    // left.
    resize(std::max(std::min(designedWidth_, room), minimumSizeHint().width()), height());
    // QRect::bottom() is the last row inside. In a view of rows 0..399 a bar 30 high takes rows
    // 367..396 and leaves three under it, hence the 3 that Reserve adds to the height. The two
    // must change together.
    move(view.right() - kRight - width(), view.bottom() - 2 - height());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Both views are watched, but only the one the bar floats over now may move it.
    if (watched == Target() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        Place();
    }
    // The theme changed under marks already made: they take its colour.
    if (watched == view_ && event->type() == QEvent::PaletteChange && !highlighted_.isEmpty()) {
        QList<QTextEdit::ExtraSelection> marks = view_->extraSelections();
        const QColor colour = MarkColour(view_->palette());
        // Highlight gives all marks one colour, so the first speaks for the rest, and nothing is
        // set again when the colour stays the same.
        if (!marks.isEmpty() && marks.constFirst().format.background().color() != colour) {
            for (QTextEdit::ExtraSelection& mark : marks) {
                mark.format.setBackground(colour);
            }
            view_->setExtraSelections(marks);
        }
    }
    // Enter belongs to the find bar while it has the focus, not to the game search.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key, Key_Enter the one on the numeric keypad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (everywhere_->isChecked() && !edit_->text().isEmpty()) {
                emit EverywhereRequested(edit_->text());
            } else {
                Find((key->modifiers() & Qt::ShiftModifier) != 0);
            }
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::FindFirst(const QString& term) {
    if (filtering_) {
        // A game found by its text opens narrowed to the phrase, "Во всех играх" as it was.
        edit_->setText(term);
        if (!IsOpen()) {
            Open(everywhere_->isChecked());
        }
        // Filters directly, not through ApplyFilter, which would pass an empty phrase while the
        // box is checked and keep everything.
        const auto [kept, total] = filtered_->Filter(term);
        const QString count = tr("%1 из %2").arg(kept).arg(total);
        status_->setText(count);
        edit_->setAccessibleDescription(count);
        return;
    }
    // What the bar says of the search that led here stays up.
    const QString status = status_->text();
    edit_->setText(term);
    // Find goes on from the cursor, so the cursor must be at the top for the first match in the
    // text to be the one selected.
    view_->moveCursor(QTextCursor::Start);
    Find(false);
    // Find clears the status on success and writes "не найдено" on failure, so the old status
    // comes back only after a match.
    if (status_->text().isEmpty()) {
        status_->setText(status);
    }
}

void FindBar::SetStatus(const QString& text) {
    status_->setText(text);
}

void FindBar::Find(bool backward) {
    const QString term = edit_->text();
    // While filtering, a closed bar means that nothing is filtered, so stepping opens the bar
    // first. Over a text only an empty field does that.
    if (term.isEmpty() || (filtering_ && !IsOpen())) {
        Open();
        return;
    }
    if (filtering_) {
        filtered_->Step(backward);
        return;
    }
    QTextDocument* document = view_->document();
    const ShownTextPhrase phrase(Units(term));
    const QTextCursor cursor = view_->textCursor();
    // Starting from the selection's far end keeps the current match from being found again. With
    // 10..14 selected, the next match is sought from 14 and the previous among those starting
    // before 10. A sole match is still found again by the wrap.
    QTextCursor found = FindFrom(
        document, phrase, backward ? cursor.selectionStart() : cursor.selectionEnd(), backward);
    if (found.isNull()) {
        // Wrap around to the other end.
        found = FindFrom(document, phrase, backward ? document->characterCount() : 0, backward);
    }
    if (found.isNull()) {
        status_->setText(tr("не найдено"));
        view_->setExtraSelections({});
        highlighted_.clear();
        return;
    }
    status_->clear();
    view_->setTextCursor(found);
    view_->ensureCursorVisible();
    // The marks depend on the term and the text, not on the cursor, so stepping through matches of
    // one term does not scan the whole document each time.
    if (highlighted_ != term) {
        highlighted_ = term;
        Highlight(phrase);
    }
}

void FindBar::Highlight(const ShownTextPhrase& phrase) {
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat format;
    format.setBackground(MarkColour(view_->palette()));
    QTextDocument* document = view_->document();
    for (QTextBlock block = document->begin();
         block.isValid() && selections.size() < kMaxHighlights; block = block.next()) {
        const QString line = block.text();
        size_t from = 0;
        while (selections.size() < kMaxHighlights) {
            const std::optional<ShownTextPhrase::Match> match = phrase.First(Units(line), from);
            if (!match) {
                break;
            }
            selections.append({Selected(document, block, *match), format});
            // Goes on after the match, so marks do not overlap: a match 0..2 is followed by a
            // search from 2. The cap is tested in both loops, as one long line could pass it
            // alone.
            from = match->end;
        }
    }
    view_->setExtraSelections(selections);
}

}  // namespace varmelik
