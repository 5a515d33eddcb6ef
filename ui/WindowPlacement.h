#pragma once

#include <QList>
#include <QObject>

#include <QRect>
#include <QTimer>
#include <functional>

class QEvent;
class QMainWindow;
class QSplitter;

namespace varmelik {

class TextView;

// `frame`, a top-level window's frame, moved and if need be shrunk (never below `minimum`) to lie
// within `available`, a screen's available geometry; as it is when it does already. One larger than
// `available` even at its minimum keeps its top left corner, and so its title bar, on the screen.
QRect FitOnScreen(const QRect& frame, const QSize& minimum, const QRect& available);

// The main window's two layouts, each kept in a place of its own: the search pane beside the text,
// or the text alone ("Только текст").
enum class WindowLayout { Full, TextOnly };

// The main window as the user left it, kept in the settings (Settings.h): its geometry as
// saveGeometry gives it (normal size and position, maximised, the screen), the divider of its
// splitter ("splitter") and the zoom of its text view ("textView"), both found by name. Moves,
// resizes, the divider and the zoom are written once they settle (a short pause, or the end of a
// drag of the divider), everything when the window closes, so that a program killed a second later
// has lost nothing and a drag is one write, not one per pixel.
// Nothing saved opens the window as the first start always has: at its size hint, centred on the
// primary screen. After every restore the window is fitted into the screen it lands on (a window
// left on a larger screen, or near a corner, comes back whole); a geometry Qt refuses (saved on a
// screen of another width) leaves the normal size saved, fitted and centred. A value that cannot be
// read, or no window could have, is ignored.
// The text alone has a geometry of its own, kept the same way; the divider is the full layout's
// and the zoom is shared.
class WindowPlacement final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlacement)
public:
    // How long moves, resizes, the divider and the zoom must pause to be written.
    static constexpr int kPauseMs = 250;

    // Places `window`, built and not yet shown and laid out as `layout`, as it was left (see
    // above) and keeps it so from then on, as a child of the window.
    static void Keep(QMainWindow& window, WindowLayout layout = WindowLayout::Full);
    // The placement keeping `window`, if any.
    static WindowPlacement* Of(const QMainWindow& window);

    WindowLayout Layout() const { return layout_; }
    // Puts the window into `layout`: the placement of the layout it leaves is written, `change`
    // lays the window out anew (folds or unfolds its panes, sets its minimum size), and the window
    // takes the geometry kept for `layout`, fitted into its screen. The text alone shown for the
    // first time keeps the text where it was, the list folded away from its left; the full window
    // shown for the first time has its designed size, centred. Back in the full layout the
    // divider is where it was left.
    void ChangeLayout(WindowLayout layout, const std::function<void()>& change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacement(QMainWindow& window, WindowLayout layout);

    void Restore();
    // Restores the geometry kept for `layout`; false when there is none.
    bool RestoreGeometry(WindowLayout layout);
    // The text alone the first time: the full window less the list at its left.
    void PlaceTextAlone();
    // The placement an earlier version kept, key by key.
    void RestoreOld();
    void FitOnItsScreen();
    void SaveAll();

    QMainWindow& window_;
    WindowLayout layout_;
    QSplitter* splitter_;
    TextView* text_;
    QTimer pause_;
    bool shown_ = false;
    // The divider restored, applied on each resize of the splitter until the shown window has
    // settled at its size: before that the splitter's width is not yet the window's.
    QList<int> restoredDivider_;
};

}  // namespace varmelik
