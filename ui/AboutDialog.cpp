#include "Unit4.h"

#include <QMouseEvent>

#include "build_settings.h"
#include "ui_Unit4.h"

namespace varmelik {

TForm4::TForm4(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::TForm4>()) {
    ui_->setupUi(this);
    FinishSetup();
    ui_->Label7->setText(QStringLiteral("e-mail: ") + QString::fromUtf8(kMail));
    ui_->Label8->setText(QStringLiteral("web-сайт: ") + QString::fromUtf8(kSiteUrl));
    ui_->Label20->setText(QStringLiteral("Varmelik Cheats v") + QString::fromUtf8(kVersion) +
                          QStringLiteral(" - это огромнейшая база чит-кодов для"));
    ui_->Image1->installEventFilter(this);
}

TForm4::~TForm4() = default;

void TForm4::Image1Click() {
    ShowTitledBox(this, QMessageBox::Information,
                  QStringLiteral("Поздравляем, Вы нашли пасхалку!"));
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    // A picture has no click of its own: a left button let go over it is one (the release goes
    // to where the press was, so both were on the picture).
    if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ui_->Image1->rect().contains(mouse->position().toPoint())) {
            Image1Click();
            return true;
        }
    }
    return InfoDialog::eventFilter(watched, event);
}

}  // namespace varmelik
