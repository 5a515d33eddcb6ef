#include "EntryPrinter.h"

#include <QElapsedTimer>
#include <QPagedPaintDevice>
#include <QPen>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <utility>
#include <vector>

namespace varmelik {
namespace {

// How long a step of PrintSome lays out before the window has its turn again.
constexpr qint64 kStepMs = 30;
// The heading's name is this much larger than the text.
constexpr qreal kTitleScale = 1.5;
// Cuts and heights are sums of line heights in device pixels: equal within this.
constexpr qreal kSlack = 0.01;
// The screen's pixels, in which a text option's tab stops are given.
constexpr qreal kScreenDpi = 96;
// A table's cells, in points: the room above and below their words and either side of them, the
// rules under a row and under the heading row.
constexpr qreal kCellPaddingPt = 2;
constexpr qreal kCellGapPt = 3;
constexpr qreal kRulePt = 0.5;
constexpr qreal kHeadingRulePt = 1;
// How much of the page a column of a fixed width takes, at least and at most.
constexpr qreal kFixedColumnLeast = 0.3;
constexpr qreal kFixedColumnMost = 0.5;

// A line of text, wrapped at the width given: the page's, or a cell's.
class TextPiece final : public PrintPiece {
public:
    // `left`: where its lines start across the page.
    TextPiece(const QString& text, const QFont& font, const QTextOption& option,
              const QList<QTextLayout::FormatRange>& formats, qreal width, QPaintDevice* device,
              qreal left = 0)
        : layout_(text, font, device), left_(left) {
        layout_.setTextOption(option);
        layout_.setFormats(formats);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }

    qreal Height() const override { return height_; }

    QList<qreal> Cuts() const override {
        QList<qreal> cuts;
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            cuts << line.y() + line.height();
        }
        return cuts;
    }

    void Draw(QPainter& painter, qreal top, qreal from, qreal to) const override {
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            if (line.y() + kSlack >= from && line.y() + line.height() <= to + kSlack) {
                line.draw(&painter, QPointF(left_, top - from));
            }
        }
    }

private:
    QTextLayout layout_;
    qreal left_;
    qreal height_ = 0;
};

// A row of a table: its cells side by side, each cell's blocks one under another, `padding` above
// and below them and a rule under it. It may be cut only where no cell has a line.
class RowPiece final : public PrintPiece {
public:
    using Cell = std::vector<std::unique_ptr<PrintPiece>>;

    RowPiece(std::vector<Cell> cells, qreal padding, qreal width, QPen rule)
        : width_(width), rule_(std::move(rule)) {
        qreal tallest = 0;
        for (Cell& cell : cells) {
            qreal top = padding;
            for (std::unique_ptr<PrintPiece>& block : cell) {
                const qreal height = block->Height();
                blocks_.push_back({std::move(block), top});
                top += height;
            }
            tallest = std::max(tallest, top);
        }
        height_ = tallest + padding + rule_.widthF();
    }

    qreal Height() const override { return height_; }

    QList<qreal> Cuts() const override {
        // Each line's top and bottom in the row; a line's bottom is a cut unless another
        // cell's line runs across it.
        std::vector<std::pair<qreal, qreal>> lines;
        for (const auto& [block, top] : blocks_) {
            qreal from = top;
            for (const qreal cut : block->Cuts()) {
                lines.emplace_back(from, top + cut);
                from = top + cut;
            }
        }
        std::sort(lines.begin(), lines.end());
        std::vector<qreal> bottoms;
        bottoms.reserve(lines.size());
        for (const auto& line : lines) {
            bottoms.push_back(line.second);
        }
        std::sort(bottoms.begin(), bottoms.end());
        QList<qreal> cuts;
        auto line = lines.cbegin();
        qreal reach = 0;  // the lowest bottom of the lines that start above the cut
        for (const qreal bottom : bottoms) {
            for (; line != lines.cend() && line->first < bottom - kSlack; ++line) {
                reach = std::max(reach, line->second);
            }
            if (reach <= bottom + kSlack &&
                (cuts.isEmpty() || bottom > cuts.constLast() + kSlack)) {
                cuts << bottom;
            }
        }
        // The padding and the rule go with the last lines.
        if (!cuts.isEmpty()) {
            cuts.removeLast();
        }
        cuts << height_;
        return cuts;
    }

    void Draw(QPainter& painter, qreal top, qreal from, qreal to) const override {
        for (const auto& [block, at] : blocks_) {
            block->Draw(painter, top, from - at, to - at);
        }
        if (to + kSlack >= height_) {
            painter.save();
            painter.setPen(rule_);
            const qreal y = top + height_ - from - rule_.widthF() / 2;
            painter.drawLine(QPointF(0, y), QPointF(width_, y));
            painter.restore();
        }
    }

private:
    struct Placed {
        std::unique_ptr<PrintPiece> block;
        qreal top;
    };
    std::vector<Placed> blocks_;
    qreal width_;
    QPen rule_;
    qreal height_ = 0;
};

QTextOption OptionFor(const QTextDocument& document, const QTextBlock& block,
                      const QPaintDevice& device) {
    QTextOption option = document.defaultTextOption();
    if (block.blockFormat().hasProperty(QTextFormat::BlockAlignment)) {
        option.setAlignment(block.blockFormat().alignment());
    }
    // Tab stops are the screen's pixels; on paper they keep their width.
    option.setTabStopDistance(option.tabStopDistance() * device.logicalDpiX() / kScreenDpi);
    return option;
}

}  // namespace

EntryPrinter::EntryPrinter(PrintHeading heading, const QTextDocument& document)
    : heading_(std::move(heading)), document_(document), next_(document.firstBlock()) {}

EntryPrinter::~EntryPrinter() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void EntryPrinter::SetPageRange(int first, int last) {
    firstPage_ = std::max(first, 1);
    lastPage_ = last;
}

int EntryPrinter::Total() const {
    return document_.blockCount();
}

bool EntryPrinter::Begin(QPagedPaintDevice& device) {
    if (!painter_.begin(&device)) {
        return false;
    }
    device_ = &device;
    page_ = 1;
    fresh_ = true;
    painted_ = Painting();
    // The device's own pixels, from the top left corner of the area inside the margins.
    pageWidth_ = device.width();
    pageHeight_ = device.height();
    painter_.setPen(Qt::black);

    const QFont font = document_.defaultFont();
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(font.pointSizeF() * kTitleScale);
    for (const auto& [text, lineFont] :
         {std::pair{heading_.title, titleFont}, std::pair{heading_.subtitle, font}}) {
        if (!text.isEmpty()) {
            Place(TextPiece(text, lineFont, centred, {}, pageWidth_, device_));
        }
    }
    // A blank line between the heading and the text.
    Place(TextPiece(QString(), font, centred, {}, pageWidth_, device_));
    return true;
}

const QTextTable* EntryPrinter::TableAt(const QTextBlock& block) const {
    return block.isValid() ? qobject_cast<const QTextTable*>(document_.frameAt(block.position()))
                           : nullptr;
}

std::unique_ptr<PrintPiece> EntryPrinter::PieceOf(const QTextBlock& block, qreal left,
                                                  qreal width) const {
    QFont font = block.charFormat().font().resolve(document_.defaultFont());
    return std::make_unique<TextPiece>(block.text(), font, OptionFor(document_, block, *device_),
                                       block.textFormats(), width, device_, left);
}

std::unique_ptr<PrintPiece> EntryPrinter::RowOf(const QTextTable& table, int row, QTextBlock& after,
                                                int& blocks) const {
    const qreal point = device_->logicalDpiY() / 72.0;
    const qreal gap = kCellGapPt * device_->logicalDpiX() / 72.0;
    const qreal screen = device_->logicalDpiX() / kScreenDpi;
    std::vector<RowPiece::Cell> cells;
    blocks = 0;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() != row || cell.column() != column) {
            continue;  // spanned by a cell before it
        }
        const qreal left = columns_.value(column) + gap;
        const qreal right =
            columns_.value(std::min(column + cell.columnSpan(), table.columns())) - gap;
        RowPiece::Cell& blocksOfCell = cells.emplace_back();
        const QTextBlock last = cell.lastCursorPosition().block();
        for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid();
             block = block.next()) {
            // A block's left margin indents it: the screen's pixels, as on screen.
            const qreal margin = block.blockFormat().leftMargin() * screen;
            blocksOfCell.push_back(
                PieceOf(block, left + margin, std::max(right - left - margin, gap)));
            ++blocks;
            if (block == last) {
                break;
            }
        }
        after = last.next();
    }
    const bool heading = row < table.format().headerRowCount();
    QPen rule(heading ? QColor(Qt::black) : QColor(0x99, 0x99, 0x99),
              (heading ? kHeadingRulePt : kRulePt) * point);
    rule.setCapStyle(Qt::FlatCap);
    return std::make_unique<RowPiece>(std::move(cells), kCellPaddingPt * point, pageWidth_,
                                      std::move(rule));
}

void EntryPrinter::StartTable(const QTextTable& table) {
    table_ = &table;
    headingPlaced_ = false;
    // Fixed and percentage widths first; the other columns share what is left.
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    QList<qreal> widths(table.columns(), -1);
    qreal taken = 0;
    int shared = 0;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::PercentageLength) {
            widths[column] = pageWidth_ * length.rawValue() / 100;
        } else if (length.type() == QTextLength::FixedLength) {
            const qreal words = length.rawValue() * device_->logicalDpiX() / kScreenDpi +
                                2 * kCellGapPt * device_->logicalDpiX() / 72.0;
            widths[column] =
                std::clamp(words, pageWidth_ * kFixedColumnLeast, pageWidth_ * kFixedColumnMost);
        } else {
            ++shared;
            continue;
        }
        taken += widths[column];
    }
    columns_ = {0};
    for (const qreal width : widths) {
        columns_ << columns_.constLast() +
                        (width >= 0 ? width : std::max(pageWidth_ - taken, 0.0) / shared);
    }
}

void EntryPrinter::EndTable() {
    if (tableHeading_ && !headingPlaced_) {
        Place(*tableHeading_);  // a table without a row still says what it would hold
    }
    table_ = nullptr;
    tableHeading_.reset();
    headingPlaced_ = false;
}

void EntryPrinter::PlaceRow(const PrintPiece& row) {
    if (tableHeading_ && !headingPlaced_) {
        headingPlaced_ = true;
        // The heading goes with the first row: where both do not fit, on the next page.
        if (!fresh_ && y_ + tableHeading_->Height() + row.Height() > pageHeight_ + kSlack) {
            NextPage();
        } else {
            const bool fresh = fresh_;
            Place(*tableHeading_);
            fresh_ = fresh;
        }
    }
    Place(row);
}

bool EntryPrinter::PrintSome() {
    QElapsedTimer step;
    step.start();
    while (next_.isValid() && step.elapsed() < kStepMs) {
        if (lastPage_ > 0 && page_ > lastPage_) {
            next_ = QTextBlock();  // the pages asked for are done
            done_ = Total();
            break;
        }
        const QTextTable* table = TableAt(next_);
        if (table != table_) {
            EndTable();
            if (table != nullptr) {
                StartTable(*table);
            }
        }
        QTextBlock after = next_.next();
        int blocks = 1;
        if (table != nullptr) {
            const int row = table->cellAt(next_.position()).row();
            std::unique_ptr<PrintPiece> piece = RowOf(*table, row, after, blocks);
            if (row == 0 && table->format().headerRowCount() > 0) {
                tableHeading_ = std::move(piece);
            } else {
                PlaceRow(*piece);
            }
        } else if (!next_.text().isEmpty() ||
                   (TableAt(next_.next()) == nullptr && TableAt(next_.previous()) == nullptr)) {
            // Not the empty block a document keeps before and after a table.
            Place(*PieceOf(next_, 0, pageWidth_));
        }
        next_ = after;
        done_ += blocks;
    }
    if (!next_.isValid()) {
        EndTable();
    }
    return next_.isValid();
}

bool EntryPrinter::End() {
    return !painter_.isActive() || painter_.end();
}

bool EntryPrinter::Painting() const {
    return page_ >= firstPage_ && (lastPage_ == 0 || page_ <= lastPage_);
}

void EntryPrinter::NextPage() {
    ++page_;
    y_ = 0;
    fresh_ = true;
    if (Painting()) {
        if (painted_) {
            device_->newPage();
        }
        painted_ = true;
    }
    // Amid a table its heading row comes first.
    if (tableHeading_ && headingPlaced_) {
        if (Painting()) {
            tableHeading_->Draw(painter_, 0, 0, tableHeading_->Height());
        }
        y_ = tableHeading_->Height();
    }
}

void EntryPrinter::Place(const PrintPiece& piece) {
    const qreal height = piece.Height();
    if (!fresh_ && y_ + height > pageHeight_ + kSlack) {
        NextPage();
    }
    fresh_ = false;
    if (y_ + height <= pageHeight_ + kSlack) {
        if (Painting()) {
            piece.Draw(painter_, y_, 0, height);
        }
        y_ += height;
        return;
    }
    // Longer than a page: each page takes as many of its lines as it holds.
    const QList<qreal> cuts = piece.Cuts();
    auto cut = cuts.cbegin();
    qreal from = 0;
    while (cut != cuts.cend()) {
        qreal to = *cut++;  // a line taller than a page goes alone, cut by the page's edge
        while (cut != cuts.cend() && y_ + *cut - from <= pageHeight_ + kSlack) {
            to = *cut++;
        }
        if (Painting()) {
            piece.Draw(painter_, y_, from, to);
        }
        y_ += to - from;
        from = to;
        fresh_ = false;
        if (cut != cuts.cend()) {
            NextPage();
        }
    }
}

}  // namespace varmelik
