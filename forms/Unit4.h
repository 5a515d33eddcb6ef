#pragma once

#include <memory>

#include "InfoDialog.h"

namespace Ui {
class TForm4;
}

namespace varmelik {

// "О программе...": authors, addresses, dates and what the database holds.
class TForm4 : public InfoDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

public slots:
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TForm4> ui_;
};

}  // namespace varmelik
