#pragma once

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <optional>

namespace varmelik {

// The read-only text view of the main window. A bar laid over its bottom edge (the find bar)
// reserves that strip, so that no line scrolled into view ends up behind the bar. Home and End go
// to the top and the bottom of the text, as in any reader. Zoom changes the text's size for this
// run only.
class TextView final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)
public:
    using QPlainTextEdit::QPlainTextEdit;

    void ReserveBottom(int height) { setViewportMargins(0, 0, 0, height); }
    int ReservedBottom() const { return viewportMargins().bottom(); }

    // Larger by `steps` points, smaller when negative; 0 returns to the size it was made with.
    void Zoom(int steps) {
        if (!designedFont_) {
            designedFont_ = font();
        }
        if (steps == 0) {
            setFont(*designedFont_);
        } else if (steps > 0) {
            zoomIn(steps);
        } else {
            zoomOut(-steps);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool home = event->key() == Qt::Key_Home;
        if (event->modifiers() != Qt::NoModifier || !(home || event->key() == Qt::Key_End)) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        moveCursor(home ? QTextCursor::Start : QTextCursor::End);
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(home ? bar->minimum() : bar->maximum());
    }

private:
    std::optional<QFont> designedFont_;
};

}  // namespace varmelik

using varmelik::TextView;
