#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace varmelik {

// A message box with an OK button, captioned with the program's title; returns once closed.
void ShowTitledBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// The system's folder dialog: the folder chosen, or an empty string when the user cancelled.
QString AskForFolder(QWidget* parent, const QString& title);

// For tests, which cannot click into a modal loop they are blocked in: while `answer` is set,
// AskForFolder returns what it returns instead of showing the dialog.
void SetNextFolderAnswer(std::function<QString()> answer);

// A question captioned with the program's title, answered Yes (the default) or No; true for Yes.
bool AskTitled(QWidget* parent, const QString& question);

// For tests, which cannot click into a modal loop they are blocked in: while `answer` is set,
// every box ShowTitledBox or AskTitled builds is handed to it instead of being shown, and counts
// as closed with the button `answer` clicks, or with its default button (OK, Yes) when it clicks
// none. An empty function shows boxes again.
void SetNextBoxAnswer(std::function<void(QMessageBox& box)> answer);

}  // namespace varmelik
