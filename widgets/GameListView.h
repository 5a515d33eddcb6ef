#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game_names.h"

namespace varmelik {

// The game list's rows: blocks of the catalogue's names, shared with its path table rather than
// copied; text for display is made only for rows on screen, so a list of a hundred thousand games
// costs no more than a few pointers. While rows of more than one section are listed, each row
// also says its section: kSectionRole for the delegate that shows it after the name, and
// "Section / Name" as its tooltip and accessible description; its text stays the name alone.
class GameListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GameListModel)
public:
    static constexpr int kSectionRole = Qt::UserRole + 1;
    // True for a favourite's row: the delegate marks it with a star.
    static constexpr int kFavouriteRole = Qt::UserRole + 2;
    // Whether the game `name` of the section folder `section` (bytes) is a favourite.
    using IsFavourite = std::function<bool(std::string_view section, std::string_view name)>;

    using QAbstractListModel::QAbstractListModel;

    void Clear();
    // Rows for `names`, all of the section folder `section` (bytes).
    void Append(SharedGameNames names, std::string section = {});
    // True while the rows come from more than one section.
    bool ShowsSections() const { return showsSections_; }
    // The bytes of row `row`'s name and of its section folder.
    std::string_view Name(size_t row) const;
    std::string_view Section(size_t row) const;
    // How rows learn whether they are favourites; call FavouritesChanged when the answer changes.
    void SetIsFavourite(IsFavourite isFavourite) { isFavourite_ = std::move(isFavourite); }
    void FavouritesChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<SharedGameNames> blocks_;
    std::vector<std::string> sections_;  // of each block
    std::vector<size_t> ends_;  // block b holds rows [ends_[b - 1], ends_[b]), from 0 for block 0
    bool showsSections_ = false;
    IsFavourite isFavourite_;
};

// The colours a style really draws a row of an item view in. Styles differ: Fusion draws a
// selected row's text in the palette's highlighted-text colour on the highlight, the Windows theme
// in the plain text colour on a pale highlight of its own, high contrast in the system's pair. So
// they are read off a row the style draws, not guessed from the palette.
struct RowInk {
    QColor text;
    QColor background;
};
RowInk InkOfRow(const QStyleOptionViewItem& option, const QWidget* widget);

// The contrast ratio of two colours as the web's accessibility guidelines define it: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// A quieter form of `ink.text` for secondary words: towards the background, but never below a
// contrast that keeps thin anti-aliased glyphs readable (`readable`, of the pen); black or white
// where the style's own text colour does not read on its background.
QColor QuieterInk(const RowInk& ink, double readable = 4.5);

// Draws a star after a favourite's name (GameListModel::kFavouriteRole) in the colour the style
// draws the name in, then the row's section (GameListModel::kSectionRole), when it has one, in a
// quieter colour of it, readable on every row state.
class SectionSuffixDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionSuffixDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // Reading a style's colours draws a row off screen: done once per style, palette and state.
    mutable QHash<QString, RowInk> inks_;
};

// A list box that selects nothing by itself: taking the focus leaves no current row, so the
// first arrow key selects the first game, as in any single-selection list box.
class GameListView final : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GameListView)
public:
    explicit GameListView(QWidget* parent = nullptr);

    // The selected row, or -1.
    int SelectedRow() const;

    // A word shown in the list's place while `show` holds and the list is empty.
    void SetEmptyMessage(const QString& message) { emptyMessage_ = message; }
    void ShowEmptyMessage(bool show);

protected:
    void focusInEvent(QFocusEvent* event) override;
    // A row whose name does not fit shows the whole name as its tooltip.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString emptyMessage_;
    bool showEmptyMessage_ = false;
};

}  // namespace varmelik

using varmelik::GameListView;
