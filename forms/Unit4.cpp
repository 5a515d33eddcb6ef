/*
 * Lays out the dialog from its form when it is constructed.
 */
#include "Unit4.h"

#include "ui_Unit4.h"

namespace varmelik {

TForm4::TForm4(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm4>()) {
    ui_->setupUi(this);
}

TForm4::~TForm4() = default;

}  // namespace varmelik
