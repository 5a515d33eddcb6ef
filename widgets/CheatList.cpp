#include "CheatList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "FindBar.h"
#include "GameListView.h"
#include "full_text.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARMELIK_FIND_SSE2 1
#endif

namespace varmelik {

// A row: where its texts are. Its group and its folded texts are in arrays of their own, which
// a filter goes through whole.
struct CheatListModel::Node {
    uint32_t text = 0;  // where its name starts in texts_; its note and code follow
    uint32_t nameLength = 0;
    uint32_t noteLength = 0;
    uint32_t codeLength = 0;
    RowKind kind = RowKind::Cheat;
    bool blanks = false;
};

namespace {

// "0x" and at least `digits` upper-case hexadecimal digits.
QString HexNumber(uint32_t value, int digits) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// The characters of the longest line of `text` (UTF-8).
int WidestLine(std::string_view text) {
    int widest = 0;
    int line = 0;
    for (const char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line;
        }
    }
    return std::max(widest, line);
}

constexpr size_t kNowhere = std::string_view::npos;

// Where `wanted` (not empty) is first in `text` at or after `from`. A phrase of one byte is
// looked for with memchr; a longer one by its first and last bytes, sixteen starts at a time,
// each start that has both checked whole: a word's first letter alone stops the scan every few
// dozen bytes.
size_t FindBytes(std::string_view text, std::string_view wanted, size_t from) {
    if (from > text.size() || text.size() - from < wanted.size()) {
        return kNowhere;
    }
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - wanted.size());  // the last start possible
    const char* at = begin + from;
    const size_t tail = wanted.size() - 1;
    if (tail == 0) {
        at = static_cast<const char*>(
            std::memchr(at, wanted.front(), static_cast<size_t>(last - at) + 1));
        return at == nullptr ? kNowhere : static_cast<size_t>(at - begin);
    }
    const auto matches = [&](const char* start) {
        return std::memcmp(start + 1, wanted.data() + 1, tail) == 0;
    };
#ifdef VARMELIK_FIND_SSE2
    const __m128i first = _mm_set1_epi8(wanted.front());
    const __m128i end = _mm_set1_epi8(wanted.back());
    for (; last - at >= 15; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + tail));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, end))));
        for (; mask != 0; mask &= mask - 1) {
            const char* start = at + std::countr_zero(mask);
            if (matches(start)) {
                return static_cast<size_t>(start - begin);
            }
        }
    }
#endif
    for (; at <= last; ++at) {
        if (*at == wanted.front() && at[tail] == wanted.back() && matches(at)) {
            return static_cast<size_t>(at - begin);
        }
    }
    return kNowhere;
}

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// Builds the rows of one file: the groups as they are first met, each with the heading that
// names it, the cheats under them in file order.
class CheatListModel::Builder {
public:
    Builder(CheatListModel& model, const CheatFile& file, CheatPlatform platform)
        : model_(model), file_(file), platform_(platform), groupNode_(file.groups.size(), -1) {}

    void Build() {
        FindHeadingsOfGroups();
        const size_t most = file_.cheats.size() + file_.groups.size();
        model_.nodes_.reserve(most);
        model_.slots_.reserve(most);
        model_.foundAt_.reserve(most + 1);
        for (size_t i = 0; i < file_.cheats.size(); ++i) {
            const Cheat& cheat = file_.cheats[i];
            if (cheat.heading) {
                if (cheat.name.empty()) {
                    continue;  // it only ends the group before it
                }
                if (const auto group = headingOf_.find(i); group != headingOf_.end()) {
                    GroupNode(group->second);
                    continue;
                }
                AddCheat(cheat, RowKind::Heading);
                continue;
            }
            AddCheat(cheat, RowKind::Cheat);
            ++model_.totalCheats_;
        }
        // Groups without a cheat (a game of a CWCheat database with none) are shown all the same:
        // the search in every text finds them by name.
        for (size_t group = 0; group < file_.groups.size(); ++group) {
            GroupNode(static_cast<int>(group));
        }
        model_.foundAt_.push_back(static_cast<uint32_t>(model_.folded_.size()));
        // The top level's slot is past the last node's.
        const auto top = static_cast<uint32_t>(model_.nodes_.size());
        for (uint32_t& slot : model_.slots_) {
            slot = slot == static_cast<uint32_t>(-1) ? top : slot;
        }
        model_.texts_.shrink_to_fit();
        model_.folded_.shrink_to_fit();
    }

private:
    // The heading that names each group: the one that opens it (its name the group's), or, in a
    // .pnach, the section whose path is the group's.
    void FindHeadingsOfGroups() {
        std::unordered_map<std::string_view, int> groupOfPath;
        if (file_.format == CheatFormat::Pnach) {
            for (size_t g = 0; g < file_.groups.size(); ++g) {
                groupOfPath.emplace(file_.groups[g].name, static_cast<int>(g));
            }
        }
        std::vector<unsigned char> named(file_.groups.size());
        for (size_t i = 0; i < file_.cheats.size(); ++i) {
            const Cheat& cheat = file_.cheats[i];
            if (!cheat.heading || cheat.name.empty()) {
                continue;
            }
            int group = -1;
            if (file_.format == CheatFormat::Pnach) {
                const std::string path =
                    cheat.group >= 0
                        ? file_.groups[static_cast<size_t>(cheat.group)].name + '\\' + cheat.name
                        : cheat.name;
                if (const auto found = groupOfPath.find(path); found != groupOfPath.end()) {
                    group = found->second;
                }
            } else if (cheat.group >= 0 &&
                       file_.groups[static_cast<size_t>(cheat.group)].name == cheat.name) {
                group = cheat.group;
            }
            if (group >= 0 && named[static_cast<size_t>(group)] == 0) {
                named[static_cast<size_t>(group)] = 1;
                headingOf_.emplace(i, group);
                headingOfGroup_.emplace(group, i);
            }
        }
    }

    // The node of group `group`, made with those of the groups it is in when first asked for.
    int GroupNode(int group) {
        if (group < 0) {
            return -1;
        }
        int& node = groupNode_[static_cast<size_t>(group)];
        if (node >= 0) {
            return node;
        }
        const CheatGroup& shown = file_.groups[static_cast<size_t>(group)];
        const int parent = GroupNode(shown.parent);
        std::string name = DecodeCheatTextUtf8(shown.name, file_.encoding);
        std::string id = DecodeCheatTextUtf8(shown.id, file_.encoding);
        std::string note;
        std::string found;
        AppendFindText(shown, file_.encoding, found);
        if (name.empty()) {
            name = std::move(id);
        } else {
            note = std::move(id);
        }
        if (const auto heading = headingOfGroup_.find(group); heading != headingOfGroup_.end()) {
            const Cheat& cheat = file_.cheats[heading->second];
            const ShownCheat texts = ShowCheat(cheat, file_, platform_);
            AppendFindText(texts, found);
            AppendNote(texts, cheat, note, found);
        }
        node = Add(RowKind::Group, parent, name, note, {}, found, false);
        model_.hasGroups_ = true;
        return node;
    }

    void AddCheat(const Cheat& cheat, RowKind kind) {
        const ShownCheat texts = ShowCheat(cheat, file_, platform_);
        std::string found;
        AppendFindText(texts, found);
        std::string note;
        AppendNote(texts, cheat, note, found);
        std::string code;
        if (cheat.memory) {
            const std::string words = DescribeMemory(*cheat.memory).toStdString();
            code = words;
            found += words;
            found.push_back('\n');
        }
        if (!texts.code.empty()) {
            model_.widestCodeLine_ = std::max(model_.widestCodeLine_, WidestLine(texts.code));
            if (!code.empty()) {
                code.push_back('\n');
            }
            code += texts.code;
        }
        const std::string name =
            cheat.name.empty() ? DecodeCheatTextUtf8(ShownName(cheat), file_.encoding) : texts.name;
        Add(kind, GroupNode(cheat.group), name, note, code, found, CodeHasBlanks(cheat.code));
    }

    // The lines under a name: its note, its author, its parameter's choices; what they add to
    // the texts a cheat is found by goes into `found`.
    void AppendNote(const ShownCheat& texts, const Cheat& cheat, std::string& note,
                    std::string& found) const {
        const auto line = [&note](const std::string& text) {
            if (!text.empty()) {
                if (!note.empty()) {
                    note.push_back('\n');
                }
                note += text;
            }
        };
        line(texts.note);
        if (!texts.author.empty()) {
            line(tr("Автор: %1").arg(ToQString(texts.author)).toStdString());
        }
        if (cheat.parameter < 0) {
            return;
        }
        const CheatParameter& parameter = file_.parameters[static_cast<size_t>(cheat.parameter)];
        std::string words;
        if (!parameter.choices.empty()) {
            QStringList choices;
            for (const CheatChoice& choice : parameter.choices) {
                choices << ToQString(DecodeCheatTextUtf8(choice.value, file_.encoding)) + u' ' +
                               ToQString(DecodeCheatTextUtf8(choice.text, file_.encoding));
            }
            words = tr("Варианты: %1").arg(choices.join(QStringLiteral(", "))).toStdString();
        } else if (!parameter.min.empty() || !parameter.max.empty()) {
            const QString min = ToQString(DecodeCheatTextUtf8(parameter.min, file_.encoding));
            const QString max = ToQString(DecodeCheatTextUtf8(parameter.max, file_.encoding));
            words = parameter.step.empty()
                        ? tr("Значение от %1 до %2").arg(min, max).toStdString()
                        : tr("Значение от %1 до %2, шаг %3")
                              .arg(min, max,
                                   ToQString(DecodeCheatTextUtf8(parameter.step, file_.encoding)))
                              .toStdString();
        }
        line(words);
        found += words;
        found.push_back('\n');
    }

    int Add(RowKind kind, int parent, std::string_view name, std::string_view note,
            std::string_view code, std::string_view found, bool blanks) {
        Node node;
        node.text = static_cast<uint32_t>(model_.texts_.size());
        node.nameLength = static_cast<uint32_t>(name.size());
        node.noteLength = static_cast<uint32_t>(note.size());
        node.codeLength = static_cast<uint32_t>(code.size());
        node.kind = kind;
        node.blanks = blanks;
        model_.texts_.append(name).append(note).append(code);
        model_.foundAt_.push_back(static_cast<uint32_t>(model_.folded_.size()));
        AppendFolded(found, model_.folded_);
        model_.slots_.push_back(static_cast<uint32_t>(parent));  // the top level's: see Build
        model_.nodes_.push_back(node);
        return static_cast<int>(model_.nodes_.size() - 1);
    }

    CheatListModel& model_;
    const CheatFile& file_;
    CheatPlatform platform_;
    std::vector<int> groupNode_;
    std::unordered_map<size_t, int> headingOf_;       // heading cheat -> the group it names
    std::unordered_map<int, size_t> headingOfGroup_;  // and back
};

CheatListModel::CheatListModel(QObject* parent) : QAbstractItemModel(parent) {
    Arrange();
}

CheatListModel::~CheatListModel() = default;

void CheatListModel::Show(const CheatFile& file, CheatPlatform platform) {
    beginResetModel();
    nodes_.clear();
    slots_.clear();
    foundAt_.clear();
    texts_.clear();
    folded_.clear();
    totalCheats_ = 0;
    widestCodeLine_ = 0;
    hasGroups_ = false;
    Builder(*this, file, platform).Build();
    keep_.assign(nodes_.size() + 1, 1);
    Arrange();
    endResetModel();
}

void CheatListModel::Clear() {
    Show(CheatFile{}, CheatPlatform::Other);
    nodes_.shrink_to_fit();
    slots_.shrink_to_fit();
    foundAt_.shrink_to_fit();
    keep_.shrink_to_fit();
}

void CheatListModel::Filter(const QString& phrase) {
    const size_t count = nodes_.size();
    // A flag a node: 1 kept for itself (or its group), 2 for what it holds. The last is the top
    // level's, kept for nothing: the passes below read and write it without a test, as they do
    // every other (a branch a row would cost more than the search).
    keep_.assign(count + 1, phrase.isEmpty() ? 1 : 0);
    keep_[count] = 0;
    if (!phrase.isEmpty()) {
        const std::string wanted = FoldedPhrase(phrase.toStdString());
        // One search through every row's folded texts, in order; a row found is passed over to
        // the next one's.
        size_t node = 0;
        bool groupFound = false;
        for (size_t at = wanted.empty() ? kNowhere : FindBytes(folded_, wanted, 0); at != kNowhere;
             at = FindBytes(folded_, wanted, foundAt_[node + 1])) {
            while (foundAt_[node + 1] <= at) {
                ++node;
            }
            keep_[node] = 1;
            groupFound = groupFound || nodes_[node].kind == RowKind::Group;
        }
        // What a kept group holds is kept (groups come before their rows), and a kept row's
        // groups with it (after them).
        for (size_t i = 0; groupFound && i < count; ++i) {
            keep_[i] |= static_cast<unsigned char>(keep_[slots_[i]] & 1);
        }
        for (size_t i = hasGroups_ ? count : 0; i-- > 0;) {
            keep_[slots_[i]] |= static_cast<unsigned char>(keep_[i] != 0 ? 2 : 0);
        }
    }
    beginResetModel();
    Arrange();
    endResetModel();
}

void CheatListModel::Arrange() {
    const size_t count = nodes_.size();
    if (keep_.size() < count + 1) {
        keep_.assign(count + 1, 1);
    }
    childCount_.assign(count + 1, 0);
    firstChild_.resize(count + 1);
    row_.resize(count);
    int cheats = 0;
    for (size_t i = 0; i < count; ++i) {
        const int kept = keep_[i] != 0 ? 1 : 0;
        childCount_[slots_[i]] += kept;
        cheats += nodes_[i].kind == RowKind::Cheat ? kept : 0;
    }
    shownCheats_ = cheats;
    int32_t total = 0;
    for (size_t i = 0; i <= count; ++i) {
        firstChild_[i] = total;
        total += childCount_[i];
    }
    // A row not kept is written past the end, where nothing reads it.
    children_.resize(static_cast<size_t>(total) + 1);
    next_.assign(firstChild_.begin(), firstChild_.end());
    for (size_t i = 0; i < count; ++i) {
        const int32_t kept = keep_[i] != 0 ? 1 : 0;
        const uint32_t slot = slots_[i];
        const int32_t at = next_[slot];
        row_[i] = at - firstChild_[slot];
        children_[static_cast<size_t>(kept != 0 ? at : total)] = static_cast<int32_t>(i);
        next_[slot] = at + kept;
    }
    children_.resize(static_cast<size_t>(total));
}

int32_t CheatListModel::ChildAt(size_t slot, int row) const {
    return children_[static_cast<size_t>(firstChild_[slot]) + static_cast<size_t>(row)];
}

int CheatListModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QString CheatListModel::Text(uint32_t begin, uint32_t length) const {
    return ToQString(std::string_view(texts_).substr(begin, length));
}

CheatListModel::RowKind CheatListModel::Kind(const QModelIndex& index) const {
    const int node = NodeOf(index);
    return node < 0 ? RowKind::Group : nodes_[static_cast<size_t>(node)].kind;
}

QString CheatListModel::Name(const QModelIndex& index) const {
    const int node = NodeOf(index);
    if (node < 0) {
        return {};
    }
    const Node& row = nodes_[static_cast<size_t>(node)];
    return Text(row.text, row.nameLength);
}

QString CheatListModel::Code(const QModelIndex& index) const {
    const int node = NodeOf(index);
    if (node < 0) {
        return {};
    }
    const Node& row = nodes_[static_cast<size_t>(node)];
    return Text(row.text + row.nameLength + row.noteLength, row.codeLength);
}

QModelIndexList CheatListModel::CheatsOf(const QModelIndexList& rows) const {
    std::vector<unsigned char> wanted(nodes_.size());
    for (const QModelIndex& row : rows) {
        if (const int node = NodeOf(row); node >= 0) {
            wanted[static_cast<size_t>(node)] = 1;
        }
    }
    // Through the rows shown, in their order: a wanted row's own rows are wanted with it.
    QModelIndexList cheats;
    struct Step {
        size_t slot;
        int32_t next;
        bool wanted;
    };
    std::vector<Step> path{{nodes_.size(), 0, false}};
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next >= childCount_[step.slot]) {
            path.pop_back();
            continue;
        }
        const int32_t row = step.next++;
        const auto node = static_cast<size_t>(ChildAt(step.slot, row));
        const bool take = step.wanted || wanted[node] != 0;
        if (take && nodes_[node].kind == RowKind::Cheat) {
            cheats << createIndex(row, 0, static_cast<quintptr>(node));
        }
        if (childCount_[node] > 0) {
            path.push_back({node, 0, take});
        }
    }
    return cheats;
}

QModelIndex CheatListModel::index(int row, int column, const QModelIndex& parent) const {
    const int node = NodeOf(parent);
    const size_t slot = node < 0 ? nodes_.size() : static_cast<size_t>(node);
    if (row < 0 || column < 0 || column > 1 || row >= childCount_[slot] ||
        (parent.isValid() && parent.column() != 0)) {
        return {};
    }
    return createIndex(row, column, static_cast<quintptr>(ChildAt(slot, row)));
}

QModelIndex CheatListModel::parent(const QModelIndex& child) const {
    const int node = NodeOf(child);
    if (node < 0) {
        return {};
    }
    const uint32_t parent = slots_[static_cast<size_t>(node)];
    if (parent == nodes_.size()) {
        return {};
    }
    return createIndex(row_[parent], 0, static_cast<quintptr>(parent));
}

int CheatListModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    const int node = NodeOf(parent);
    return childCount_[node < 0 ? nodes_.size() : static_cast<size_t>(node)];
}

int CheatListModel::columnCount(const QModelIndex& /*parent*/) const {
    return 2;
}

bool CheatListModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant CheatListModel::data(const QModelIndex& index, int role) const {
    const int node = NodeOf(index);
    if (node < 0) {
        return {};
    }
    const Node& row = nodes_[static_cast<size_t>(node)];
    const bool code = index.column() == 1;
    const auto note = [&] { return Text(row.text + row.nameLength, row.noteLength); };
    const QString blanks = tr("В коде есть места, которые нужно заполнить");
    switch (role) {
        case Qt::DisplayRole:
            return code ? Code(index) : Name(index);
        case kNoteRole:
            return code ? QVariant() : QVariant(note());
        case kKindRole:
            return static_cast<int>(row.kind);
        case kBlanksRole:
            return code && row.blanks;
        case Qt::ToolTipRole:
            if (code) {
                return row.blanks ? QVariant(blanks) : QVariant();
            }
            return row.noteLength == 0 ? QVariant() : QVariant(Name(index) + u'\n' + note());
        case Qt::AccessibleTextRole: {
            // A row is heard by its first cell: its name and its code.
            QString lines = Code(index);
            lines.replace(u'\n', QStringLiteral("; "));
            if (code || lines.isEmpty()) {
                return code ? lines : Name(index);
            }
            return Name(index) + QStringLiteral(": ") + lines;
        }
        case Qt::AccessibleDescriptionRole:
            if (code) {
                return row.blanks ? QVariant(blanks) : QVariant();
            }
            return note();
        default:
            return {};
    }
}

QVariant CheatListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? tr("Чит") : tr("Код");
}

Qt::ItemFlags CheatListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Kind(index) != RowKind::Group) {
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

QString CheatListModel::DescribeMemory(const MemoryCheat& memory) {
    const int width = memory.widthBits;
    const QString address = HexNumber(memory.address, 4);
    const QString value = HexNumber(memory.value, std::max(1, width / 4));
    const QString bits = QString::number(width);
    // %1 the width in bits, %2 the value, %3 the address.
    QString format;
    switch (memory.kind) {
        case MemoryCheatKind::Off:
            format = tr("Выключен: %1-битное значение %2 по адресу %3");
            break;
        case MemoryCheatKind::Set:
            format = tr("Записать %1-битное значение %2 по адресу %3");
            break;
        case MemoryCheatKind::Increase:
            format = tr("Прибавить %2 к %1-битному значению по адресу %3");
            break;
        case MemoryCheatKind::Decrease:
            format = tr("Вычесть %2 из %1-битного значения по адресу %3");
            break;
        case MemoryCheatKind::IfEqual:
            format = tr("Если %1-битное значение по адресу %3 равно %2, выполнить следующий чит");
            break;
        case MemoryCheatKind::IfNotEqual:
            format =
                tr("Если %1-битное значение по адресу %3 не равно %2, выполнить следующий чит");
            break;
        case MemoryCheatKind::IfLess:
            format = tr("Если %1-битное значение по адресу %3 меньше %2, выполнить следующий чит");
            break;
        case MemoryCheatKind::IfGreater:
            format = tr("Если %1-битное значение по адресу %3 больше %2, выполнить следующий чит");
            break;
    }
    QString words = format.arg(bits, value, address);
    if (width < 8) {
        words += u'\n' + tr("Начиная с бита %1").arg(memory.bitPosition);
    } else if (memory.bigEndian) {
        words += u'\n' + tr("Старший байт первым");
    }
    if (memory.repeatCount > 1) {
        words += u'\n' + tr("Повторов: %1; шаг адреса %2, шаг значения %3")
                             .arg(memory.repeatCount)
                             .arg(HexNumber(memory.repeatAddToAddress, 1),
                                  HexNumber(memory.repeatAddToValue, 1));
    }
    return words;
}

// ---------------------------------------------------------------------------------------------

namespace {

using RowKind = CheatListModel::RowKind;

constexpr int kPadding = 4;    // left and right of a cell's words
constexpr int kRowMargin = 2;  // above and below them
// The pen of the words under a name: quieter than the name, and still 4.5:1 once anti-aliasing
// has thinned its glyphs.
constexpr double kNoteContrast = 8;
// The selection's against its text.
constexpr double kSelectionContrast = 10;

// `background` moved away from `text` (towards black under light text, white under dark) until
// they meet kSelectionContrast; its hue stays.
QColor Deeper(const QColor& background, const QColor& text) {
    if (ContrastRatio(background, text) >= kSelectionContrast) {
        return background;
    }
    const QColor end =
        text.lightnessF() > background.lightnessF() ? QColor(Qt::black) : QColor(Qt::white);
    QColor deeper = background;
    for (int step = 1; step <= 20 && ContrastRatio(deeper, text) < kSelectionContrast; ++step) {
        const double weight = 1 - step * 0.05;
        const auto channel = [weight](int a, int b) {
            return static_cast<int>(std::lround(weight * a + (1 - weight) * b));
        };
        deeper =
            QColor(channel(background.red(), end.red()), channel(background.green(), end.green()),
                   channel(background.blue(), end.blue()));
    }
    return deeper;
}

QTextOption Wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Where a code's blanks are in `line`: runs of two or more '?', 'X' or 'x'.
QList<QTextLayout::FormatRange> Blanks(const QString& line, const QTextCharFormat& format) {
    QList<QTextLayout::FormatRange> ranges;
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c != u'?' && c != u'X' && c != u'x') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < line.size() && line[end] == c) {
            ++end;
        }
        if (end - i >= 2) {
            ranges.append({static_cast<int>(i), static_cast<int>(end - i), format});
        }
        i = end;
    }
    return ranges;
}

// Lays out `text` in `width`, line by line, wrapping at word boundaries or anywhere; draws it at
// `at` when given a painter. Returns the height taken.
int Lay(const QString& text, const QFont& font, int width, QPainter* painter = nullptr,
        QPointF at = {}, const QTextCharFormat* blanks = nullptr) {
    if (text.isEmpty()) {
        return 0;
    }
    qreal height = 0;
    const QTextOption wrapping = Wrapping();
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QTextLayout layout(line.toString(), font);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine laid = layout.createLine(); laid.isValid(); laid = layout.createLine()) {
            laid.setLineWidth(std::max(width, 1));
            laid.setPosition(QPointF(0, y));
            y += laid.height();
        }
        layout.endLayout();
        if (painter != nullptr) {
            const QPointF place = at + QPointF(0, height);
            if (blanks != nullptr) {
                layout.draw(painter, place, Blanks(layout.text(), *blanks));
            } else {
                layout.draw(painter, place);
            }
        }
        height += y;
    }
    return static_cast<int>(std::ceil(height));
}

// Draws each cell's words itself: the name, bold for a group, with its note under it in a
// quieter colour; the code in the code font, its blanks marked. The colours are those the style
// really draws the row's text in (InkOfRow), so every state of a row reads.
class CheatRowDelegate final : public QStyledItemDelegate {
public:
    explicit CheatRowDelegate(CheatListView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        item.features &= ~QStyleOptionViewItem::HasDisplay;
        const QStyle* style = view_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view_);

        const RowInk ink = Ink(item);
        const QRect words = item.rect.adjusted(kPadding, kRowMargin, -kPadding, -kRowMargin);
        painter->save();
        painter->setClipRect(item.rect);
        // A faint rule under each row: codes of several lines tell where one cheat ends.
        painter->setPen(Rule(ink));
        painter->drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
        if (index.column() == 1) {
            QTextCharFormat blanks;
            const QColor mark = MarkColour(item.palette);
            blanks.setBackground(mark);
            // Black or white on the mark, whichever reads better: the code's thin strokes.
            blanks.setForeground(ContrastRatio(mark, Qt::black) >= ContrastRatio(mark, Qt::white)
                                     ? QColor(Qt::black)
                                     : QColor(Qt::white));
            painter->setPen(ink.text);
            Lay(index.data().toString(), view_->CodeFont(), words.width(), painter, words.topLeft(),
                index.data(CheatListModel::kBlanksRole).toBool() ? &blanks : nullptr);
        } else {
            const QFont font = NameFont(item.font, index);
            painter->setPen(ink.text);
            const int name =
                Lay(index.data().toString(), font, words.width(), painter, words.topLeft());
            painter->setPen(QuieterInk(ink, kNoteContrast));
            Lay(index.data(CheatListModel::kNoteRole).toString(), item.font, words.width(), painter,
                words.topLeft() + QPoint(0, name));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = std::max(1, CellWidth(index) - 2 * kPadding);
        int height = 0;
        if (index.column() == 1) {
            height = Lay(index.data().toString(), view_->CodeFont(), width);
        } else {
            height = Lay(index.data().toString(), NameFont(option.font, index), width) +
                     Lay(index.data(CheatListModel::kNoteRole).toString(), option.font, width);
        }
        const int line = QFontMetrics(option.font).height();
        // One pixel more for the rule under the row.
        return {CellWidth(index), std::max(height, line) + 2 * kRowMargin + 1};
    }

private:
    static QColor Rule(const RowInk& ink) {
        QColor rule = ink.text;
        rule.setAlphaF(0.12F);
        return rule;
    }

    static QFont NameFont(QFont font, const QModelIndex& index) {
        if (index.data(CheatListModel::kKindRole).toInt() != static_cast<int>(RowKind::Cheat)) {
            font.setBold(true);
        }
        return font;
    }

    // The width the view gives the cell: its column's, less the indentation in the first.
    int CellWidth(const QModelIndex& index) const {
        int width = view_->header()->sectionSize(index.column());
        if (index.column() == 0) {
            int depth = view_->rootIsDecorated() ? 1 : 0;
            for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
                ++depth;
            }
            width -= depth * view_->indentation();
        }
        return width;
    }

    // Reading a style's colours draws a row off screen: done once per style, palette and state.
    RowInk Ink(const QStyleOptionViewItem& item) const {
        const QStyle::State inkState =
            item.state & (QStyle::State_Selected | QStyle::State_Active | QStyle::State_Enabled |
                          QStyle::State_MouseOver);
        const QString key = view_->style()->name() + u' ' +
                            QString::number(item.palette.cacheKey()) + u' ' +
                            QString::number(item.palette.currentColorGroup()) + u' ' +
                            QString::number(static_cast<int>(inkState));
        auto ink = inks_.constFind(key);
        if (ink == inks_.cend()) {
            ink = inks_.insert(key, InkOfRow(item, view_));
        }
        return *ink;
    }

    CheatListView* view_;
    mutable QHash<QString, RowInk> inks_;
};

}  // namespace

CheatListView::CheatListView(QWidget* parent)
    : QTreeView(parent), menu_(new QMenu(this)), copiedTip_(new QLabel(this, Qt::ToolTip)) {
    setModel(&model_);
    setItemDelegate(new CheatRowDelegate(this));
    // Rows are as tall as their wrapped texts. Scrolling by rows measures only the rows shown;
    // by pixels every row of the file would be laid out to know the height of the whole.
    setUniformRowHeights(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(14);  // groups are rarely deeper than two: the names keep the room
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // A column of another width wraps its rows anew.
    connect(header(), &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });

    menu_->setObjectName(QStringLiteral("cheatMenu"));
    QAction* copy = menu_->addAction(tr("&Копировать код"));
    copy->setObjectName(QStringLiteral("copyCodeAction"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { CopySelected(false); });
    QAction* named = menu_->addAction(tr("Копировать с &названием"));
    named->setObjectName(QStringLiteral("copyNamedAction"));
    connect(named, &QAction::triggered, this, [this] { CopySelected(true); });

    copiedTip_->setObjectName(QStringLiteral("copiedTip"));
    copiedTip_->setForegroundRole(QPalette::ToolTipText);
    copiedTip_->setBackgroundRole(QPalette::ToolTipBase);
    copiedTip_->setAutoFillBackground(true);
    copiedTip_->setFrameShape(QFrame::Box);
    copiedTip_->setMargin(3);
    copiedTimer_.setSingleShot(true);
    copiedTimer_.setInterval(kCopiedTipMs);
    connect(&copiedTimer_, &QTimer::timeout, copiedTip_, &QWidget::hide);
}

CheatListView::~CheatListView() = default;

void CheatListView::Show(const CheatFile& file, CheatPlatform platform) {
    copiedTip_->hide();
    model_.Show(file, platform);
    setRootIsDecorated(model_.HasGroups());
    OpenEveryGroup();
    FitColumns();
    scrollToTop();
}

void CheatListView::Clear() {
    copiedTip_->hide();
    model_.Clear();
}

void CheatListView::SetCodeFont(const QFont& font) {
    designedCodeFont_ = font;
    codeFont_ = font;
    zoomLevel_ = 0;
}

void CheatListView::OpenEveryGroup() {
    if (model_.HasGroups()) {
        expandAll();
    }
}

void CheatListView::FitColumns() {
    const int width = viewport()->width();
    const int code = QFontMetrics(codeFont_).horizontalAdvance(
                         QString(std::max(model_.WidestCodeLine(), 8), u'0')) +
                     2 * kPadding + 4;
    const int bounded = std::clamp(code, width * 3 / 10, std::max(width / 2, width * 3 / 10));
    setColumnWidth(0, std::max(width - bounded, 1));
}

std::pair<int, int> CheatListView::Filter(const QString& phrase) {
    copiedTip_->hide();
    model_.Filter(phrase);
    OpenEveryGroup();
    scrollToTop();
    return {model_.ShownCheats(), model_.TotalCheats()};
}

void CheatListView::Step(bool backward) {
    if (model_.ShownCheats() == 0) {
        return;
    }
    // Through the rows in the order shown, groups open or not, round from the end to the start.
    const auto lastUnder = [this](QModelIndex row) {
        for (int count = model_.rowCount(row); count > 0; count = model_.rowCount(row)) {
            row = model_.index(count - 1, 0, row);
        }
        return row;
    };
    const auto neighbour = [&](const QModelIndex& row) -> QModelIndex {
        if (!row.isValid()) {
            return backward ? lastUnder({}) : model_.index(0, 0);
        }
        if (backward) {
            if (row.row() == 0) {
                return row.parent().isValid() ? row.parent() : lastUnder({});
            }
            return lastUnder(row.siblingAtRow(row.row() - 1));
        }
        if (model_.rowCount(row) > 0) {
            return model_.index(0, 0, row);
        }
        for (QModelIndex up = row; up.isValid(); up = up.parent()) {
            const QModelIndex next = up.siblingAtRow(up.row() + 1);
            if (next.isValid()) {
                return next;
            }
        }
        return model_.index(0, 0);
    };
    QModelIndex row = currentIndex().siblingAtColumn(0);
    for (int left = model_.RowsShown(); left >= 0; --left) {
        row = neighbour(row);
        if (model_.Kind(row) == CheatListModel::RowKind::Cheat) {
            selectionModel()->setCurrentIndex(
                row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(row);  // opening the groups it is in
            return;
        }
    }
}

void CheatListView::CopySelected(bool withNames) {
    const QModelIndexList cheats = model_.CheatsOf(selectionModel()->selectedRows(0));
    if (cheats.isEmpty()) {
        return;
    }
    QString text;
    if (cheats.size() == 1 && !withNames) {
        text = model_.Code(cheats.first());
    } else {
        QStringList each;
        for (const QModelIndex& cheat : cheats) {
            const QString code = model_.Code(cheat);
            each << (code.isEmpty() ? model_.Name(cheat) : model_.Name(cheat) + u'\n' + code);
        }
        text = each.join(QStringLiteral("\n\n"));
    }
    QApplication::clipboard()->setText(text);
    // Said at the row, for a while: a tooltip of Qt's own would go with the key's release.
    const QModelIndex at = currentIndex().isValid() ? currentIndex() : cheats.first();
    const QRect row = visualRect(at.siblingAtColumn(0));
    copiedTip_->setText(tr("Код скопирован"));
    copiedTip_->adjustSize();
    copiedTip_->move(
        viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() + QPoint(16, 2) : QPoint(16, 16)));
    copiedTip_->show();
    copiedTip_->raise();
    copiedTimer_.start();
}

void CheatListView::SetZoomLevel(int level) {
    if (!designedFont_) {
        designedFont_ = font();
    }
    const auto zoomed = [level](QFont font) {
        if (level != 0 && font.pointSizeF() > 0) {
            font.setPointSizeF(std::max(1.0, font.pointSizeF() + level));
        }
        return font;
    };
    zoomLevel_ = level;
    codeFont_ = zoomed(designedCodeFont_);
    setFont(zoomed(*designedFont_));
    FitColumns();
    scheduleDelayedItemsLayout();
}

void CheatListView::initViewItemOption(QStyleOptionViewItem* option) const {
    QTreeView::initViewItemOption(option);
    // The selection a shade deeper than the palette's where it is light beside its text: the
    // code's thin fixed-pitch strokes on it still read at 4.5:1 once anti-aliased.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = option->palette.color(group, QPalette::HighlightedText);
        const QColor selection = option->palette.color(group, QPalette::Highlight);
        option->palette.setColor(group, QPalette::Highlight, Deeper(selection, text));
    }
}

void CheatListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // As the game list: taking the focus makes no row current, so the first arrow key goes to
    // the first row.
    if (!selectionModel()->hasSelection()) {
        selectionModel()->clearCurrentIndex();
    }
}

void CheatListView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        CopySelected(false);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CheatListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex row = indexAt(event->pos());
    if (row.isValid() && !selectionModel()->isRowSelected(row.row(), row.parent())) {
        selectionModel()->setCurrentIndex(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (!selectionModel()->hasSelection()) {
        return;
    }
    // Not exec: the menu must not hold up the event loop (nor a test).
    menu_->popup(event->globalPos());
}

void CheatListView::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QTreeView::wheelEvent(event);
        return;
    }
    const int turn = event->angleDelta().y();
    if ((turn > 0 && wheelTurned_ < 0) || (turn < 0 && wheelTurned_ > 0)) {
        wheelTurned_ = 0;
    }
    wheelTurned_ += turn;
    const int steps = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) {
        emit ZoomRequested(steps);
    }
    event->accept();
}

void CheatListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitColumns();
}

void CheatListView::hideEvent(QHideEvent* event) {
    copiedTip_->hide();
    QTreeView::hideEvent(event);
}

namespace {

// How long a step of WriteSome writes before the window has its turn again, and the rows added
// to the table at a time.
constexpr qint64 kWriteStepMs = 30;
constexpr int kRowsAdded = 256;

}  // namespace

CheatTableWriter::CheatTableWriter(const CheatListView& list)
    : model_(list.Cheats()),
      indentation_(list.indentation()),
      document_(std::make_unique<QTextDocument>()) {
    rows_.reserve(static_cast<size_t>(model_.RowsShown()));
    std::vector<std::pair<QModelIndex, int>> path;  // the rows still to go, the next one last
    for (int row = model_.rowCount() - 1; row >= 0; --row) {
        path.emplace_back(model_.index(row, 0), 0);
    }
    while (!path.empty()) {
        const auto [index, depth] = path.back();
        path.pop_back();
        rows_.emplace_back(index, depth);
        for (int row = model_.rowCount(index) - 1; row >= 0; --row) {
            path.emplace_back(model_.index(row, 0, index), depth + 1);
        }
    }
    reset_ = QObject::connect(&model_, &QAbstractItemModel::modelAboutToBeReset,
                              [this] { stale_ = true; });

    const QFont font = list.DesignedFont();
    document_->setDefaultFont(font);
    document_->setDefaultTextOption(Wrapping());
    document_->setUndoRedoEnabled(false);
    plain_.setFont(font);
    bold_ = plain_;
    bold_.setFontWeight(QFont::Bold);
    note_ = plain_;
    // Paper is white: a grey that still reads at 7:1.
    note_.setForeground(QColor(0x55, 0x55, 0x55));
    code_.setFont(list.DesignedCodeFont());
    blanks_ = code_;
    blanks_.setBackground(MarkColour(QPalette(Qt::black, Qt::white)));
    blanks_.setForeground(Qt::black);

    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setBorder(0);
    format.setCellPadding(0);
    format.setCellSpacing(0);
    const qreal widestCode =
        QFontMetricsF(code_.font())
            .horizontalAdvance(QString(std::max(model_.WidestCodeLine(), 8), u'0'));
    format.setColumnWidthConstraints({QTextLength(QTextLength::VariableLength, 0),
                                      QTextLength(QTextLength::FixedLength, widestCode)});
    cursor_ = QTextCursor(document_.get());
    // Not a change at a time: a cursor outside an edit block lays its line out after each.
    cursor_.beginEditBlock();
    table_ = cursor_.insertTable(1, 2, format);
    cursor_.insertText(model_.headerData(0, Qt::Horizontal).toString(), bold_);
    cursor_ = table_->cellAt(0, 1).firstCursorPosition();
    cursor_.insertText(model_.headerData(1, Qt::Horizontal).toString(), bold_);
}

CheatTableWriter::~CheatTableWriter() {
    QObject::disconnect(reset_);
}

bool CheatTableWriter::WriteSome() {
    QElapsedTimer step;
    step.start();
    while (!stale_ && done_ < rows_.size() && step.elapsed() < kWriteStepMs) {
        const size_t end = std::min(rows_.size(), done_ + kRowsAdded);
        table_->appendRows(static_cast<int>(end - done_));
        for (; done_ < end; ++done_) {
            WriteRow(rows_[done_].first, rows_[done_].second, static_cast<int>(done_) + 1);
        }
    }
    return !stale_ && done_ < rows_.size();
}

std::unique_ptr<QTextDocument> CheatTableWriter::TakeDocument() {
    if (stale_ || done_ < rows_.size() || !document_) {
        return nullptr;
    }
    cursor_.endEditBlock();
    cursor_ = QTextCursor();
    return std::move(document_);
}

void CheatTableWriter::WriteRow(const QModelIndex& index, int depth, int row) {
    cursor_ = table_->cellAt(row, 0).firstCursorPosition();
    QTextBlockFormat indented;
    indented.setLeftMargin(depth * indentation_);
    cursor_.setBlockFormat(indented);
    cursor_.insertText(model_.Name(index), model_.Kind(index) == RowKind::Cheat ? plain_ : bold_);
    if (const QString note = index.data(CheatListModel::kNoteRole).toString(); !note.isEmpty()) {
        cursor_.insertBlock(indented, note_);
        cursor_.insertText(note, note_);
    }
    cursor_ = table_->cellAt(row, 1).firstCursorPosition();
    const bool marked = index.siblingAtColumn(1).data(CheatListModel::kBlanksRole).toBool();
    const QString lines = model_.Code(index);
    bool first = true;
    for (const QStringView line : QStringView(lines).split(u'\n')) {
        if (!first) {
            cursor_.insertBlock(QTextBlockFormat(), code_);
        }
        first = false;
        const QString text = line.toString();
        qsizetype done = 0;
        for (const QTextLayout::FormatRange& range :
             marked ? Blanks(text, blanks_) : QList<QTextLayout::FormatRange>()) {
            cursor_.insertText(text.mid(done, range.start - done), code_);
            cursor_.insertText(text.mid(range.start, range.length), blanks_);
            done = range.start + range.length;
        }
        cursor_.insertText(text.mid(done), code_);
    }
}

}  // namespace varmelik
