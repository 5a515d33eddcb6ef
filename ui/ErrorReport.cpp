#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "InfoDialog.h"

namespace varmelik {

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("varmelik::ErrorReport", "Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("varmelik::ErrorReport", "Unknown error");
    }
}

void ReportException(const std::exception_ptr& error) {
    try {
        ShowTitledBox(QApplication::activeWindow(), QMessageBox::Critical, ExceptionMessage(error));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

void EndProgramNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace varmelik
