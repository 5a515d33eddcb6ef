#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class AboutDialog;
}

namespace varmelik {

// "О программе...": authors, addresses, dates and what the database holds.
class AboutDialog final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

public slots:
    // A click on the program's picture: the easter-egg message.
    void ShowEasterEgg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AboutDialog> ui_;
};

}  // namespace varmelik
