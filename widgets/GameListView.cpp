/*
 * Keeps a flat list of names in shared blocks, each block with its section, and draws them with a
 * star and the section after the name. The delegate asks the model for each row's favourite and
 * section roles, then paints them in colours measured from a sample row the style itself draws,
 * because a style need not follow the palette. Sections appear only once two different ones have
 * been appended, and that one flag decides the suffix, the tooltips and the accessible
 * descriptions alike. The view adds the message for an empty list and tooltips for names too wide
 * to fit.
 */
#include "GameListView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "text_encoding.h"

namespace varmelik {

void GameListModel::Clear() {
    beginResetModel();
    // The blocks go too: a long list must not stay in memory behind a short one.
    blocks_ = std::vector<SharedGameNames>();
    sections_ = std::vector<std::string>();
    ends_ = std::vector<size_t>();
    // Without this, a following list with a single section would still show it.
    showsSections_ = false;
    endResetModel();
}

void GameListModel::Append(SharedGameNames names, std::string section) {
    // An empty block would announce a row range that ends before it starts, and would repeat the
    // previous end in ends_.
    if (!names || names->Size() == 0) {
        return;
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(names->Size()) - 1);
    // ends_ holds running totals: blocks of 3 and 4 names give {3, 7}, the second block holding
    // rows 3..6. It is filled before `names` is moved from, and blocks_, sections_ and ends_ must
    // stay the same length, since one block number indexes them all.
    ends_.push_back(static_cast<size_t>(first) + names->Size());
    blocks_.push_back(std::move(names));
    sections_.push_back(std::move(section));
    const bool showedSections = showsSections_;
    // Comparing with the first section is enough, as the flag stays set once any section has
    // differed. A, A leaves it off; A, A, B turns it on until Clear.
    showsSections_ = showsSections_ || sections_.back() != sections_.front();
    endInsertRows();
    // Rows already shown gain their section too.
    if (showsSections_ && !showedSections && first > 0) {
        // No roles are named, which tells views that everything about these rows may have changed.
        emit dataChanged(index(0), index(first - 1));
    }
}

// `row` must be below rowCount(); it is not checked here. With ends_ {3, 7}, row 4 is name 1 of
// block 1.
std::string_view GameListModel::Name(size_t row) const {
    const auto [block, inBlock] = LocateRow(ends_, row);
    return blocks_[block]->Name(inBlock);
}

// The result points into a string held by sections_, so it must not be kept across an Append,
// which can move the strings, or a Clear. `row` has the same limit as in Name.
std::string_view GameListModel::Section(size_t row) const {
    return sections_[LocateRow(ends_, row).first];
}

// Favourites are asked for through isFavourite_ and not stored, so the model cannot notice a
// change itself: whoever changes them has to call this for the stars to be redrawn.
void GameListModel::FavouritesChanged() {
    if (rowCount() > 0) {
        emit dataChanged(index(0), index(rowCount() - 1), {kFavouriteRole});
    }
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows of a flat list have no children. Otherwise the last
    // running total is the number of rows.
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
        case kFavouriteRole:
            // Without a callback no game is a favourite. The callback gets the section and name as
            // stored, not in the form DisplayName makes for the screen.
            return isFavourite_ && isFavourite_(Section(row), Name(row));
        case Qt::AccessibleDescriptionRole: {
            // What it says of the section, and that the game is a favourite.
            const QString sectionAndName = data(index, Qt::ToolTipRole).toString();
            if (!data(index, kFavouriteRole).toBool()) {
                return sectionAndName.isEmpty() ? QVariant() : sectionAndName;
            }
            return sectionAndName.isEmpty()
                       ? tr("в избранном")
                       : sectionAndName + QStringLiteral(", ") + tr("в избранном");
        }
        case kSectionRole:
        case Qt::ToolTipRole: {
            // An empty answer here is what makes the delegate leave out the section and the view
            // fall back to a tooltip of the name alone.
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

namespace {

// Relative luminance of an sRGB colour, 0 for black and 1 for white. Channels are made linear
// first, because their stored values are not proportional to light.
double Luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045F ? channel / 12.92
                                   : std::pow((static_cast<double>(channel) + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Weight 1 gives `a`, 0 gives `b`. Black over white at 0.55 is 0.45 * 255 = 114.75, rounded to
// 115. Alpha is dropped: the result is opaque.
QColor Mix(const QColor& a, const QColor& b, double weightOfA) {
    const auto channel = [weightOfA](int x, int y) {
        return static_cast<int>(std::lround(weightOfA * x + (1 - weightOfA) * y));
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

}  // namespace

// The order of the colours does not matter. Equal ones give 1, black and white 1.05 / 0.05 = 21,
// and the added 0.05 keeps the divisor above zero.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double x = Luminance(a);
    const double y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Finds the colours a style really uses by letting it draw a row into an image and counting the
// pixels. The state and palette come from `option`; its size, text, font and decorations are
// replaced, so the result does not depend on which row was asked about.
RowInk InkOfRow(const QStyleOptionViewItem& option, const QWidget* widget) {
    // A row of large bold capitals: their stems are solid pixels of the text colour whatever the
    // anti-aliasing, and most of the row is background.
    QStyleOptionViewItem row = option;
    row.rect = QRect(0, 0, 96, 40);
    row.text = QStringLiteral("HHH");
    row.font.setPixelSize(24);
    row.font.setBold(true);
    row.fontMetrics = QFontMetrics(row.font);
    row.features = QStyleOptionViewItem::HasDisplay;
    row.icon = QIcon();
    row.state &= ~QStyle::State_HasFocus;  // no focus frame among the pixels
    row.backgroundBrush = QBrush();
    // This format stores each pixel as one opaque 32-bit QRgb, which lets the scan lines below be
    // read as QRgb arrays and the values serve as hash keys.
    QImage image(row.rect.size(), QImage::Format_RGB32);
    // The view's viewport paints its base before the rows.
    image.fill(option.palette.color(QPalette::Base));
    {
        QPainter painter(&image);
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, &painter, widget);
    }
    // The background is the colour most pixels have; the text the one farthest from it.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++counts[line[x]];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    RowInk ink{QColor(background), QColor(background)};
    // 1 is the contrast of a colour with itself. If the style draws no distinguishable text,
    // nothing beats it and the text colour stays equal to the background.
    double farthest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double contrast = ContrastRatio(QColor(it.key()), ink.background);
        if (contrast > farthest) {
            farthest = contrast;
            ink.text = QColor(it.key());
        }
    }
    return ink;
}

QColor QuieterInk(const RowInk& ink, double readable) {
    // Anti-aliasing dims a thin stroke: a pen at 4.5:1 keeps its glyphs at 3:1.
    QColor text = ink.text;
    // A style that draws a selection of its own under a palette it was not made for (the Windows
    // theme's pale blue under white high-contrast text) draws even the name unreadable there: the
    // section takes black or white instead, whichever reads better.
    for (const QColor plain : {QColor(Qt::black), QColor(Qt::white)}) {
        // `text` may already be black when white is tried, so white replaces it only if black is
        // still too weak and white does better.
        if (ContrastRatio(text, ink.background) < readable &&
            ContrastRatio(plain, ink.background) > ContrastRatio(text, ink.background)) {
            text = plain;
        }
    }
    // Tries the faintest mix first and returns the first one readable enough. Black on white at
    // weight 0.55 is grey 115, about 4.7:1, which passes a limit of 4.5 at once. If no mix passes,
    // the unmixed colour is returned.
    for (double weight = 0.55; weight < 1; weight += 0.05) {
        const QColor mixed = Mix(text, ink.background, weight);
        if (ContrastRatio(mixed, ink.background) >= readable) {
            return mixed;
        }
    }
    return text;
}

void SectionSuffixDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The base class draws the background and the name first; the suffix goes on top, into the
    // space the name leaves.
    QStyledItemDelegate::paint(painter, option, index);
    const bool favourite = index.data(GameListModel::kFavouriteRole).toBool();
    const QString section = index.data(GameListModel::kSectionRole).toString();
    if (section.isEmpty() && !favourite) {
        return;
    }
    QStyleOptionViewItem item = option;
    // The option passed in does not hold this row's text yet; initStyleOption takes the text and
    // font from the model, and the width of the name is measured with them.
    initStyleOption(&item, index);
    const int gap = item.fontMetrics.horizontalAdvance(u' ') * 2;
    const int nameWidth = item.fontMetrics.horizontalAdvance(item.text);
    // With a name 100 wide and spaces of 4, `gap` is 8 and the room starts at 107. A star is drawn
    // there; the section starts 4 further on, at 111, or at 121 after a star 10 wide. A name that
    // fills the row leaves no room and no suffix.
    QRect room = item.rect.adjusted(nameWidth + gap / 2 + 3, 0, -2, 0);
    if (room.width() <= 0) {
        return;
    }
    const QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
    // Only what changes the colours goes into the key.
    const QStyle::State inkState = item.state & (QStyle::State_Selected | QStyle::State_Active |
                                                 QStyle::State_Enabled | QStyle::State_MouseOver);
    const QString key = style->name() + u' ' + QString::number(item.palette.cacheKey()) + u' ' +
                        QString::number(item.palette.currentColorGroup()) + u' ' +
                        QString::number(static_cast<int>(inkState));
    // Measuring draws and counts a 96 by 40 image, 3840 pixels, too much for each row on each
    // repaint. Rows that agree in style, palette and state share one result, and a changed palette
    // brings a new cache key and so a new measurement.
    auto ink = inks_.constFind(key);
    if (ink == inks_.cend()) {
        ink = inks_.insert(key, InkOfRow(item, item.widget));
    }
    // The view paints its other rows with the same painter, so the font and pen set here must not
    // leak out.
    painter->save();
    painter->setFont(item.font);
    if (favourite) {
        const QString star = QStringLiteral("★");
        painter->setPen(ink->text);
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, star);
        room.setLeft(room.left() + item.fontMetrics.horizontalAdvance(star));
    }
    room.setLeft(room.left() + gap / 2);
    // The star may have used up the room. What remains may still be too short for the section,
    // which is then cut with an ellipsis.
    if (!section.isEmpty() && room.width() > 0) {
        painter->setPen(QuieterInk(*ink));
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          item.fontMetrics.elidedText(section, Qt::ElideRight, room.width()));
    }
    painter->restore();
}

GameListView::GameListView(QWidget* parent) : QListView(parent) {
    // setItemDelegate does not take ownership; as the delegate's parent, the view deletes it.
    setItemDelegate(new SectionSuffixDelegate(this));
}

int GameListView::SelectedRow() const {
    // Until a model is set there is no selection model, and the answer is -1, as with no
    // selection.
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void GameListView::ShowEmptyMessage(bool show) {
    showEmptyMessage_ = show;
    // The message is only painted, so a screen reader learns of it through the description.
    setAccessibleDescription(show ? emptyMessage_ : QString());
    viewport()->update();
}

void GameListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // The flag alone is not enough: rows may have arrived since it was set, and the message must
    // not be drawn over them.
    if (showEmptyMessage_ && model() != nullptr && model()->rowCount() == 0) {
        QPainter painter(viewport());
        // Quieter than a row's text, yet readable: the disabled grey of some styles is not.
        painter.setPen(
            QuieterInk({palette().color(QPalette::Text), palette().color(QPalette::Base)}));
        painter.drawText(viewport()->rect().adjusted(8, 16, -8, 0),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyMessage_);
    }
}

void GameListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // On focus, Qt's item view may make a row current although none is selected. Clearing it keeps
    // an unselected list without a current row.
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
    // An index off the rows is invalid and gives empty data, so the last branch hides the tip.
    const QModelIndex index = indexAt(help->pos());
    // "Section / Name" while sections are shown; otherwise the name, when it does not fit.
    const QString sectionAndName = index.data(Qt::ToolTipRole).toString();
    if (!sectionAndName.isEmpty()) {
        // Passing the row's rectangle makes the tip go away once the pointer leaves that row.
        QToolTip::showText(help->globalPos(), sectionAndName, viewport(), visualRect(index));
    } else if (index.isValid() && sizeHintForIndex(index).width() > viewport()->width()) {
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(),
                           visualRect(index));
    } else {
        QToolTip::hideText();
    }
    // The event counts as handled, so the base class does not go on to show a tooltip of its own.
    return true;
}

}  // namespace varmelik
