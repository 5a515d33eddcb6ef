#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TForm4;
}

namespace varmelik {

// "О программе...": authors, addresses, dates and what the database holds.
class TForm4 final : public InfoDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

public slots:
    // A click on the program's picture: the easter-egg message.
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TForm4> ui_;
};

}  // namespace varmelik
