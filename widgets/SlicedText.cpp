#include "SlicedText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "TextForDisplay.h"

namespace varmelik {

SlicedText::SlicedText(QPlainTextEdit* view) : QObject(view), view_(view) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &SlicedText::AddNextSlice);
}

void SlicedText::Show(QString text) {
    timer_.stop();
    text_ = std::move(text);
    const QTextOption::WrapMode wrap = WrapModeFor(text_);
    if (view_->wordWrapMode() != wrap) {
        // The old text goes first: it is never laid out again under the new text's mode.
        view_->clear();
        view_->setWordWrapMode(wrap);
    }
    const qsizetype end = SliceEnd(0);
    view_->setPlainText(end == text_.size() ? text_ : text_.left(end));
    next_ = end;
    if (Loading()) {
        timer_.start();
    } else {
        text_.clear();
        next_ = 0;
        emit Loaded();
    }
}

qsizetype SlicedText::SliceEnd(qsizetype from) const {
    if (text_.size() - from <= kSlice) {
        return text_.size();
    }
    // Slices end before a line end, so each later one starts with it and joins seamlessly.
    const qsizetype end = text_.indexOf(u'\n', from + kSlice);
    return end < 0 ? text_.size() : end;
}

void SlicedText::AddNextSlice() {
    const qsizetype end = SliceEnd(next_);
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(text_).sliced(next_, end - next_).toString());
    next_ = end;
    if (!Loading()) {
        timer_.stop();
        text_.clear();
        next_ = 0;
        emit Loaded();
    }
}

}  // namespace varmelik
