/*
 * Builds a dialog around one text view, whose text comes from the credits resource.
 */
#include "CreditsDialog.h"

#include "ui_CreditsDialog.h"

namespace varmelik {

CreditsDialog::CreditsDialog(QWidget* parent)
    : InfoDialog(Placement::Desktop, parent), ui_(std::make_unique<Ui::CreditsDialog>()) {
    ui_->setupUi(this);
    FinishSetup();
    PrepareTextView(ui_->textView);
    FillOnFirstOpening(ui_->textView, QStringLiteral(":/texts/credits.txt"));
}

// Deleting ui_ needs the complete Ui::CreditsDialog, included above.
CreditsDialog::~CreditsDialog() = default;

}  // namespace varmelik
