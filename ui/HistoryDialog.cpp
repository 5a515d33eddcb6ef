#include "Unit3.h"

#include "ui_Unit3.h"

namespace varmelik {

TForm3::TForm3(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::TForm3>()) {
    ui_->setupUi(this);
    FinishSetup();
    PrepareTextView(ui_->Memo1);
    FillOnFirstOpening(ui_->Memo1, QStringLiteral(":/texts/history.txt"));
}

TForm3::~TForm3() = default;

}  // namespace varmelik
