#include "StayOnTop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef _WIN32
#include <windows.h>
#endif

namespace varmelik {

void SetStaysOnTop(QWidget& window, bool onTop) {
    window.overrideWindowFlags(window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return;  // made with the widget's flags when it is first shown
    }
#ifdef _WIN32
    // Qt's Windows platform sets the topmost band when the flag is added, but never leaves it when
    // the flag is taken away, and it restyles the frame each time: the band alone is changed.
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        SetWindowPos(reinterpret_cast<HWND>(window.winId()), onTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                     0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        return;
    }
#endif
    handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool StaysOnTop(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace varmelik
