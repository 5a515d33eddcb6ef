/*
 * One window class shows either of two texts, told apart by the constants below. The constructor
 * builds the form first and then applies the chosen constant's values over it.
 */
#include "TextWindow.h"

#include "ui_TextWindow.h"

namespace varmelik {

const TextWindow::Content TextWindow::kHistory{
    .name = "HistoryDialog",
    .caption = QT_TRANSLATE_NOOP("varmelik::TextWindow", "История версий"),
    .heading = "История версий",
    .monospacedHeading = false,
    .resource = ":/texts/history.txt",
    .size = {478, 270},
    .margins = {8, 8, 5, 5},
    .placement = Placement::Screen,
};

const TextWindow::Content TextWindow::kCredits{
    .name = "CreditsDialog",
    .caption = QT_TRANSLATE_NOOP("varmelik::TextWindow", "Благодарности"),
    .heading = "Мы благодарим следующих людей за помощь в сборе чит-базы:",
    .monospacedHeading = true,
    .resource = ":/texts/credits.txt",
    .size = {293, 287},
    .margins = {1, 8, 4, 6},
    // The only one of the four centred on the whole desktop, as it always was.
    .placement = Placement::Desktop,
};

TextWindow::TextWindow(const Content& content, QWidget* parent)
    : InfoDialog(content.placement, parent), ui_(std::make_unique<Ui::TextWindow>()) {
    // Set before setupUi, which names the window only if it has no name yet.
    setObjectName(QString::fromLatin1(content.name));
    ui_->setupUi(this);
    setWindowTitle(tr(content.caption));
    // Reuses the translated title, so it must follow setWindowTitle.
    ui_->textView->setAccessibleName(windowTitle());
    ui_->headingLabel->setText(QString::fromUtf8(content.heading));
    if (content.monospacedHeading) {
        ui_->headingLabel->setFont(ui_->textView->font());
    }
    ui_->textWindowLayout->setContentsMargins(content.margins);
    resize(content.size);
    FinishSetup();
    PrepareTextView(ui_->textView);
    FillOnFirstOpening(ui_->textView, QString::fromLatin1(content.resource));
}

// Defined here because unique_ptr needs the complete Ui::TextWindow, which the header only
// declares.
TextWindow::~TextWindow() = default;

}  // namespace varmelik
