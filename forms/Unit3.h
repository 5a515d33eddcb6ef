/*
 * Declares a dialog whose form class stays incomplete here, so the destructor is defined
 * elsewhere.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm3;
}

namespace varmelik {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

private:
    std::unique_ptr<Ui::TForm3> ui_;
};

}  // namespace varmelik
