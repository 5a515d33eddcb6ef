#include "EntryPrinter.h"

#include <QElapsedTimer>
#include <QPagedPaintDevice>
#include <QTextDocument>
#include <QTextLayout>

#include <utility>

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

// A line of text, wrapped at the page's width.
class TextPiece final : public PrintPiece {
public:
    TextPiece(const QString& text, const QFont& font, const QTextOption& option,
              const QList<QTextLayout::FormatRange>& formats, qreal width, QPaintDevice* device)
        : layout_(text, font, device) {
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
                line.draw(&painter, QPointF(0, top - from));
            }
        }
    }

private:
    QTextLayout layout_;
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

std::unique_ptr<PrintPiece> EntryPrinter::PieceOf(const QTextBlock& block) const {
    // The place for the table of cheats: a block in a cell of a QTextTable (QTextCursor(block)
    // .currentTable()) is to go into one piece for its whole row, its cells laid out side by side
    // at their columns' widths and drawn together, cut only where every cell may be cut. Until
    // that table exists, a cell's lines are printed one after another as lines of the text.
    QFont font = block.charFormat().font().resolve(document_.defaultFont());
    return std::make_unique<TextPiece>(block.text(), font, OptionFor(document_, block, *device_),
                                       block.textFormats(), pageWidth_, device_);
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
        Place(*PieceOf(next_));
        next_ = next_.next();
        ++done_;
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
    if (Painting()) {
        if (painted_) {
            device_->newPage();
        }
        painted_ = true;
    }
}

void EntryPrinter::Place(const PrintPiece& piece) {
    const qreal height = piece.Height();
    if (y_ > 0 && y_ + height > pageHeight_ + kSlack) {
        NextPage();
    }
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
        if (cut != cuts.cend()) {
            NextPage();
        }
    }
}

}  // namespace varmelik
