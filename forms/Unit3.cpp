/*
 * Fills a fixed-size dialog, centred on the primary screen, with a text resource.
 */
#include "Unit3.h"

#include "ui_Unit3.h"

namespace varmelik {

TForm3::TForm3(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::TForm3>()) {
    ui_->setupUi(this);
    // Follows setupUi, whose size it fixes.
    FinishSetup();
    KeepSelectionVisible(ui_->Memo1);
    ui_->Memo1->setPlainText(ResourceText(QStringLiteral(":/texts/history.txt")));
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

TForm3::~TForm3() = default;

}  // namespace varmelik
