#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace varmelik {

// Find in a read-only text view: next and previous match with wrap-around, every match on screen
// highlighted, "не найдено" when there is none. Letter case is ignored, as readers expect.
class TextFinder : public QObject {
    Q_OBJECT
public:
    TextFinder(QWidget* bar, QLineEdit* edit, QLabel* status, QPlainTextEdit* view);

    bool IsOpen() const;
    void Open();
    void Close();
    // Both open the bar first when there is nothing to look for yet.
    void Next();
    void Previous();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find(bool backward);
    void Highlight();

    QWidget* bar_;
    QLineEdit* edit_;
    QLabel* status_;
    QPlainTextEdit* view_;
    QString highlighted_;
};

}  // namespace varmelik
