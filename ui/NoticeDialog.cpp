#include "Unit2.h"

#include "build_settings.h"
#include "ui_Unit2.h"

namespace varmelik {

TForm2::TForm2(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::TForm2>()) {
    ui_->setupUi(this);
    FinishSetup();
    ui_->Label1->setText(QStringLiteral("e-mail: ") + QString::fromUtf8(kMail));
    ui_->Label5->setText(QStringLiteral("Хотите больше? Посетите наш сайт: ") +
                         QString::fromUtf8(kSiteUrl));
}

TForm2::~TForm2() = default;

}  // namespace varmelik
