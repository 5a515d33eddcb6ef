#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class CreditsDialog;
}

namespace varmelik {

// "Благодарности": the people, magazines and sites who sent codes, and how to join them.
class CreditsDialog final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreditsDialog)
public:
    explicit CreditsDialog(QWidget* parent = nullptr);
    ~CreditsDialog() override;

private:
    std::unique_ptr<Ui::CreditsDialog> ui_;
};

}  // namespace varmelik
