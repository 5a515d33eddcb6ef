/*
 * Builds the dialog entirely from its form and adds no behaviour.
 */
#include "Unit2.h"

#include "ui_Unit2.h"

namespace varmelik {

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm2>()) {
    ui_->setupUi(this);
}

TForm2::~TForm2() = default;

}  // namespace varmelik
