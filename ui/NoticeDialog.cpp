/*
 * Builds the form, then fills its mail and site labels from UTF-8 constants.
 */
#include "NoticeDialog.h"

#include "build_settings.h"
#include "ui_NoticeDialog.h"

namespace varmelik {

NoticeDialog::NoticeDialog(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::NoticeDialog>()) {
    // Creates the labels, so it must precede the setText calls.
    ui_->setupUi(this);
    FinishSetup();
    ui_->mailLabel->setText(QStringLiteral("e-mail: ") + QString::fromUtf8(kMail));
    ui_->siteLabel->setText(QStringLiteral("Хотите больше? Посетите наш сайт: ") +
                            QString::fromUtf8(kSiteUrl));
}

// Defined here, where Ui::NoticeDialog is complete, as unique_ptr's deleter needs.
NoticeDialog::~NoticeDialog() = default;

}  // namespace varmelik
