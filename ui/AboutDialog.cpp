/*
 * Fills the labels of a generated form with the mail address, site and version taken from
 * constants, and makes its picture clickable. The constructor installs the dialog as the picture
 * label's event filter, so the label's events reach eventFilter first. A left release inside the
 * picture opens the message box and goes no further; other events are left to InfoDialog.
 */
#include "AboutDialog.h"

#include <QMouseEvent>

#include "MessageBoxes.h"
#include "build_settings.h"
#include "ui_AboutDialog.h"

namespace varmelik {

AboutDialog::AboutDialog(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    ui_->setupUi(this);
    FinishSetup();
    ui_->mailLabel->setText(QStringLiteral("e-mail: ") + QString::fromUtf8(kMail));
    ui_->siteLabel->setText(QStringLiteral("web-сайт: ") + QString::fromUtf8(kSiteUrl));
    ui_->descriptionLabel->setText(
        QStringLiteral("Varmelik Cheats v%1 - это огромнейшая база чит-кодов для игр различных "
                       "платформ. На данный момент в программе содержатся чит-коды для более 7500 "
                       "игр 13 платформ на русском и английском языках, поддерживаются следующие "
                       "платформы: мобильные (Android, iOS, Java), серии консолей Xbox и "
                       "PlayStation, а также PC, N-Gage и Flash.")
            .arg(QString::fromUtf8(kVersion)));
    ui_->pictureLabel->installEventFilter(this);
}

// Defined here because unique_ptr must see the complete Ui::AboutDialog to delete it, and the
// header only declares that class.
AboutDialog::~AboutDialog() = default;

void AboutDialog::ShowEasterEgg() {
    ShowTitledBox(this, QMessageBox::Information,
                  QStringLiteral("Поздравляем, Вы нашли пасхалку!"));
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // A picture has no click of its own: a left button let go over it is one (the release goes
    // to where the press was, so both were on the picture).
    if (watched == ui_->pictureLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Both position() and rect() are in the label's own coordinates; a press dragged off the
        // picture before release fails this test.
        if (mouse->button() == Qt::LeftButton &&
            ui_->pictureLabel->rect().contains(mouse->position().toPoint())) {
            ShowEasterEgg();
            return true;
        }
    }
    return InfoDialog::eventFilter(watched, event);
}

}  // namespace varmelik
