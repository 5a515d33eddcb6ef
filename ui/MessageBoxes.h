#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace varmelik {

// A message box with an OK button, captioned with the program's title; returns once closed.
void ShowTitledBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// The system's folder dialog: the folder chosen, or an empty string when the user cancelled.
QString AskForFolder(QWidget* parent, const QString& title);

// For tests, which cannot click into a modal loop they are blocked in: while `answer` is set,
// AskForFolder returns what it returns instead of showing the dialog.
void SetNextFolderAnswer(std::function<QString()> answer);

// The system's dialog for a file to open, offering `filters` (";;" between them, the first
// chosen): the path chosen, or an empty string when the user cancelled.
QString AskForOpenFile(QWidget* parent, const QString& title, const QString& filters);

// For tests: while `answer` is set, AskForOpenFile hands it the filters instead of showing the
// dialog and returns what it returns.
void SetNextOpenFileAnswer(std::function<QString(const QString& filters)> answer);

// The system's dialog for a file to write, opening on `suggested` (a path) and offering `filter`
// ("PDF (*.pdf)"); a name typed without a suffix gets `suffix`, and a file that exists is written
// over only once the user agrees. The path chosen, or an empty string when the user cancelled.
QString AskForSaveFile(QWidget* parent, const QString& title, const QString& suggested,
                       const QString& filter, const QString& suffix);

// For tests: while `answer` is set, AskForSaveFile returns what it returns instead of showing the
// dialog.
void SetNextSaveFileAnswer(std::function<QString()> answer);

// The print dialog for `printer`, which it sets up; true when the user chose to print.
bool AskToPrint(QWidget* parent, QPrinter& printer);

// For tests: while `answer` is set, AskToPrint hands it the printer instead of showing the dialog
// and returns what it returns.
void SetNextPrintAnswer(std::function<bool(QPrinter& printer)> answer);

// Shows `preview` and returns once it is closed.
void ShowPrintPreview(QPrintPreviewDialog& preview);

// For tests: while `answer` is set, ShowPrintPreview hands it the preview instead of showing it.
void SetNextPreviewAnswer(std::function<void(QPrintPreviewDialog& preview)> answer);

// A question captioned with the program's title, answered Yes (the default) or No; true for Yes.
bool AskTitled(QWidget* parent, const QString& question);

// For tests, which cannot click into a modal loop they are blocked in: while `answer` is set,
// every box ShowTitledBox or AskTitled builds is handed to it instead of being shown, and counts
// as closed with the button `answer` clicks, or with its default button (OK, Yes) when it clicks
// none. An empty function shows boxes again.
void SetNextBoxAnswer(std::function<void(QMessageBox& box)> answer);

}  // namespace varmelik
