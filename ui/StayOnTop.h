#pragma once

class QWidget;

namespace varmelik {

// Keeps the top-level `window` above every other window ("Поверх всех окон"), or lets it go back
// among them, where it is and without hiding it: QWidget::setWindowFlags would hide the window
// and show it again. The widget's flags say so too (overrideWindowFlags), and a window not yet
// shown takes the flag when it is made. On X11 the window manager is asked for the state
// _NET_WM_STATE_ABOVE; on Windows the window goes into the topmost band (SetWindowPos). A game
// in exclusive full screen owns the display, and no window comes above it.
void SetStaysOnTop(QWidget& window, bool onTop);

bool StaysOnTop(const QWidget& window);

}  // namespace varmelik
