#include "MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>

#include <utility>

namespace varmelik {
namespace {

std::function<QString()>& NextFolderAnswer() {
    static std::function<QString()> answer;
    return answer;
}

std::function<void(QMessageBox&)>& NextBoxAnswer() {
    static std::function<void(QMessageBox&)> answer;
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

void SetNextBoxAnswer(std::function<void(QMessageBox& box)> answer) {
    NextBoxAnswer() = std::move(answer);
}

void ShowTitledBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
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
        return box.clickedButton() == nullptr ||
               box.clickedButton() == box.button(QMessageBox::Yes);
    }
    return box.exec() == QMessageBox::Yes;
}

}  // namespace varmelik
