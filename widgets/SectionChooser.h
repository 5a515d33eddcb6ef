#pragma once

#include <QComboBox>
#include <QKeyEvent>

namespace varmelik {

// The section chooser: it drops down as soon as a character is typed, without picking an item,
// so a user who starts typing sees the sections to choose from.
class SectionChooser final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionChooser)
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            showPopup();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

}  // namespace varmelik

using varmelik::SectionChooser;
