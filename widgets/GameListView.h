#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>

#include <string_view>
#include <vector>

#include "game_names.h"

namespace varmelik {

// The game list's rows: blocks of the catalogue's names, shared with its path table rather than
// copied; text for display is made only for rows on screen, so a list of a hundred thousand games
// costs no more than a few pointers.
class GameListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GameListModel)
public:
    using QAbstractListModel::QAbstractListModel;

    void Clear();
    void Append(SharedGameNames names);
    // The bytes of row `row`'s name.
    std::string_view Name(size_t row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<SharedGameNames> blocks_;
    std::vector<size_t> ends_;  // block b holds rows [ends_[b - 1], ends_[b]), from 0 for block 0
};

// A list box that selects nothing by itself: taking the focus leaves no current row, so the
// first arrow key selects the first game, as in any single-selection list box.
class GameListView final : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GameListView)
public:
    using QListView::QListView;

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
