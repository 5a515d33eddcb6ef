#include "Unit3.h"

#include "ui_Unit3.h"

namespace varmelik {

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm3>()) {
    ui_->setupUi(this);
}

TForm3::~TForm3() = default;

}  // namespace varmelik
