#include "Unit5.h"

#include "ui_Unit5.h"

namespace varmelik {

TForm5::TForm5(QWidget* parent)
    : InfoDialog(Placement::Desktop, parent), ui_(std::make_unique<Ui::TForm5>()) {
    ui_->setupUi(this);
    FinishSetup();
    PrepareTextView(ui_->Memo1);
    FillOnFirstOpening(ui_->Memo1, QStringLiteral(":/texts/credits.txt"));
}

TForm5::~TForm5() = default;

}  // namespace varmelik
