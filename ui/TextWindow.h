#pragma once

#include <QMargins>
#include <QSize>

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TextWindow;
}

namespace varmelik {

// A heading over a long read-only text from the resources, and "Назад": the version history and
// the credits. What tells them apart is given as a Content.
class TextWindow final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextWindow)
public:
    struct Content {
        const char* name;        // the window's object name
        const char* caption;     // in the window's title bar, translated
        const char* heading;     // over the text, the product's own words: not translated
        bool monospacedHeading;  // in the text's font rather than the window's
        const char* resource;    // the text
        QSize size;              // the fixed client size
        QMargins margins;        // around the heading, the text and the button
        Placement placement;
    };

    // "История версий": the version history, newest first.
    static const Content kHistory;
    // "Благодарности": the people, magazines and sites who sent codes, and how to join them.
    static const Content kCredits;

    explicit TextWindow(const Content& content, QWidget* parent = nullptr);
    ~TextWindow() override;

private:
    std::unique_ptr<Ui::TextWindow> ui_;
};

}  // namespace varmelik
