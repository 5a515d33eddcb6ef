#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TForm5;
}

namespace varmelik {

// "Благодарности": the people, magazines and sites who sent codes, and how to join them.
class TForm5 final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

private:
    std::unique_ptr<Ui::TForm5> ui_;
};

}  // namespace varmelik
