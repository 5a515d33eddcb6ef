#include "InfoDialog.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace varmelik {

InfoDialog::InfoDialog(Placement placement, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      placement_(placement) {
    setWindowOpacity(235.0 / 255);
    // By type, so that it stays off the message boxes the window owns, which inherit its style.
    // The text's background: white in the light theme.
    setStyleSheet(QStringLiteral("varmelik--InfoDialog { background: palette(base); }"));
}

void InfoDialog::GoBack() {
    reject();
}

void InfoDialog::FinishSetup() {
    setFixedSize(size());
    if (auto* back = findChild<QPushButton*>(QStringLiteral("backButton"))) {
        connect(back, &QPushButton::clicked, this, &InfoDialog::GoBack);
    }
}

bool InfoDialog::eventFilter(QObject* watched, QEvent* event) {
    // A window made in one theme and opened in the other: its selection follows.
    if (event->type() == QEvent::PaletteChange) {
        if (auto* view = qobject_cast<QPlainTextEdit*>(watched)) {
            KeepSelectionColours(view);
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched) != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InfoDialog::PrepareTextView(QPlainTextEdit* view) {
    view->installEventFilter(this);
    KeepSelectionColours(view);
}

void InfoDialog::KeepSelectionColours(QPlainTextEdit* view) {
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

void InfoDialog::FillOnFirstOpening(QPlainTextEdit* view, const QString& path) {
    pendingView_ = view;
    pendingPath_ = path;
}

void InfoDialog::showEvent(QShowEvent* event) {
    if (pendingView_ != nullptr) {
        pendingView_->setPlainText(ResourceText(pendingPath_));
        pendingView_ = nullptr;
    }
    // Centred again on every opening, wherever it was dragged last time; not when the program is
    // restored from the task bar.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!event->spontaneous() && screen != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(placement_ == Placement::Desktop ? screen->virtualGeometry().center()
                                                          : screen->geometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

QString ResourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.chop(text.endsWith(u'\n') ? 1 : 0);
    return text;
}

}  // namespace varmelik
