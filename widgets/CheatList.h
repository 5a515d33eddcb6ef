#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QMenu>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FindBar.h"
#include "cheat_file.h"

class QLabel;
class QTextDocument;
class QTextTable;

namespace varmelik {

// A cheat file's cheats as rows of two columns, "Чит" and "Код": a cheat's name with its note,
// author and choices under it, and its code's lines as shown (CheatCodeText) or, for a memory
// cheat, what it does in words. Headings and groups are rows of their own that hold their
// cheats. Every text is decoded once, when the file is shown, into one buffer of UTF-8; the
// texts a cheat is found by (AppendFindText, and a memory cheat's words) are folded once into
// another (AppendFolded), so a filter is one plain search of bytes through it.
class CheatListModel final : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheatListModel)
public:
    enum class RowKind : unsigned char { Group, Heading, Cheat };
    // Column 0: the quieter lines under the name (a QString, empty for none).
    static constexpr int kNoteRole = Qt::UserRole + 1;
    // Both columns: the row's RowKind, as an int.
    static constexpr int kKindRole = Qt::UserRole + 2;
    // Column 1: true when the code has blanks to fill in (CodeHasBlanks).
    static constexpr int kBlanksRole = Qt::UserRole + 3;

    explicit CheatListModel(QObject* parent = nullptr);
    ~CheatListModel() override;

    // Shows `file`'s cheats, every one, for a section of `platform`.
    void Show(const CheatFile& file, CheatPlatform platform);
    void Clear();
    // Keeps the cheats whose texts hold `phrase`, as the search in every text reads letters
    // (FoldedPhrase), with the groups that hold them; a group whose name holds it keeps all its
    // cheats. An empty phrase keeps every row.
    void Filter(const QString& phrase);
    int ShownCheats() const { return shownCheats_; }
    // Rows shown, groups and headings with the cheats.
    int RowsShown() const { return static_cast<int>(children_.size()); }
    int TotalCheats() const { return totalCheats_; }
    // True when some row holds others: the view draws their branches.
    bool HasGroups() const { return hasGroups_; }
    // The most characters of any code line: how wide the code column need be.
    int WidestCodeLine() const { return widestCodeLine_; }

    RowKind Kind(const QModelIndex& index) const;
    QString Name(const QModelIndex& index) const;
    // The code's lines as shown, joined by LF.
    QString Code(const QModelIndex& index) const;
    // The cheats `rows` stand for, in the order shown: a group's or a heading's shown cheats
    // in place of it, each cheat once.
    QModelIndexList CheatsOf(const QModelIndexList& rows) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // What a memory cheat does, in words: its kind, address, value and width.
    static QString DescribeMemory(const MemoryCheat& memory);

private:
    struct Node;
    class Builder;

    int NodeOf(const QModelIndex& index) const;
    // The node shown in row `row` under the node of `slot` (nodes_.size() for the top level).
    int32_t ChildAt(size_t slot, int row) const;
    QString Text(uint32_t begin, uint32_t length) const;
    // Lays out the rows keep_ marks, as children of their parents in node order.
    void Arrange();

    std::vector<Node> nodes_;
    std::vector<uint32_t> slots_;    // each node's group's node, nodes_.size() for the top level
    std::string texts_;              // every row's name, note and code, decoded, one after another
    std::string folded_;             // every row's texts found by, folded, one node after another
    std::vector<uint32_t> foundAt_;  // where each node's are in folded_, and where they end
    std::vector<unsigned char> keep_;  // the nodes a filter keeps
    std::vector<int32_t> next_;        // Arrange's own
    // Shown: each node's children, from firstChild_ in children_ (the top level's last), and its
    // row under its parent.
    std::vector<int32_t> children_;
    std::vector<int32_t> firstChild_;
    std::vector<int32_t> childCount_;
    std::vector<int32_t> row_;
    int shownCheats_ = 0;
    int totalCheats_ = 0;
    int widestCodeLine_ = 0;
    bool hasGroups_ = false;
};

// The cheat list: a tree of two columns whose cells wrap and never elide, the code in the text
// view's fixed-pitch font. Rows are as tall as their texts, measured only as they come into view
// (scrolling goes by rows), so a file of 31,000 cheats shows at once. Ctrl+C copies the selected
// cheats' codes, the context menu also with their names; a tooltip at the row says the code
// went to the clipboard. The find bar filters it (FilteredView). Zoom follows the text view's
// level (SetZoomLevel); Ctrl with the wheel asks for it (ZoomRequested).
class CheatListView final : public QTreeView, public FilteredView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheatListView)
public:
    static constexpr int kCopiedTipMs = 2000;

    explicit CheatListView(QWidget* parent = nullptr);
    ~CheatListView() override;

    CheatListModel& Cheats() { return model_; }
    const CheatListModel& Cheats() const { return model_; }
    // Shows `file` from its first row, every group open.
    void Show(const CheatFile& file, CheatPlatform platform);
    void Clear();

    // Copies the selected cheats: one cheat's code alone unless `withNames`; several, each
    // named, a blank line between them. Says so at the current row.
    void CopySelected(bool withNames);

    // The code's font at zoom level 0 (the text view's).
    void SetCodeFont(const QFont& font);
    QFont CodeFont() const { return codeFont_; }
    // The fonts before any zoom.
    QFont DesignedFont() const { return designedFont_.value_or(font()); }
    QFont DesignedCodeFont() const { return designedCodeFont_; }
    // Points above the size the view was made with, as TextView::ZoomLevel.
    void SetZoomLevel(int level);
    int ZoomLevel() const { return zoomLevel_; }

    // FilteredView
    QWidget* FilteredWidget() override { return this; }
    void ReserveBottom(int height) override { setViewportMargins(0, 0, 0, height); }
    std::pair<int, int> Filter(const QString& phrase) override;
    void Step(bool backward) override;

signals:
    // Ctrl with the wheel: larger by `steps` points, smaller when negative.
    void ZoomRequested(int steps);

protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The code column as wide as the widest code line, within bounds; the name takes the rest.
    void FitColumns();
    void OpenEveryGroup();

    CheatListModel model_;
    QMenu* menu_;
    QLabel* copiedTip_;  // "Код скопирован", at the row
    QTimer copiedTimer_;
    std::optional<QFont> designedFont_;
    QFont designedCodeFont_;
    QFont codeFont_;
    int zoomLevel_ = 0;
    int wheelTurned_ = 0;  // the wheel's turn with Ctrl not yet a whole step
};

// Writes the rows a cheat list's filter keeps, in the order shown, into a document of one table of
// two columns for printing (EntryPrinter), some rows at a time (WriteSome), so that whoever prints
// keeps the window answering: a file of 31,000 cheats takes a few hundred milliseconds. The
// headings "Чит" and "Код" head the table; then a row for each group, heading and cheat, its name
// (bold for a group or a heading, indented by its depth) with its note under it in grey, and its
// code's lines in the code font, blanks marked. The code's column is as wide as its widest line
// (a fixed width, in the screen's pixels); the fonts are the list's before any zoom, as the text
// is printed.
class CheatTableWriter final {
public:
    // The rows `list` shows now. The list must outlive the writer.
    explicit CheatTableWriter(const CheatListView& list);
    ~CheatTableWriter();
    CheatTableWriter(const CheatTableWriter&) = delete;
    CheatTableWriter& operator=(const CheatTableWriter&) = delete;

    // Writes the next rows, for some milliseconds; false once all are written, or the list was
    // shown anew or filtered meanwhile (Stale).
    bool WriteSome();
    // The rows are no longer the list's: what was written is not what it shows.
    bool Stale() const { return stale_; }
    // Rows written so far, of all.
    int Done() const { return static_cast<int>(done_); }
    int Total() const { return static_cast<int>(rows_.size()); }
    // The document, once every row is written.
    std::unique_ptr<QTextDocument> TakeDocument();

private:
    void WriteRow(const QModelIndex& index, int depth, int row);

    const CheatListModel& model_;
    int indentation_;
    // The rows in the order shown, each with its depth.
    std::vector<std::pair<QModelIndex, int>> rows_;
    size_t done_ = 0;
    bool stale_ = false;
    QMetaObject::Connection reset_;
    std::unique_ptr<QTextDocument> document_;
    QTextCursor cursor_;
    QTextTable* table_;
    QTextCharFormat plain_;
    QTextCharFormat bold_;
    QTextCharFormat note_;
    QTextCharFormat code_;
    QTextCharFormat blanks_;
};

}  // namespace varmelik

using varmelik::CheatListView;
