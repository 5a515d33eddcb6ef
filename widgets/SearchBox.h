#pragma once

#include <QKeyEvent>
#include <QLineEdit>

namespace varmelik {

// The search box: Down asks to move on into the list below it.
class SearchBox final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchBox)
public:
    using QLineEdit::QLineEdit;

signals:
    void DownPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
            emit DownPressed();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

}  // namespace varmelik

using varmelik::SearchBox;
