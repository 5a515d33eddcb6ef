/*
 * Shows a bundled text in the frame that the information windows share.
 */
#include "HistoryDialog.h"

#include "ui_HistoryDialog.h"

namespace varmelik {

HistoryDialog::HistoryDialog(QWidget* parent)
    : InfoDialog(Placement::Screen, parent), ui_(std::make_unique<Ui::HistoryDialog>()) {
    ui_->setupUi(this);
    // Needs the form: it fixes the size setupUi gave and looks up backButton.
    FinishSetup();
    PrepareTextView(ui_->textView);
    FillOnFirstOpening(ui_->textView, QStringLiteral(":/texts/history.txt"));
}

HistoryDialog::~HistoryDialog() = default;

}  // namespace varmelik
