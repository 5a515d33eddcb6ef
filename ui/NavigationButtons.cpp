#include "NavigationButtons.h"

#include <QAction>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace varmelik {

NavigationButtons::NavigationButtons(QWidget* window, QAction* back, QAction* forward)
    : QObject(window), window_(window), back_(back), forward_(forward) {
    Watch(window);
}

void NavigationButtons::Watch(QWidget* widget) {
    // Installing again puts this filter first, before those a widget installed on its own parts
    // (a scroll area's on its viewport).
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool NavigationButtons::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            // A menu or a drop-down list is a window of its own.
            if ((button == Qt::BackButton || button == Qt::ForwardButton) &&
                static_cast<QWidget*>(watched)->window() == window_) {
                (button == Qt::BackButton ? back_ : forward_)->trigger();
                return true;
            }
            break;
        }
        // A widget is watched from its making; once it is polished, its parts have their own
        // filters, and this one goes before them again.
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                Watch(static_cast<QWidget*>(child));
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varmelik
