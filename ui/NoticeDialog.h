#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TForm2;
}

namespace varmelik {

// "Внимание!": the no-guarantee notice with the maker's addresses.
class TForm2 final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

private:
    std::unique_ptr<Ui::TForm2> ui_;
};

}  // namespace varmelik
