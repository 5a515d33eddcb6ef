#include "MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

namespace varmelik {
namespace {

// Built empty on the first call, so the real dialog is the default. Returned by reference: the
// setter assigns to the very object the dialog function tests and calls.
std::function<QString()>& NextFolderAnswer() {
    static std::function<QString()> answer;
    return answer;
}

std::function<void(QMessageBox&)>& NextBoxAnswer() {
    static std::function<void(QMessageBox&)> answer;
    return answer;
}

std::function<QString(const QString&)>& NextOpenFileAnswer() {
    static std::function<QString(const QString&)> answer;
    return answer;
}

std::function<QString()>& NextSaveFileAnswer() {
    static std::function<QString()> answer;
    return answer;
}

std::function<bool(QPrinter&)>& NextPrintAnswer() {
    static std::function<bool(QPrinter&)> answer;
    return answer;
}

std::function<void(QPrintPreviewDialog&)>& NextPreviewAnswer() {
    static std::function<void(QPrintPreviewDialog&)> answer;
    return answer;
}

}  // namespace

void SetNextFolderAnswer(std::function<QString()> answer) {
    NextFolderAnswer() = std::move(answer);
}

QString AskForFolder(QWidget* parent, const QString& title) {
    if (const auto& answer = NextFolderAnswer()) {
        return answer();
    }
    return QFileDialog::getExistingDirectory(parent, title);
}

void SetNextOpenFileAnswer(std::function<QString(const QString& filters)> answer) {
    NextOpenFileAnswer() = std::move(answer);
}

QString AskForOpenFile(QWidget* parent, const QString& title, const QString& filters) {
    if (const auto& answer = NextOpenFileAnswer()) {
        return answer(filters);
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

void SetNextSaveFileAnswer(std::function<QString()> answer) {
    NextSaveFileAnswer() = std::move(answer);
}

QString AskForSaveFile(QWidget* parent, const QString& title, const QString& suggested,
                       const QString& filter, const QString& suffix) {
    // This path comes back untouched: the default suffix below is applied only by the real dialog.
    if (const auto& answer = NextSaveFileAnswer()) {
        return answer();
    }
    // A dialog of its own: the static one adds no suffix to a name typed without one.
    QFileDialog dialog(parent, title, suggested, filter);
    // A QFileDialog opens files by default; save mode is also what makes it confirm an overwrite.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void SetNextPrintAnswer(std::function<bool(QPrinter& printer)> answer) {
    NextPrintAnswer() = std::move(answer);
}

bool AskToPrint(QWidget* parent, QPrinter& printer) {
    if (const auto& answer = NextPrintAnswer()) {
        return answer(printer);
    }
    // The dialog writes the user's choices, such as the page range, into the caller's printer.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetNextPreviewAnswer(std::function<void(QPrintPreviewDialog& preview)> answer) {
    NextPreviewAnswer() = std::move(answer);
}

void ShowPrintPreview(QPrintPreviewDialog& preview) {
    if (const auto& answer = NextPreviewAnswer()) {
        answer(preview);
        return;
    }
    preview.exec();
}

void SetNextBoxAnswer(std::function<void(QMessageBox& box)> answer) {
    NextBoxAnswer() = std::move(answer);
}

void ShowTitledBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Looked up after the box is built, so the answer can read its text, icon and buttons.
    if (const auto& answer = NextBoxAnswer()) {
        answer(box);
        return;
    }
    box.exec();
}

bool AskTitled(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    if (const auto& answer = NextBoxAnswer()) {
        answer(box);
        // Without exec() there is no clicked button until the answer clicks one. None counts as
        // Yes, the default; a click on No leaves a button other than Yes and gives false.
        return box.clickedButton() == nullptr ||
               box.clickedButton() == box.button(QMessageBox::Yes);
    }
    // Esc or closing the box counts as No, its only button with a rejecting role.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace varmelik
