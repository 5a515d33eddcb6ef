#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class HistoryDialog;
}

namespace varmelik {

// "История версий": the version history, newest first.
class HistoryDialog final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryDialog)
public:
    explicit HistoryDialog(QWidget* parent = nullptr);
    ~HistoryDialog() override;

private:
    std::unique_ptr<Ui::HistoryDialog> ui_;
};

}  // namespace varmelik
