#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm4;
}

namespace varmelik {

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

private:
    std::unique_ptr<Ui::TForm4> ui_;
};

}  // namespace varmelik
