#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <system_error>

namespace varmelik::testing {

// Acts on the next modal window as soon as it is up (message boxes and dialogs run their own
// event loop, so the test must act from a timer). The action must close the window.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 500) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete tries;
        if (modal != nullptr) {
            act(modal);
        }
    });
    timer->start(10);
}

// A control of `window` by its object name; a missing one ends the test run at once.
template <class T>
T* Child(const QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) {
        qFatal("no %s", name);
    }
    return widget;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Removes a folder and everything in it by the names' bytes: Qt cannot remove a name that is not
// valid UTF-8, and a fixture that holds one would stay behind in the temporary folder.
inline void RemoveTree(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

// Top-level windows still on screen: none may be left behind by a test.
inline int VisibleTopLevels() {
    int visible = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        visible += widget->isVisible() ? 1 : 0;
    }
    return visible;
}

}  // namespace varmelik::testing
