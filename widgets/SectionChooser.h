#pragma once

#include <QComboBox>
#include <QKeyEvent>

#include <optional>
#include <string>
#include <vector>

#include "text_encoding.h"

namespace varmelik {

// The section chooser: its first item, "Все разделы", lists every section again, and the sections
// of the database follow, each holding its folder's bytes. It drops down as soon as a character is
// typed, without picking an item, so a user who starts typing sees the sections to choose from.
class SectionChooser final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionChooser)
public:
    using QComboBox::QComboBox;

    // Only "Все разделы", and nothing chosen.
    void Reset() {
        clear();
        addItem(tr("Все разделы"));
        setCurrentIndex(-1);
    }
    // Adds `sections` (folder names as bytes) while only "Все разделы" is there; what the user
    // chose stays chosen (a combo box would select its first item by itself).
    void FillOnce(const std::vector<std::string>& sections) {
        if (count() != 1) {
            return;
        }
        const int chosen = currentIndex();
        for (const std::string& name : sections) {
            addItem(QString::fromStdU16String(DisplayName(name)), QByteArray::fromStdString(name));
        }
        setCurrentIndex(chosen);
    }
    // The chosen section's folder name; none for "Все разделы", which is no choice.
    std::optional<std::string> Chosen() const {
        const QVariant bytes = currentData();
        if (currentIndex() > 0 && bytes.isValid()) {
            return bytes.toByteArray().toStdString();
        }
        return std::nullopt;
    }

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
