/*
 * Turns failures into text for the user, along two separate paths. A catalogue failure is mapped
 * by its kind to a translated sentence, which is returned for the caller to show. A caught
 * exception is rethrown to learn its type, worded, and put in a critical message box. Nothing is
 * kept between calls.
 */
#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

#include "MessageBoxes.h"
#include "text_encoding.h"

namespace varmelik {

// Kinds that concern the whole database name `rootLabel`; those about a single entry name
// `failure.path`, made displayable by DisplayPath.
QString FailureText(const CatalogueFailure& failure, const std::string& rootLabel) {
    switch (failure.kind) {
        case CatalogueFailure::Kind::RootUnreadable:
            return QCoreApplication::translate("varmelik::ErrorReport",
                                               "Невозможно открыть папку %1")
                .arg(QString::fromStdString(rootLabel));
        case CatalogueFailure::Kind::EntryUnreadable:
            // The toolkit's own wording for a file it cannot load.
            return QCoreApplication::translate("varmelik::ErrorReport", "Cannot open file %1")
                .arg(QString::fromStdString(DisplayPath(failure.path)));
        case CatalogueFailure::Kind::NotAnArchive:
            return QCoreApplication::translate("varmelik::ErrorReport",
                                               "Файл %1 — не архив zip, 7z или tar.")
                .arg(QString::fromStdString(rootLabel));
        case CatalogueFailure::Kind::ArchiveDamaged:
            return QCoreApplication::translate(
                       "varmelik::ErrorReport",
                       "Архив %1 повреждён: прочитано только то, что стоит до повреждения.")
                .arg(QString::fromStdString(rootLabel));
        case CatalogueFailure::Kind::EntryTooLarge:
            return QCoreApplication::translate("varmelik::ErrorReport", "Файл слишком большой: %1")
                .arg(QString::fromStdString(DisplayPath(failure.path)));
        case CatalogueFailure::Kind::EntryEncrypted:
            return QCoreApplication::translate("varmelik::ErrorReport", "Файл зашифрован: %1")
                .arg(QString::fromStdString(DisplayPath(failure.path)));
    }
    // Reached only by a kind outside the cases above; the caller then gets an empty string.
    return {};
}

// `error` must hold an exception: rethrowing a null pointer is undefined. The bad_alloc handler
// has to precede std::exception, its base, which would otherwise catch it and show what() instead.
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
        // The message is built inside the try as well, since allocating its text may itself throw.
        ShowTitledBox(QApplication::activeWindow(), QMessageBox::Critical, ExceptionMessage(error));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

}  // namespace varmelik
