#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TForm3;
}

namespace varmelik {

// "История версий": the version history, newest first.
class TForm3 final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

private:
    std::unique_ptr<Ui::TForm3> ui_;
};

}  // namespace varmelik
