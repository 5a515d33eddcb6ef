#include "AboutDialog.h"

#include <QMouseEvent>

#include "build_settings.h"
#include "ui_AboutDialog.h"

namespace varmelik {

AboutDialog::AboutDialog(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    ui_->setupUi(this);
    FinishSetup();
    ui_->Label7->setText(QStringLiteral("e-mail: ") + QString::fromUtf8(kMail));
    ui_->Label8->setText(QStringLiteral("web-сайт: ") + QString::fromUtf8(kSiteUrl));
    ui_->Label20->setText(QStringLiteral("Varmelik Cheats v") + QString::fromUtf8(kVersion) +
                          QStringLiteral(" - это огромнейшая база чит-кодов для"));
    ui_->picture->installEventFilter(this);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::OpenSite() {
    ShowTitledBox(this, QMessageBox::Information,
                  QStringLiteral("Поздравляем, Вы нашли пасхалку!"));
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // A picture has no click of its own: a left button let go over it is one (the release goes
    // to where the press was, so both were on the picture).
    if (watched == ui_->picture && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ui_->picture->rect().contains(mouse->position().toPoint())) {
            OpenSite();
            return true;
        }
    }
    return InfoDialog::eventFilter(watched, event);
}

}  // namespace varmelik
