#include "Unit5.h"

#include "ui_Unit5.h"

namespace varmelik {

TForm5::TForm5(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm5>()) {
    ui_->setupUi(this);
}

TForm5::~TForm5() = default;

}  // namespace varmelik
