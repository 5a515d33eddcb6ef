/*
 * A plain dialog that owns its form through a pointer to a forward-declared type.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

namespace varmelik {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

private:
    std::unique_ptr<Ui::TForm2> ui_;
};

}  // namespace varmelik
