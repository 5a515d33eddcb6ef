#pragma once

#include <QList>
#include <QPainter>
#include <QString>
#include <QTextBlock>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class QTextTable;

namespace varmelik {

// What stands above the text on the first page.
struct PrintHeading {
    QString title;     // the game's name
    QString subtitle;  // its section
};

// A part of what is printed that stays on one page when it fits: one line of a text, wrapped into
// as many lines as the page's width needs, or one row of a table. Laid out at the page's width in
// the device's pixels; one taller than a page is cut between its lines, never through one.
class PrintPiece {
public:
    PrintPiece() = default;
    virtual ~PrintPiece() = default;
    PrintPiece(const PrintPiece&) = delete;
    PrintPiece& operator=(const PrintPiece&) = delete;

    virtual qreal Height() const = 0;
    // Where the piece may be cut, down from its top: the bottom of each of its lines, in order,
    // the last one its height.
    virtual QList<qreal> Cuts() const = 0;
    // Draws what lies between `from` and `to` (0, its height or two of its cuts), with `from` at
    // `top` on the page.
    virtual void Draw(QPainter& painter, qreal top, qreal from, qreal to) const = 0;
};

// Lays out a heading and a document on the pages of a paged device (a printer, a PDF file, a print
// preview) as the reader shows them: the heading centred on the first page, the name in bold, then
// each of the document's lines in its font and alignment, wrapped at the page's width. A line that
// fits on a page is never split: one that does not fit on the rest of a page starts the next, and
// one longer than a page starts a page and is cut between its wrapped lines.
// The pages are laid out and painted a few lines at a time (PrintSome), so that whoever prints can
// keep the window answering and let the user cancel; a megabyte of text is never held laid out.
// Each block of the document is one piece (PrintPiece), and so is each row of a table (the cheat
// list's, CheatTableWriter): its cells side by side, never split when it fits on a page, cut
// only where no cell has a line when it does not, a rule under it. A table whose format has a
// heading row (QTextTableFormat::headerRowCount) has its first row at its top on every page it
// reaches, never alone at a page's end. A column of a fixed width (in the screen's pixels) takes
// it within 3/10 and half of the page, one of a percentage its share, and the others what is
// left; a block's left margin indents it in its cell. The empty blocks a document keeps before
// and after a table print nothing.
class EntryPrinter final {
public:
    // `document` must stay unchanged while the printer lives.
    EntryPrinter(PrintHeading heading, const QTextDocument& document);
    ~EntryPrinter();
    EntryPrinter(const EntryPrinter&) = delete;
    EntryPrinter& operator=(const EntryPrinter&) = delete;

    // Only pages `first` to `last` (from 1) are painted, the others laid out alone; by default
    // all of them. Set before Begin.
    void SetPageRange(int first, int last);

    // Starts on `device`, which must stay until End: false when it cannot be painted on (no
    // printer, a file that cannot be written).
    bool Begin(QPagedPaintDevice& device);
    // Lays out and paints the next lines, for some milliseconds; false once all are done.
    bool PrintSome();
    // Finishes the last page; false when the device failed. Also after a print cancelled (the
    // device aborted first).
    bool End();

    // How far it has gone: blocks of the document done, of all.
    int Done() const { return done_; }
    int Total() const;
    // Pages laid out so far.
    int Pages() const { return page_; }

private:
    // The table `block` is in, if any.
    const QTextTable* TableAt(const QTextBlock& block) const;
    // The block's lines, from `left` across the page, `width` wide.
    std::unique_ptr<PrintPiece> PieceOf(const QTextBlock& block, qreal left, qreal width) const;
    // Row `row` of the table being printed (StartTable), as one piece; `after` is set to the block
    // after it and `blocks` to how many it holds.
    std::unique_ptr<PrintPiece> RowOf(const QTextTable& table, int row, QTextBlock& after,
                                      int& blocks) const;
    void StartTable(const QTextTable& table);
    void EndTable();
    // Places a row of a table, its heading before the first.
    void PlaceRow(const PrintPiece& row);
    void Place(const PrintPiece& piece);
    void NextPage();
    bool Painting() const;

    PrintHeading heading_;
    const QTextDocument& document_;
    QPagedPaintDevice* device_ = nullptr;
    QPainter painter_;
    QTextBlock next_;
    int done_ = 0;
    int page_ = 0;
    int firstPage_ = 1;
    int lastPage_ = 0;      // 0: to the end
    bool painted_ = false;  // some page painted: the next one painted needs a new sheet
    qreal pageWidth_ = 0;
    qreal pageHeight_ = 0;
    qreal y_ = 0;                               // where the next piece goes on the page
    bool fresh_ = true;                         // nothing on the page yet but a table's heading
    const QTextTable* table_ = nullptr;         // the table being printed
    QList<qreal> columns_;                      // its columns' left edges, and the right one's end
    std::unique_ptr<PrintPiece> tableHeading_;  // its heading row, if any
    bool headingPlaced_ = false;                // above its first row
};

}  // namespace varmelik
