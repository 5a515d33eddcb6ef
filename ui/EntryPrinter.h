#pragma once

#include <QList>
#include <QPainter>
#include <QString>
#include <QTextBlock>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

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
// Each block of the document is one piece (PrintPiece). A table in the document, as the table of
// cheats will give one (two columns, "Чит" and "Код"), is to be printed row by row, each row one
// piece that is never split: see PieceOf in EntryPrinter.cpp, the one place that is to change.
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
    // The block's piece.
    std::unique_ptr<PrintPiece> PieceOf(const QTextBlock& block) const;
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
    qreal y_ = 0;  // where the next piece goes on the page
};

}  // namespace varmelik
