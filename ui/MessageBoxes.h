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

// For tests, which cannot click into a modal loop they are blocked in: while `answer` is set,
// every box ShowTitledBox builds is handed to it instead of being shown, and counts as read and
// closed with OK. An empty function shows boxes again.
void SetNextBoxAnswer(std::function<void(const QMessageBox& box)> answer);

}  // namespace varmelik
