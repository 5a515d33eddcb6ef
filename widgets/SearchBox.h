#pragma once

#include <QKeyEvent>
#include <QLineEdit>

namespace varmelik {

// The search box: Down asks to move on into the list below it. Ctrl+D is the window's (the
// favourite), never the box's: Qt's Linux key scheme would make it Delete.
class SearchBox final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchBox)
public:
    using QLineEdit::QLineEdit;

signals:
    void DownPressed();

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && IsCtrlD(*static_cast<QKeyEvent*>(event))) {
            event->ignore();  // left to the window's shortcut
            return true;
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
            emit DownPressed();
            return;
        }
        if (IsCtrlD(*event)) {
            event->ignore();  // no game to add: nothing happens
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    static bool IsCtrlD(const QKeyEvent& key) {
        return key.key() == Qt::Key_D && key.modifiers() == Qt::ControlModifier;
    }
};

}  // namespace varmelik

using varmelik::SearchBox;
