#include "FindBar.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

#include "TextView.h"

namespace varmelik {

FindBar::FindBar(QWidget* bar, QLineEdit* edit, QCheckBox* everywhere, QLabel* status,
                 TextView* view)
    : QObject(bar), bar_(bar), edit_(edit), everywhere_(everywhere), status_(status), view_(view) {
    edit_->installEventFilter(this);
    view_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this] { status_->clear(); });
    connect(view_, &QPlainTextEdit::textChanged, this, [this] { highlighted_.clear(); });
}

void FindBar::AddShortcuts(QWidget* window) {
    const auto add = [this, window](const QKeySequence& key, auto slot) {
        connect(new QShortcut(key, window), &QShortcut::activated, this, slot);
    };
    add(QKeySequence::Find, [this] { Open(); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { Open(true); });
    add(QKeySequence(Qt::Key_F3), [this] { Next(); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Previous(); });
}

bool FindBar::IsOpen() const {
    return bar_->isVisible();
}

void FindBar::Open(bool everywhere) {
    everywhere_->setChecked(everywhere);
    view_->ReserveBottom(view_->geometry().bottom() - bar_->geometry().top() + 1);
    bar_->show();
    bar_->raise();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

void FindBar::Close() {
    bar_->hide();
    view_->ReserveBottom(0);
    status_->clear();
    view_->setExtraSelections({});
    highlighted_.clear();
    view_->setFocus(Qt::OtherFocusReason);
}

void FindBar::Next() {
    Find(false);
}

void FindBar::Previous() {
    Find(true);
}

void FindBar::Place() {
    // At the view's bottom right, clear of its scroll bar.
    const QRect view(view_->mapTo(bar_->parentWidget(), QPoint(0, 0)), view_->size());
    bar_->move(view.right() - 18 - bar_->width(), view.bottom() - 2 - bar_->height());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        Place();
    }
    // Enter belongs to the find bar while it has the focus, not to the game search.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (everywhere_->isChecked() && !edit_->text().isEmpty()) {
                emit EverywhereRequested(edit_->text());
            } else {
                Find(key->modifiers() & Qt::ShiftModifier);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindBar::FindFirst(const QString& term) {
    // What the bar says of the search that led here stays up.
    const QString status = status_->text();
    edit_->setText(term);
    view_->moveCursor(QTextCursor::Start);
    Find(false);
    if (status_->text().isEmpty()) {
        status_->setText(status);
    }
}

void FindBar::SetStatus(const QString& text) {
    status_->setText(text);
}

void FindBar::Find(bool backward) {
    const QString term = edit_->text();
    if (term.isEmpty()) {
        Open();
        return;
    }
    QTextDocument* document = view_->document();
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = document->find(term, view_->textCursor(), flags);
    if (found.isNull()) {
        // Wrap around to the other end.
        QTextCursor from(document);
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(term, from, flags);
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
    if (highlighted_ != term) {
        highlighted_ = term;
        Highlight();
    }
}

void FindBar::Highlight() {
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat format;
    format.setBackground(QColor(255, 230, 120));
    QTextCursor cursor(view_->document());
    while (selections.size() < kMaxHighlights) {
        cursor = view_->document()->find(highlighted_, cursor);
        if (cursor.isNull()) {
            break;
        }
        selections.append({cursor, format});
    }
    view_->setExtraSelections(selections);
}

}  // namespace varmelik
