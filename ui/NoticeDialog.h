#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class NoticeDialog;
}

namespace varmelik {

// "Внимание!": the no-guarantee notice with the maker's addresses.
class NoticeDialog final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeDialog)
public:
    explicit NoticeDialog(QWidget* parent = nullptr);
    ~NoticeDialog() override;

private:
    std::unique_ptr<Ui::NoticeDialog> ui_;
};

}  // namespace varmelik
