#pragma once

#include <QFrame>
#include <QPalette>
#include <QString>

#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace varmelik {

class ShownTextPhrase;
class TextView;

// A view the find bar narrows instead of finding in a text (the cheat list): what is typed keeps
// only the items that hold it, and F3 steps through those kept.
class FilteredView {
public:
    // What the bar floats over and keeps the bottom strip of.
    virtual QWidget* FilteredWidget() = 0;
    virtual void ReserveBottom(int height) = 0;
    // Keeps what holds `phrase`, everything for an empty one: how many items are kept, of how
    // many.
    virtual std::pair<int, int> Filter(const QString& phrase) = 0;
    // Selects the next item kept after the current one (the previous one), wrapping around.
    virtual void Step(bool backward) = 0;

protected:
    FilteredView() = default;
    ~FilteredView() = default;
    FilteredView(const FilteredView&) = default;
    FilteredView& operator=(const FilteredView&) = default;
};

// The mark under a match (and under a code's blanks): amber, pale under dark text and deep under
// light text (a dark theme), whichever the palette's text reads better on.
QColor MarkColour(const QPalette& palette);

// Find in a read-only text view: next and previous match with wrap-around, the first
// kMaxHighlights matches of the text highlighted, "не найдено" when there is none. Letters are read
// as the search in every text reads them (case ignored in every script, ё as е), through the core.
// While the bar is open, the view keeps the strip under it free, so a match is never hidden behind
// the bar. With "Во всех играх" checked, Enter asks for the phrase in every listed game's text
// instead (EverywhereRequested); F3 still finds within the text. The bar floats over the view's
// bottom right corner and follows it when the view moves. It starts closed, at the size its form
// gives it, and narrows to a view narrower than that, its status giving up its room first.
// While a filtered view is shown in the text's place (SetFiltering), the bar narrows it as the
// user types instead, F3 steps through what is kept, and the bar says how many are kept of how
// many ("%1 из %2", also the find field's accessible description); closing the bar keeps
// everything again. "Во всех играх" checked, typing leaves the view whole and Enter asks for the
// phrase in every game, as over a text.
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
    // The view to filter while SetFiltering holds; a page beside the text view. Called once.
    void AttachFiltered(FilteredView* view);
    // Whether the filtered view is shown instead of the text view: an open bar moves to it and
    // filters it by what it holds, or goes back to finding in the text.
    void SetFiltering(bool filtering);
    bool Filtering() const { return filtering_; }

    // Ctrl+F, Ctrl+Shift+F (with "Во всех играх"), F3 and Shift+F3 anywhere in `window`.
    void AddShortcuts(QWidget* window);

    bool IsOpen() const;
    // Opens the bar with "Во всех играх" checked or not.
    void Open(bool everywhere = false);
    void Close();
    // Both open the bar first when there is nothing to look for yet.
    void Next();
    void Previous();
    // Selects the first match of `term` in the text, from its top; while filtering, opens the
    // bar on `term` and filters by it.
    void FindFirst(const QString& term);
    void SetStatus(const QString& text);
    // While filtering with the bar open, filters what the view shows now (another file) by what
    // the bar holds.
    void Refilter();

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
    // What the bar floats over: the text view, or the filtered view while filtering.
    QWidget* Target() const;
    void Reserve(bool open);
    // Filters by the bar's text, or keeps everything while "Во всех играх" is checked; says how
    // many are kept.
    void ApplyFilter();

    QLineEdit* edit_;
    QCheckBox* everywhere_;
    QLabel* status_;
    TextView* view_ = nullptr;
    int designedWidth_ = 0;  // the form's, taken when the bar is attached
    FilteredView* filtered_ = nullptr;
    bool filtering_ = false;
    QString highlighted_;
};

}  // namespace varmelik

using varmelik::FindBar;
