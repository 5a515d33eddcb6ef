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
    sections_ = std::vector<std::string>();
    ends_ = std::vector<size_t>();
    showsSections_ = false;
    endResetModel();
}

void GameListModel::Append(SharedGameNames names, std::string section) {
    if (!names || names->Size() == 0) {
        return;
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(names->Size()) - 1);
    ends_.push_back(static_cast<size_t>(first) + names->Size());
    blocks_.push_back(std::move(names));
    sections_.push_back(std::move(section));
    const bool showedSections = showsSections_;
    showsSections_ = showsSections_ || sections_.back() != sections_.front();
    endInsertRows();
    // Rows already shown gain their section too.
    if (showsSections_ && !showedSections && first > 0) {
        emit dataChanged(index(0), index(first - 1));
    }
}

std::string_view GameListModel::Name(size_t row) const {
    const auto [block, inBlock] = LocateRow(ends_, row);
    return blocks_[block]->Name(inBlock);
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || ends_.empty() ? 0 : static_cast<int>(ends_.back());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdU16String(DisplayName(Name(row)));
        case kSectionRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole: {
            if (!showsSections_) {
                return {};
            }
            const QString section =
                QString::fromStdU16String(DisplayName(sections_[LocateRow(ends_, row).first]));
            return role == kSectionRole ? section
                                        : section + QStringLiteral(" / ") +
                                              QString::fromStdU16String(DisplayName(Name(row)));
        }
        default:
            return {};
    }
}

void SectionSuffixDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QString section = index.data(GameListModel::kSectionRole).toString();
    if (section.isEmpty()) {
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const int gap = item.fontMetrics.horizontalAdvance(u' ') * 2;
    const int nameWidth = item.fontMetrics.horizontalAdvance(item.text);
    QRect room = item.rect.adjusted(nameWidth + gap + 3, 0, -2, 0);
    if (room.width() <= 0) {
        return;
    }
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    QColor colour = item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    colour.setAlphaF(0.55F);
    painter->save();
    painter->setPen(colour);
    painter->setFont(item.font);
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      item.fontMetrics.elidedText(section, Qt::ElideRight, room.width()));
    painter->restore();
}

GameListView::GameListView(QWidget* parent) : QListView(parent) {
    setItemDelegate(new SectionSuffixDelegate(this));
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
    // "Section / Name" while sections are shown; otherwise the name, when it does not fit.
    const QString sectionAndName = index.data(Qt::ToolTipRole).toString();
    if (!sectionAndName.isEmpty()) {
        QToolTip::showText(help->globalPos(), sectionAndName, viewport(), visualRect(index));
    } else if (index.isValid() && sizeHintForIndex(index).width() > viewport()->width()) {
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(),
                           visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace varmelik
