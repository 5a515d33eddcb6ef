#pragma once

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace varmelik {

// The read-only text view of the main window. A bar laid over its bottom edge (the find bar)
// reserves that strip, so that no line scrolled into view ends up behind the bar. Home and End go
// to the top and the bottom of the text, as in any reader. Zoom (the shortcuts, Ctrl with the
// wheel) changes the text's size in whole steps of a point: the level is a number that the
// window's placement keeps between runs.
class TextView final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)
public:
    using QPlainTextEdit::QPlainTextEdit;

    void ReserveBottom(int height) { setViewportMargins(0, 0, 0, height); }
    int ReservedBottom() const { return viewportMargins().bottom(); }

    // Larger by `steps` points, smaller when negative; 0 returns to the size it was made with.
    void Zoom(int steps) { SetZoomLevel(steps == 0 ? 0 : zoomLevel_ + steps); }
    // Points above the size the view was made with (below when negative).
    int ZoomLevel() const { return zoomLevel_; }
    // The font the view was made with, before any zoom.
    QFont DesignedFont() const { return designedFont_.value_or(font()); }
    // As QPlainTextEdit's own zoom, the text keeps a size above 0 points: a level below the
    // smallest such size stops at it.
    void SetZoomLevel(int level) {
        if (!designedFont_) {
            designedFont_ = font();
        }
        const qreal designed = designedFont_->pointSizeF();
        if (designed <= 0) {
            return;  // sized in pixels: there are no points to add to
        }
        level = std::max(level, static_cast<int>(std::floor(-designed)) + 1);
        if (level == zoomLevel_) {
            return;
        }
        QFont zoomed = *designedFont_;
        if (level != 0) {
            zoomed.setPointSizeF(designed + level);
        }
        setFont(zoomed);
        zoomLevel_ = level;
        emit ZoomChanged(level);
    }

signals:
    void ZoomChanged(int level);

protected:
    // Ctrl with the wheel zooms as QPlainTextEdit's own does, but through Zoom, so that the level
    // follows; a touchpad's small turns add up to a step.
    void wheelEvent(QWheelEvent* event) override {
        if (!event->modifiers().testFlag(Qt::ControlModifier) ||
            textInteractionFlags().testFlag(Qt::TextEditable)) {
            QPlainTextEdit::wheelEvent(event);
            return;
        }
        const int turn = event->angleDelta().y();
        if ((turn > 0 && wheelTurned_ < 0) || (turn < 0 && wheelTurned_ > 0)) {
            wheelTurned_ = 0;  // turned back: the part-step the other way is dropped
        }
        wheelTurned_ += turn;
        const int steps = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
        wheelTurned_ -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0) {
            Zoom(steps);
        }
        event->accept();
    }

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
    int zoomLevel_ = 0;
    int wheelTurned_ = 0;  // the wheel's turn with Ctrl not yet a whole step
};

}  // namespace varmelik

using varmelik::TextView;
