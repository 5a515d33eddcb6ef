/*
 * Declares a Qt dialog that owns its forward-declared Ui object, so the destructor has to be
 * defined where that type is complete.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm5;
}

namespace varmelik {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

private:
    std::unique_ptr<Ui::TForm5> ui_;
};

}  // namespace varmelik
