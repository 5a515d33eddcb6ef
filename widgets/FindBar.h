#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace varmelik {

class ShownTextPhrase;
class TextView;

// Find in a read-only text view: next and previous match with wrap-around, the first
// kMaxHighlights matches of the text highlighted, "не найдено" when there is none. Letters are read
// as the search in every text reads them (case ignored in every script, ё as е), through the core.
// While the bar is open, the view keeps the strip under it free, so a match is never hidden behind
// the bar. With "Во всех играх" checked, Enter asks for the phrase in every listed game's text
// instead (EverywhereRequested); F3 still finds within the text. The bar floats over the view's
// bottom right corner and follows it when the view moves. It starts closed, at the size its form
// gives it, and narrows to a view narrower than that, its status giving up its room first.
class FindBar final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)
public:
    // Highlighting is for the eye; a text with more matches shows the first ones only.
    static constexpr int kMaxHighlights = 2000;

    explicit FindBar(QWidget* parent = nullptr);

    // The text view to find in, which the bar floats over from its own parent. Called once,
    // before anything else.
    void Attach(TextView* view);

    // Ctrl+F, Ctrl+Shift+F (with "Во всех играх"), F3 and Shift+F3 anywhere in `window`.
    void AddShortcuts(QWidget* window);

    bool IsOpen() const;
    // Opens the bar with "Во всех играх" checked or not.
    void Open(bool everywhere = false);
    void Close();
    // Both open the bar first when there is nothing to look for yet.
    void Next();
    void Previous();
    // Selects the first match of `term` in the text, from its top.
    void FindFirst(const QString& term);
    void SetStatus(const QString& text);

signals:
    void EverywhereRequested(const QString& phrase);
    // Opened with "Во всех играх" checked (Ctrl+Shift+F).
    void EverywhereOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find(bool backward);
    void Place();
    void Highlight(const ShownTextPhrase& phrase);

    QLineEdit* edit_;
    QCheckBox* everywhere_;
    QLabel* status_;
    TextView* view_ = nullptr;
    int designedWidth_ = 0;  // the form's, taken when the bar is attached
    QString highlighted_;
};

}  // namespace varmelik

using varmelik::FindBar;
