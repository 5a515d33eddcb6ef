#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace varmelik {

// The mouse's back and forward buttons pressed over any part of `window` trigger `back` and
// `forward`. Watched on the window's own widgets, those added later included, ahead of their own
// handling, so that no list reads the press as a click on a row; a press is taken even while its
// action is greyed.
class NavigationButtons final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationButtons)
public:
    NavigationButtons(QWidget* window, QAction* back, QAction* forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches `widget` and every widget in it.
    void Watch(QWidget* widget);

    QWidget* window_;
    QAction* back_;
    QAction* forward_;
};

}  // namespace varmelik
