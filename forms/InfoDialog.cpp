/*
 * Gives the information windows their shared frame, opening position and closing button, and
 * offers a titled message box and a reader for text resources. A derived constructor lays out its
 * form first and then calls FinishSetup, which freezes whatever size the dialog has by then.
 * Placement is applied later, on each showing.
 */
#include "InfoDialog.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>

namespace varmelik {

InfoDialog::InfoDialog(Placement placement, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      placement_(placement) {
    setWindowOpacity(235.0 / 255);
}

void InfoDialog::Button1Click() {
    reject();
}

void InfoDialog::FinishSetup() {
    setFixedSize(size());
}

// Copies the active highlight colours to the inactive group, so a selection looks the same while
// another window is active. The palette is a copy and has to be set back.
void InfoDialog::KeepSelectionVisible(QPlainTextEdit* view) {
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

void InfoDialog::showEvent(QShowEvent* event) {
    // Centred again on every opening, wherever it was dragged last time; not when the program is
    // restored from the task bar.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!event->spontaneous() && screen != nullptr) {
        QRect frame = frameGeometry();
        // Desktop centres over all screens together: two 1920-wide ones side by side give x =
        // 1919, at their seam.
        frame.moveCenter(placement_ == Placement::Desktop ? screen->virtualGeometry().center()
                                                          : screen->geometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void ShowTitledBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

QString ResourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // Drops one final line end, which would show as an empty last line.
    text.chop(text.endsWith(u'\n') ? 1 : 0);
    return text;
}

}  // namespace varmelik
