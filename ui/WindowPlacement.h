#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

class QEvent;
class QMainWindow;
class QSettings;
class QSplitter;

namespace varmelik {

class TextView;

// The main window as the user left it, kept in the user's settings (UserSettings, group
// "mainWindow"): its normal size and position with whether it was maximised, the divider of its
// splitter ("splitter") and the zoom of its text view ("textView"), both found by name. Each is
// written the moment it changes, so that a program killed a moment later has lost nothing: the
// divider and the zoom at once, moves and resizes after a short pause that makes one write of a
// drag, and everything when the window closes. While maximised (or minimised) the normal
// geometry stays as it was, so that a maximised window restored later comes back to it.
// Nothing saved opens the window as the first start always has: at its size hint, centred on the
// primary screen. A value that cannot be read, or no window could have, is ignored; so is a
// position on no screen now, where the window keeps its saved size and is centred.
class WindowPlacement final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlacement)
public:
    // How long moves and resizes must pause to be written.
    static constexpr int kPauseMs = 250;

    // Places `window`, built and not yet shown, as it was left (see above) and keeps it so from
    // then on, as a child of the window.
    static void Keep(QMainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowPlacement(QMainWindow& window);

    void Restore();
    void SaveAll();
    // The window's geometry becomes the normal one, unless it is maximised or minimised.
    void KeepNormal();
    void SaveDivider(QSettings& settings) const;
    void SaveZoom(QSettings& settings) const;

    QMainWindow& window_;
    QSplitter* splitter_;
    TextView* text_;
    QTimer pause_;
    QRect normal_;  // the frame's position, the window's size
    // The divider restored, applied on each resize of the splitter until the shown window has
    // settled at its size: before that the splitter's width is not yet the window's.
    QList<int> restoredDivider_;
};

}  // namespace varmelik
