/*
 * Fills a fixed-size dialog, centred on the whole desktop, with a text resource.
 */
#include "Unit5.h"

#include "ui_Unit5.h"

namespace varmelik {

TForm5::TForm5(QWidget* parent)
    : InfoDialog(Placement::Desktop, parent), ui_(std::make_unique<Ui::TForm5>()) {
    ui_->setupUi(this);
    FinishSetup();
    KeepSelectionVisible(ui_->Memo1);
    ui_->Memo1->setPlainText(ResourceText(QStringLiteral(":/texts/credits.txt")));
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
}

// Defined where the form class is complete, as unique_ptr needs to delete it.
TForm5::~TForm5() = default;

}  // namespace varmelik
