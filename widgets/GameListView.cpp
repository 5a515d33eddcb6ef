#include "GameListView.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QToolTip>

#include "text_encoding.h"

namespace varmelik {

void GameListModel::Clear() {
    beginResetModel();
    // The blocks go too: a long list must not stay in memory behind a short one.
    blocks_ = std::vector<SharedGameNames>();
    ends_ = std::vector<size_t>();
    endResetModel();
}

void GameListModel::Append(SharedGameNames names) {
    if (!names || names->Size() == 0) {
        return;
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(names->Size()) - 1);
    ends_.push_back(static_cast<size_t>(first) + names->Size());
    blocks_.push_back(std::move(names));
    endInsertRows();
}

std::string_view GameListModel::Name(size_t row) const {
    const auto [block, inBlock] = LocateRow(ends_, row);
    return blocks_[block]->Name(inBlock);
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || ends_.empty() ? 0 : static_cast<int>(ends_.back());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    return QString::fromStdU16String(DisplayName(Name(static_cast<size_t>(index.row()))));
}

int GameListView::SelectedRow() const {
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void GameListView::ShowEmptyMessage(bool show) {
    showEmptyMessage_ = show;
    setAccessibleDescription(show ? emptyMessage_ : QString());
    viewport()->update();
}

void GameListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (showEmptyMessage_ && model() != nullptr && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(8, 16, -8, 0),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyMessage_);
    }
}

void GameListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (selectionModel() && !selectionModel()->hasSelection()) {
        selectionModel()->clearCurrentIndex();
    }
}

}  // namespace varmelik

namespace varmelik {

bool GameListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QListView::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && sizeHintForIndex(index).width() > viewport()->width()) {
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(),
                           visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace varmelik
