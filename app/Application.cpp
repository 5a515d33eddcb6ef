#include "Application.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <new>
#include <stdexcept>

#include "InfoDialog.h"

namespace varmelik {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
    }
    return false;
}

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("varmelik::Application", "Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("varmelik::Application", "Unknown error");
    }
}

void ReportException(const std::exception_ptr& error) {
    try {
        ShowTitledBox(QApplication::activeWindow(), QMessageBox::Critical, ExceptionMessage(error));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

}  // namespace varmelik
