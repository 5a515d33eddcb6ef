#pragma once

#include <QPlainTextEdit>

namespace varmelik {

// The read-only text view of the main window. A bar laid over its bottom edge (the find bar)
// reserves that strip, so that no line scrolled into view ends up behind the bar.
class TextView final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)
public:
    using QPlainTextEdit::QPlainTextEdit;

    void ReserveBottom(int height) { setViewportMargins(0, 0, 0, height); }
    int ReservedBottom() const { return viewportMargins().bottom(); }
};

}  // namespace varmelik

using varmelik::TextView;
