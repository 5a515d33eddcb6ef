/*
 * Wraps Qt's event dispatch in a catch-all, so an exception ends the delivery of that one event
 * instead of unwinding through Qt's event loop.
 */
#include "Application.h"

#include <exception>

#include "ErrorReport.h"

namespace varmelik {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCritical("An exception escaped an event handler: %s",
                  qUtf8Printable(ExceptionMessage(error)));
        ReportException(error);
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

}  // namespace varmelik
