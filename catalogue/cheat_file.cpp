/*
 * Recognises a cheat file by its first meaningful line and turns its text into cheats, groups and
 * a list of what could not be read. ReadCheatFile picks the format and hands one CheatFile to that
 * format's reader. The line readers for .pnach, CWCheat and Dolphin keep one cheat open while its
 * lines arrive, and add it when the next one begins or the text ends. The .cht reader places each
 * line by the number in its key and sorts and prunes at the end. Cheats refer to groups by index
 * into file.groups, with -1 for none.
 */
#include "cheat_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <utility>

#include "cheat_reading.h"

namespace varmelik {
namespace {

using cheat_reading::AppendLine;
using cheat_reading::EqualsNoCase;
using cheat_reading::IsBlank;
using cheat_reading::Line;
using cheat_reading::LineReader;
using cheat_reading::OpenCheat;
using cheat_reading::Trim;
using cheat_reading::UnreadList;

// ---------------------------------------------------------------------------------------------
// Where each format begins

bool IsHashComment(std::string_view line) {
    return line.starts_with('#');
}
bool IsSlashComment(std::string_view line) {
    return line.starts_with("//");
}
bool IsSlashOrHashComment(std::string_view line) {
    return IsSlashComment(line) || IsHashComment(line);
}

// The first line, trimmed, that is neither blank nor a comment; empty when there is none.
std::string_view FirstLine(std::string_view text, size_t from,
                           bool (*isComment)(std::string_view)) {
    LineReader lines(text, from);
    Line line;
    while (lines.Next(line)) {
        // The comment test is given the trimmed line, so an indented comment is skipped as well.
        // The view returned points into `text` and lives no longer than it does.
        const std::string_view trimmed = Trim(line.text);
        if (!trimmed.empty() && !isComment(trimmed)) {
            return trimmed;
        }
    }
    return {};
}

// Plain comparisons also hold for bytes above 127, which are negative where char is signed and
// which std::isdigit does not accept.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The key of a `key = value` line: what stands before the first blank, '=' or '#'.
std::string_view KeyOf(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != '=' && line[end] != '#') {
        ++end;
    }
    return line.substr(0, end);
}

// True when the line is `key = ...` with this key (blanks around '=' allowed).
bool IsKeyLine(std::string_view line, std::string_view key) {
    // `key` must be the start of `line`, as KeyOf returns it, because only its length is used
    // here. For "cheats = 3" the rest is "= 3", so the line passes; "cheats 3" does not.
    const std::string_view rest = Trim(line.substr(key.size()));
    return rest.starts_with('=');
}

bool BeginsRetroArch(std::string_view text, size_t from) {
    const std::string_view first = FirstLine(text, from, IsHashComment);
    const std::string_view key = KeyOf(first);
    // "cheats" and "cheat0_desc" both pass, while "cheater" fails because its sixth character is
    // no digit. The size test comes before key[5] so that a bare "cheat" is not read past its end.
    // An empty first line gives an empty key and fails too.
    const bool cheatKey =
        key == "cheats" || (key.starts_with("cheat") && key.size() > 5 && IsDigit(key[5]));
    return cheatKey && IsKeyLine(first, key);
}

// "_S", "_G" or "_C" and a digit, alone or before a blank.
bool IsCwTag(std::string_view line, std::string_view tag) {
    // The blank or the end after the tag keeps longer words out: "_S" and "_S ABC" are tags,
    // "_Start" is not.
    return line.starts_with(tag) && (line.size() == tag.size() || IsBlank(line[tag.size()]));
}
bool IsCwCheatTag(std::string_view line) {
    // Any single digit is accepted, so "_C0 Name" and "_C1 Name" both open a cheat. "_C10" is
    // refused, as the character after the first digit must be a blank.
    return line.size() >= 3 && line.starts_with("_C") && IsDigit(line[2]) &&
           (line.size() == 3 || IsBlank(line[3]));
}

bool BeginsCwCheat(std::string_view text, size_t from) {
    const std::string_view first = FirstLine(text, from, IsSlashOrHashComment);
    return IsCwTag(first, "_S") || IsCwTag(first, "_G") || IsCwCheatTag(first);
}

// An opening bracket is weak evidence, since a .pnach may begin with one as well. ReadCheatFile
// therefore tries BeginsPnach when the Dolphin reader finds no cheat with content.
bool BeginsDolphin(std::string_view text, size_t from) {
    return FirstLine(text, from, IsHashComment).starts_with('[');
}

constexpr std::array<std::string_view, 5> kPnachFirstKeys = {"gametitle", "comment", "patch",
                                                             "author", "description"};

// Accepts a section line or one of the known keys before '=', in any letter case. An unknown key
// on the first line refuses the text even if patch lines follow, because just that line is looked
// at.
bool BeginsPnach(std::string_view text, size_t from) {
    const std::string_view first = FirstLine(text, from, IsSlashComment);
    if (first.starts_with('[')) {
        return true;
    }
    const size_t equals = first.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = Trim(first.substr(0, equals));
    return std::any_of(kPnachFirstKeys.begin(), kPnachFirstKeys.end(),
                       [&](std::string_view known) { return EqualsNoCase(key, known); });
}

// ---------------------------------------------------------------------------------------------
// Numbers

// A decimal number, or a hexadecimal one after "0x", that fits 32 bits.
bool ParseNumber(std::string_view s, uint32_t& out) {
    uint64_t value = 0;
    // The prefix counts only when something follows it. A bare "0x" is taken as decimal and fails
    // at the 'x', and an empty string fails the length test below.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const size_t start = hex ? 2 : 0;
    if (s.size() <= start) {
        return false;
    }
    for (size_t i = start; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit = 0;
        if (IsDigit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * (hex ? 16 : 10) + digit;
        // Testing after each digit keeps `value` within 32 bits before the next multiplication, so
        // the 64-bit product cannot wrap however long the text is: "4294967295" passes and
        // "4294967296" fails. `out` is written only on success.
        if (value > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Headings as groups, for the formats with no groups of their own

// Each heading with a name opens a group that its cheats are in, up to the next heading; a
// heading without one ends it.
void GroupByHeadings(CheatFile& file, size_t firstCheat, int parent) {
    // Works on cheats already in their final order, from `firstCheat` on. With parent -1 and no
    // groups yet, heading "Weapons", cheat, nameless heading, cheat get groups 0, 0, -1, -1. A
    // heading belongs to the group it opens, and groups made here do not nest in one another.
    int current = parent;
    for (size_t i = firstCheat; i < file.cheats.size(); ++i) {
        Cheat& cheat = file.cheats[i];
        if (cheat.heading) {
            if (cheat.name.empty()) {
                current = parent;
            } else {
                file.groups.push_back({cheat.name, {}, parent});
                current = static_cast<int>(file.groups.size() - 1);
            }
        }
        cheat.group = current;
    }
}

// Once kMostCheats is reached the cheat is dropped and reported at `line`, and reading goes on, so
// later cheats are reported as well. The cheat is moved from only when it is added.
bool AddCheat(CheatFile& file, Cheat&& cheat, UnreadList& unread, const Line& line) {
    if (file.cheats.size() >= kMostCheats) {
        unread.Add(line, CheatProblem::TooManyCheats);
        return false;
    }
    file.cheats.push_back(std::move(cheat));
    return true;
}

// A reader of a line format: each line in turn, then what the end of the file finishes.
class LineFormatReader {
public:
    LineFormatReader(CheatFile& file, UnreadList& unread) : file_(file), unread_(unread) {}
    virtual ~LineFormatReader() = default;
    LineFormatReader(const LineFormatReader&) = delete;
    LineFormatReader& operator=(const LineFormatReader&) = delete;

    // Finish must follow the last line, because a cheat still open has no later line to close it.
    // A reader keeps its state between lines and does not reset it here, so each text needs a
    // reader of its own.
    void Read(std::string_view text, size_t from) {
        LineReader lines(text, from);
        Line line;
        while (lines.Next(line)) {
            ReadLine(line);
        }
        Finish();
    }

protected:
    virtual void ReadLine(const Line& line) = 0;
    virtual void Finish() = 0;

    // Both are references to the caller's objects, which must outlive the reader. Results are
    // written straight into them and Read returns nothing.
    CheatFile& file_;
    UnreadList& unread_;
};

// ---------------------------------------------------------------------------------------------
// RetroArch .cht

enum ChtField : unsigned char {
    // The values serve as indexes into kChtFieldNames and as bit positions in ChtSlot::seen and
    // ChtSlot::unreadable. The twelve fields fit the 16 bits there; more than sixteen would need a
    // wider type.
    FieldDesc,
    FieldCode,
    FieldHandler,
    FieldAddress,
    FieldValue,
    FieldSearchSize,
    FieldCheatType,
    FieldBitPosition,
    FieldBigEndian,
    FieldRepeatCount,
    FieldRepeatAddToValue,
    FieldRepeatAddToAddress,
    FieldCount
};

// The order must be that of ChtField, since ChtFieldOf returns the position found. A name left out
// at the end would be an empty view, and a key with no field part, such as "cheat0", would then
// match it.
constexpr std::array<std::string_view, FieldCount> kChtFieldNames = {"desc",
                                                                     "code",
                                                                     "handler",
                                                                     "address",
                                                                     "value",
                                                                     "memory_search_size",
                                                                     "cheat_type",
                                                                     "address_bit_position",
                                                                     "big_endian",
                                                                     "repeat_count",
                                                                     "repeat_add_to_value",
                                                                     "repeat_add_to_address"};

// Fields not listed (enable, the rumble fields and the rest) are the emulator's own.
int ChtFieldOf(std::string_view name) {
    for (size_t i = 0; i < kChtFieldNames.size(); ++i) {
        if (kChtFieldNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// What is known of a cheat beside file_.cheats' entry of the same place.
struct ChtSlot {
    // The number written in the key, which may have gaps and come in any order. The slot's
    // position in slots_ is a different thing: it follows first appearance until Finish sorts.
    uint64_t index = 0;
    MemoryCheat memory;
    // An unreadable field has its bit in both masks, so "given but unreadable" can be told from
    // "not given". The test for a heading in Finish depends on that difference.
    uint16_t seen = 0;        // fields given, by bit
    uint16_t unreadable = 0;  // fields given that could not be read
    uint32_t handler = 0;
};

// Collects fields that may be scattered over the file. slots_[i] and file_.cheats[i] describe the
// same cheat from the moment SlotOf adds them until Finish closes the gaps, so whatever adds to or
// reorders one must do the same to the other.
class ChtReader final : public LineFormatReader {
public:
    using LineFormatReader::LineFormatReader;

private:
    void ReadLine(const Line& line) override {
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.empty() || trimmed.starts_with('#')) {
            return;
        }
        const std::string_view key = KeyOf(trimmed);
        std::string_view rest = Trim(trimmed.substr(key.size()));
        if (key.empty() || !rest.starts_with('=')) {
            unread_.Add(line, CheatProblem::NotOfTheFormat);
            return;
        }
        rest = Trim(rest.substr(1));
        std::string_view value;
        std::string_view after;
        if (rest.starts_with('"')) {
            // The value ends at the next quote, with no escape for a quote inside it. What follows
            // the closing quote may be only blanks or a '#' comment.
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) {
                unread_.Add(line, CheatProblem::UnclosedQuote);
                MarkUnreadable(key, line);
                return;
            }
            value = rest.substr(1, close - 1);
            after = rest.substr(close + 1);
        } else {
            size_t end = 0;
            // An unquoted value is a single word. From `cheat0_desc = Infinite Lives` the name
            // becomes "Infinite" and the line is also reported, because "Lives" is left over.
            while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '#') {
                ++end;
            }
            value = rest.substr(0, end);
            after = rest.substr(end);
        }
        after = Trim(after);
        // Leftover text is reported, yet the value before it is still stored below, so the cheat
        // keeps what could be read.
        if (!after.empty() && !after.starts_with('#')) {
            unread_.Add(line, CheatProblem::NotOfTheFormat);
        }
        Store(key, value, line);
    }

    static constexpr size_t kNoSlot = ~size_t{0};

    // A cheat key's slot and field; false for other keys, with `slot` kNoSlot when the key is a
    // cheat's and could not be placed.
    bool Locate(std::string_view key, const Line& line, size_t& slot, int& field) {
        // Set first so that each early return leaves "no slot" behind. Callers must test `slot` as
        // well as the result: a key can be a cheat's and still have no place, and `field` is then
        // not to be used.
        slot = kNoSlot;
        if (!key.starts_with("cheat") || key.size() <= 5 || !IsDigit(key[5])) {
            return false;
        }
        size_t pos = 5;
        uint64_t index = 0;
        bool fits = true;
        while (pos < key.size() && IsDigit(key[pos])) {
            const auto digit = static_cast<uint64_t>(key[pos] - '0');
            constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
            // Tests before multiplying whether index * 10 + digit passes the 64-bit maximum,
            // 18446744073709551615. An index of 1844674407370955161 may take a last digit up to 5,
            // and 6 does not fit. The loop still runs over the remaining digits, where unsigned
            // wrapping is harmless since the index is then discarded.
            if (index > kMost / 10 || (index == kMost / 10 && digit > kMost % 10)) {
                fits = false;
            }
            index = index * 10 + digit;
            ++pos;
        }
        if (!fits) {
            unread_.Add(line, CheatProblem::BadIndex);
            return true;
        }
        // cheatN_field, or the older cheatNfield.
        std::string_view name = key.substr(pos);
        if (name.starts_with('_')) {
            name.remove_prefix(1);
        }
        field = ChtFieldOf(name);
        // Leaving before SlotOf means that an ignored field creates no cheat and uses up none of
        // kMostCheats.
        if (field < 0) {
            return true;  // the emulator's own, or nothing: not shown
        }
        slot = SlotOf(index, line);
        return true;
    }

    // Numbers are mostly 0 to the number of cheats: those up to a bound that grows with the
    // cheats found are looked up in a table, the rest (a million, 10^18) in a map.
    size_t Placed(uint64_t index) const {
        // dense_ holds the slot plus one, so the zeros that resize fills in mean "no slot".
        // sparse_ is searched even for an index within the table, because it may have been placed
        // there while the bound was lower.
        if (index < dense_.size() && dense_[index] != 0) {
            return dense_[index] - 1;
        }
        if (!sparse_.empty()) {
            const auto found = sparse_.find(index);
            if (found != sparse_.end()) {
                return found->second;
            }
        }
        return kNoSlot;
    }

    size_t SlotOf(uint64_t index, const Line& line) {
        // The lines of one cheat usually stand together, so remembering the last index spares most
        // of them the lookup.
        if (last_ != kNoSlot && lastIndex_ == index) {
            return last_;
        }
        size_t slot = Placed(index);
        if (slot == kNoSlot) {
            if (slots_.size() >= kMostCheats) {
                unread_.Add(line, CheatProblem::TooManyCheats);
                return kNoSlot;
            }
            slot = slots_.size();
            // The slot and the cheat are added together to keep both vectors in step. The cheat's
            // line is that of its first recognised field.
            slots_.emplace_back().index = index;
            file_.cheats.emplace_back().line = line.number;
            // The bound keeps one huge number from allocating a huge table. For the first cheat it
            // is 2 * 1 + 4096 = 4098, so index 4097 goes to the table and 5000 to the map. With
            // 1000 slots the bound is 6096, and a new index 5000 would go to the table.
            if (index < 2 * slots_.size() + 4096) {
                if (index >= dense_.size()) {
                    // Growing at least twofold keeps the total copying proportional to the final
                    // size when indexes rise one by one.
                    dense_.resize(std::max<size_t>(index + 1, dense_.size() * 2));
                }
                dense_[index] = static_cast<uint32_t>(slot + 1);
            } else {
                sparse_.emplace(index, slot);
            }
            // Comparing with the previous slot alone is enough: if every new index exceeds the one
            // before, the whole list is ascending. One step down clears the flag for good, and
            // Finish then sorts.
            ordered_ = ordered_ && (slot == 0 || slots_[slot - 1].index < index);
        }
        last_ = slot;
        lastIndex_ = index;
        return slot;
    }

    // Records that the field was given although its value is lost. A later line for the same field
    // then counts as repeated instead of filling the gap, and if an earlier line already gave it,
    // that value stands.
    void MarkUnreadable(std::string_view key, const Line& line) {
        size_t placed = kNoSlot;
        int field = -1;
        if (Locate(key, line, placed, field) && placed != kNoSlot) {
            ChtSlot& slot = slots_[placed];
            const auto bit = static_cast<uint16_t>(1u << field);
            if ((slot.seen & bit) == 0) {
                slot.seen |= bit;
                slot.unreadable |= bit;
            }
        }
    }

    void Store(std::string_view key, std::string_view value, const Line& line) {
        size_t placed = kNoSlot;
        int field = -1;
        if (!Locate(key, line, placed, field) || placed == kNoSlot) {
            return;
        }
        ChtSlot& slot = slots_[placed];
        const auto bit = static_cast<uint16_t>(1u << field);
        // The first value given wins; a later one is reported and dropped.
        if ((slot.seen & bit) != 0) {
            unread_.Add(line, CheatProblem::RepeatedKey);
            return;
        }
        slot.seen |= bit;
        if (field == FieldDesc) {
            file_.cheats[placed].name.assign(value);
            return;
        }
        if (field == FieldCode) {
            file_.cheats[placed].code.assign(value);
            return;
        }
        // On failure the member keeps its earlier value and the rest of the cheat is still read.
        // The unreadable bit matters most for the address, without which Finish sets no memory
        // cheat.
        if (!StoreNumber(slot, field, value)) {
            slot.unreadable |= bit;
            unread_.Add(line, CheatProblem::BadValue);
        }
    }

    // Returns false for a value it cannot take, leaving the slot unchanged. Each field other than
    // desc and code needs a branch or a table row here, or its values end at the last line and are
    // reported as bad.
    static bool StoreNumber(ChtSlot& slot, int field, std::string_view value) {
        MemoryCheat& memory = slot.memory;
        if (field == FieldBigEndian) {
            if (value == "true" || value == "1") {
                memory.bigEndian = true;
            } else if (value == "false" || value == "0") {
                memory.bigEndian = false;
            } else {
                return false;
            }
            return true;
        }
        uint32_t number = 0;
        if (!ParseNumber(value, number)) {
            return false;
        }
        if (field == FieldHandler) {
            slot.handler = number;
            return true;
        }
        if (field == FieldSearchSize) {
            // The value is an exponent: 0 gives 1 bit, 3 gives 8 bits and 5 gives 32 bits. Above 5
            // the width would exceed the 32-bit values held here.
            if (number > 5) {
                return false;
            }
            memory.widthBits = static_cast<uint8_t>(1u << number);
            return true;
        }
        if (field == FieldCheatType) {
            // The cast below accepts any number, so this test is what limits the kind to 0 through
            // 7.
            if (number > 7) {
                return false;
            }
            memory.kind = static_cast<MemoryCheatKind>(number);
            return true;
        }
        static constexpr std::array<std::pair<int, uint32_t MemoryCheat::*>, 6> kPlainFields = {{
            {FieldAddress, &MemoryCheat::address},
            {FieldValue, &MemoryCheat::value},
            {FieldBitPosition, &MemoryCheat::bitPosition},
            {FieldRepeatCount, &MemoryCheat::repeatCount},
            {FieldRepeatAddToValue, &MemoryCheat::repeatAddToValue},
            {FieldRepeatAddToAddress, &MemoryCheat::repeatAddToAddress},
        }};
        // These fields are copied as they are, each through a pointer to its member, with no bound
        // beyond the 32 bits that ParseNumber checks.
        for (const auto& [plain, member] : kPlainFields) {
            if (plain == field) {
                memory.*member = number;
                return true;
            }
        }
        return false;
    }

    void Finish() override {
        // Sorting is skipped when the cheats came in ascending order. It must precede the grouping
        // below, since a heading covers the cheats after it by number, not by place in the file.
        if (!ordered_) {
            std::vector<size_t> order(slots_.size());
            for (size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
            }
            // Indexes are unique, because SlotOf makes one slot for each, so an unstable sort
            // gives a single possible order.
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return slots_[a].index < slots_[b].index; });
            std::vector<Cheat> cheats;
            std::vector<ChtSlot> slots;
            cheats.reserve(order.size());
            slots.reserve(order.size());
            for (const size_t i : order) {
                // Both vectors are rebuilt in the same order, so slots_[i] still describes
                // file_.cheats[i] in the loop below.
                cheats.push_back(std::move(file_.cheats[i]));
                slots.push_back(slots_[i]);
            }
            file_.cheats = std::move(cheats);
            slots_ = std::move(slots);
        }
        constexpr auto kAddressBit = static_cast<uint16_t>(1u << FieldAddress);
        constexpr auto kCodeBit = static_cast<uint16_t>(1u << FieldCode);
        // Kept in place, those with nothing to show left out.
        size_t kept = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            const ChtSlot& slot = slots_[i];
            Cheat& cheat = file_.cheats[i];
            // A memory cheat needs handler 1 and an address that could be read. Its other fields
            // may be missing and then keep their defaults. Handler starts at 0, so a cheat that
            // does not name one gets no memory part.
            if (slot.handler == 1 && (slot.seen & kAddressBit) != 0 &&
                (slot.unreadable & kAddressBit) == 0) {
                cheat.memory = slot.memory;
            }
            if (cheat.name.empty() && cheat.code.empty() && !cheat.memory) {
                continue;  // what could not be read of it is listed
            }
            // No code nor address: a code that could not be read makes no heading either.
            cheat.heading = !cheat.name.empty() && cheat.code.empty() &&
                            (slot.seen & kAddressBit) == 0 && (slot.unreadable & kCodeBit) == 0;
            // Skipping the move when nothing was dropped avoids moving a cheat onto itself. From
            // the first dropped cheat on, slots_ no longer matches file_.cheats, and it is not
            // used after this loop.
            if (kept != i) {
                file_.cheats[kept] = std::move(cheat);
            }
            ++kept;
        }
        file_.cheats.resize(kept);
        // Runs last, when the heading flags are set and the empty cheats are gone. A .cht names no
        // groups, so they come from the headings alone.
        GroupByHeadings(file_, 0, -1);
    }

    std::vector<ChtSlot> slots_;
    std::vector<uint32_t> dense_;
    std::unordered_map<uint64_t, size_t> sparse_;
    size_t last_ = kNoSlot;
    uint64_t lastIndex_ = 0;
    bool ordered_ = true;
};

// ---------------------------------------------------------------------------------------------
// PCSX2 .pnach

// The line without a "//" comment, trimmed.
std::string_view WithoutSlashComment(std::string_view line) {
    // Cuts at the first "//" wherever it stands, so a value that contains one ends there.
    const size_t comment = line.find("//");
    return Trim(comment == std::string_view::npos ? line : line.substr(0, comment));
}

// Reads patches either at the top of the file or within [Group\Name] sections, and groups come
// from the section names instead of from headings. Title, author and notes before the first
// section belong to the file; within a section, author and notes belong to its cheat.
class PnachReader final : public LineFormatReader {
public:
    using LineFormatReader::LineFormatReader;

private:
    void Finish() override {
        // The last section is added before the top cheat is put in front of the others. FinishTop
        // also needs the title and notes complete, and a gametitle may stand anywhere in the file.
        FinishSection();
        FinishTop();
    }

    void ReadLine(const Line& line) override {
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.empty() || trimmed.starts_with("//")) {
            return;
        }
        if (trimmed.starts_with('[')) {
            const size_t close = trimmed.find(']');
            // An unclosed bracket starts no section, so the lines that follow still go to the one
            // already open.
            if (close == std::string_view::npos) {
                unread_.Add(line, CheatProblem::UnclosedSection);
                return;
            }
            const std::string_view after = Trim(trimmed.substr(close + 1));
            if (!after.empty() && !after.starts_with("//")) {
                unread_.Add(line, CheatProblem::NotOfTheFormat);
            }
            StartSection(trimmed.substr(1, close - 1), line);
            return;
        }
        const std::string_view content = WithoutSlashComment(trimmed);
        const size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            unread_.Add(line, CheatProblem::NotOfTheFormat);
            return;
        }
        const std::string_view key = Trim(content.substr(0, equals));
        const std::string_view value = Trim(content.substr(equals + 1));
        // Null means that the line stands before any section, so notes and authors go to the file
        // itself.
        Cheat* cheat = inSection_ ? (section_ ? &*section_ : nullptr) : nullptr;
        if (EqualsNoCase(key, "patch")) {
            if (inSection_) {
                if (cheat != nullptr) {
                    // The whole line is kept, "patch=" included but without its comment, so the
                    // code reads as it stands in the file.
                    AppendLine(cheat->code, content);
                }
            } else {
                // The top cheat is opened by its first patch line, not by the title or notes, so a
                // file with sections only gets none.
                if (!top_) {
                    top_.Start();
                    top_->line = line.number;
                }
                AppendLine(top_->code, content);
            }
        } else if (EqualsNoCase(key, "gametitle")) {
            // titleSeen_ is needed beside the title because an empty `gametitle=` also counts as
            // given, and a second one must still be reported.
            if (!file_.title.empty() || titleSeen_) {
                unread_.Add(line, CheatProblem::RepeatedKey);
            } else {
                file_.title.assign(value);
                titleSeen_ = true;
            }
        } else if (EqualsNoCase(key, "description") || EqualsNoCase(key, "comment")) {
            AppendLine(cheat != nullptr ? cheat->note : file_.note, value);
        } else if (EqualsNoCase(key, "author")) {
            AppendLine(cheat != nullptr ? cheat->author : file_.author, value);
        }
        // Other keys (gsaspectratio, dpatch and the rest) are the emulator's own.
    }

    void StartSection(std::string_view path, const Line& line) {
        // The open section must be added before its fields are overwritten. inSection_ then stays
        // true for the rest of the file, so no later patch goes to the top cheat.
        FinishSection();
        inSection_ = true;
        section_.Start();
        section_->line = line.number;
        sectionLine_ = line;
        // The last backslash divides group from name: "Player\Stats\Max HP" is the cheat "Max HP"
        // in the group "Player\Stats". The path stays one group name with no parent and is not
        // split into nested groups.
        const size_t slash = path.rfind('\\');
        if (slash == std::string_view::npos) {
            section_->name.assign(path);
            return;
        }
        section_->name.assign(path.substr(slash + 1));
        section_->group = GroupOf(path.substr(0, slash));
    }

    int GroupOf(std::string_view path) {
        // Sections of one group usually follow each other, and comparing with the newest group
        // spares building a string for the map lookup.
        if (!file_.groups.empty() && file_.groups.back().name == path) {
            return static_cast<int>(file_.groups.size() - 1);
        }
        const auto found = groupOfPath_.find(std::string(path));
        if (found != groupOfPath_.end()) {
            return found->second;
        }
        file_.groups.push_back({std::string(path), {}, -1});
        const int group = static_cast<int>(file_.groups.size() - 1);
        groupOfPath_.emplace(std::string(path), group);
        return group;
    }

    void FinishSection() {
        if (!section_) {
            return;
        }
        // A section without patch lines is a heading and is kept if it has a name. One with
        // neither name nor code is dropped without a report.
        section_->heading = section_->code.empty();
        if (section_->name.empty() && section_->code.empty()) {
            section_.Close();
            return;
        }
        AddCheat(file_, std::move(*section_), unread_, sectionLine_);
        section_.Close();
    }

    // Patches before the first section, the whole of an older file: one cheat, named by the
    // title or the comment.
    void FinishTop() {
        if (!top_) {
            return;
        }
        Cheat cheat = std::move(*top_);
        // With a title, the notes stay notes. Without one, the notes become the name and are not
        // repeated as a note.
        if (!file_.title.empty()) {
            cheat.name = file_.title;
            cheat.note = file_.note;
        } else {
            cheat.name = file_.note;
        }
        cheat.author = file_.author;
        cheat.group = -1;
        // These patches stood before every section, so the cheat goes first. Shifting the others
        // breaks no link, because cheats point to groups and nothing here points to a cheat by
        // position.
        file_.cheats.insert(file_.cheats.begin(), std::move(cheat));
    }

    OpenCheat top_;
    OpenCheat section_;
    Line sectionLine_;
    bool inSection_ = false;
    bool titleSeen_ = false;
    std::unordered_map<std::string, int> groupOfPath_;
};

// ---------------------------------------------------------------------------------------------
// CWCheat

class CwCheatReader final : public LineFormatReader {
public:
    using LineFormatReader::LineFormatReader;

private:
    void Finish() override { FinishCheat(); }

    void ReadLine(const Line& line) override {
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.empty() || IsSlashOrHashComment(trimmed)) {
            return;
        }
        // The previous cheat is finished first, while game_ and heading_ still describe its own
        // game. The new group holds the text after "_S" as its second field and waits for its name
        // from "_G".
        if (IsCwTag(trimmed, "_S")) {
            FinishCheat();
            file_.groups.push_back({{}, std::string(Trim(trimmed.substr(2))), -1});
            game_ = static_cast<int>(file_.groups.size() - 1);
            titled_ = false;
            heading_ = -1;
        } else if (IsCwTag(trimmed, "_G")) {
            // A "_G" with no "_S" before it still gets a group, one without the "_S" text.
            if (game_ < 0) {
                file_.groups.emplace_back();
                game_ = static_cast<int>(file_.groups.size() - 1);
                heading_ = -1;
            }
            // The first name of a game stands; a second "_G" before the next "_S" is reported and
            // ignored.
            if (titled_) {
                unread_.Add(line, CheatProblem::RepeatedKey);
                return;
            }
            file_.groups[static_cast<size_t>(game_)].name.assign(Trim(trimmed.substr(2)));
            titled_ = true;
        } else if (IsCwCheatTag(trimmed)) {
            FinishCheat();
            cheat_.Start();
            cheat_->name.assign(Trim(trimmed.substr(3)));
            cheat_->line = line.number;
            cheatLine_ = line;
        } else if (IsCwTag(trimmed, "_L") || IsCwTag(trimmed, "_M")) {
            if (!cheat_) {
                unread_.Add(line, CheatProblem::OutsideCheat);
                return;
            }
            // A comment may follow the code.
            std::string_view code = trimmed;
            // find gives npos, the largest value, for a mark that is absent, so min yields the
            // earlier of the two marks, or npos when there is neither, and substr then keeps the
            // whole line.
            const size_t comment = std::min(code.find("//"), code.find('#'));
            code = Trim(code.substr(0, comment));
            AppendLine(cheat_->code, code);
        } else {
            unread_.Add(line, CheatProblem::NotOfTheFormat);
        }
    }

    void FinishCheat() {
        if (!cheat_) {
            return;
        }
        Cheat& cheat = *cheat_;
        // Whether a cheat is a heading is known only once all its lines are in. A named heading
        // opens a group inside the game and joins it; a nameless one ends the heading in force.
        // After "_C0 Weapons" without code, a "_C0 Sword" with code goes into "Weapons", and
        // without such a heading it goes directly into the game.
        cheat.heading = cheat.code.empty();
        if (cheat.heading && !cheat.name.empty()) {
            file_.groups.push_back({cheat.name, {}, game_});
            heading_ = static_cast<int>(file_.groups.size() - 1);
            cheat.group = heading_;
        } else if (cheat.heading) {
            heading_ = -1;
            cheat.group = game_;
        } else {
            cheat.group = heading_ >= 0 ? heading_ : game_;
        }
        AddCheat(file_, std::move(cheat), unread_, cheatLine_);
        cheat_.Close();
    }

    OpenCheat cheat_;
    Line cheatLine_;
    int game_ = -1;
    int heading_ = -1;
    bool titled_ = false;
};

// ---------------------------------------------------------------------------------------------
// Dolphin GAMEID.ini

class DolphinReader final : public LineFormatReader {
public:
    using LineFormatReader::LineFormatReader;

private:
    void Finish() override {
        // The last cheat must be in the list before grouping, or it would be left without its
        // group.
        FinishCheat();
        GroupByHeadings(file_, 0, -1);
    }

    enum class Section : unsigned char { Before, ActionReplay, Gecko, Other };

    void ReadLine(const Line& line) override {
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.empty()) {
            return;
        }
        if (trimmed.starts_with('[')) {
            const size_t close = trimmed.find(']');
            if (close == std::string_view::npos) {
                unread_.Add(line, CheatProblem::UnclosedSection);
                return;
            }
            // A section line ends the open cheat even when the new section is ignored, so code
            // cannot run on from one section into the next. An unclosed bracket has already
            // returned above, leaving cheat and section as they were.
            FinishCheat();
            const std::string_view name = trimmed.substr(1, close - 1);
            // [ActionReplay_Enabled], [Gecko_Enabled], [OnFrame], [Core] and the rest are the
            // emulator's own.
            section_ = name == "ActionReplay" ? Section::ActionReplay
                       : name == "Gecko"      ? Section::Gecko
                                              : Section::Other;
            return;
        }
        // This test stands before the one for Section::Before, so comments at the top of the file
        // are not reported, and neither is anything in an ignored section.
        if (section_ == Section::Other || trimmed.starts_with('#')) {
            return;
        }
        if (section_ == Section::Before) {
            unread_.Add(line, CheatProblem::NotOfTheFormat);
            return;
        }
        // "+$" marked a code enabled in older files.
        std::string_view name = trimmed;
        // Dropping the '+' leaves the '$' form, so both spellings start a cheat in the same way.
        // The mark itself is not kept.
        if (name.starts_with("+$")) {
            name.remove_prefix(1);
        }
        if (name.starts_with('$')) {
            StartCheat(name.substr(1), line);
        } else if (!cheat_) {
            unread_.Add(line, CheatProblem::OutsideCheat);
        } else if (trimmed.starts_with('*')) {
            AppendLine(cheat_->note, trimmed.substr(1));
        } else {
            AppendLine(cheat_->code, trimmed);
        }
    }

    void StartCheat(std::string_view name, const Line& line) {
        FinishCheat();
        cheat_.Start();
        cheat_->line = line.number;
        cheatLine_ = line;
        name = Trim(name);
        // Gecko: "$Name [Creator]".
        if (section_ == Section::Gecko && name.ends_with(']')) {
            const size_t open = name.rfind('[');
            if (open != std::string_view::npos) {
                cheat_->author.assign(Trim(name.substr(open + 1, name.size() - open - 2)));
                name = Trim(name.substr(0, open));
            }
        }
        cheat_->name.assign(name);
    }

    void FinishCheat() {
        if (!cheat_) {
            return;
        }
        // A '$' line with no code below it is a heading, even if it has notes. GroupByHeadings
        // uses this flag once the whole file is read.
        cheat_->heading = cheat_->code.empty();
        AddCheat(file_, std::move(*cheat_), unread_, cheatLine_);
        cheat_.Close();
    }

    Section section_ = Section::Before;
    OpenCheat cheat_;
    Line cheatLine_;
};

}  // namespace

CheatFile ReadCheatFile(std::string_view bytes) {
    const std::string_view text = CutAtNul(bytes);
    // Readers begin after the byte order mark; otherwise it would stick to the first key or
    // bracket and no format would match.
    const size_t from = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;

    // The encoding is learnt only once the file begins as a format: a text that begins as none
    // costs its first lines, not a pass over the whole (the search in every text asks of each).
    const auto attempt = [&](CheatFormat format, auto read) -> std::optional<CheatFile> {
        // Each attempt fills a fresh CheatFile, so what a refused format put into its cheats,
        // groups and unread lines is gone before the next is tried.
        CheatFile file;
        file.format = format;
        file.encoding = IsUtf8Text(text) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
        UnreadList unread(file.unread);
        read(file, unread);
        // Headings alone make no cheat file.
        if (std::all_of(file.cheats.begin(), file.cheats.end(),
                        [](const Cheat& cheat) { return cheat.heading; })) {
            return std::nullopt;
        }
        return file;
    };
    std::optional<CheatFile> file;
    // The order matters because the first match decides, except for Dolphin. If a text passes one
    // of the first three tests but gives no cheats, the others are not tried.
    if (BeginsRetroArch(text, from)) {
        file = attempt(CheatFormat::RetroArch, [&](CheatFile& f, UnreadList& unread) {
            ChtReader(f, unread).Read(text, from);
        });
    } else if (BeginsCwCheat(text, from)) {
        file = attempt(CheatFormat::CwCheat, [&](CheatFile& f, UnreadList& unread) {
            CwCheatReader(f, unread).Read(text, from);
        });
    } else if (const CheatFormat xml = cheat_reading::XmlFormat(text); xml != CheatFormat::None) {
        file = attempt(xml, [&](CheatFile& f, UnreadList&) {
            // Replaces the encoding that `attempt` worked out from the text.
            f.encoding = TextEncoding::Utf8;
            cheat_reading::ReadXmlCheats(text, f);
        });
    } else {
        if (BeginsDolphin(text, from)) {
            file = attempt(CheatFormat::Dolphin, [&](CheatFile& f, UnreadList& unread) {
                DolphinReader(f, unread).Read(text, from);
            });
        }
        // A .pnach that begins with "[Player\Max HP]" passes the Dolphin test first. That reader
        // ignores the unknown section, finds no cheats and leaves `file` empty, so the text is
        // read again here.
        if (!file && BeginsPnach(text, from)) {
            file = attempt(CheatFormat::Pnach, [&](CheatFile& f, UnreadList& unread) {
                PnachReader(f, unread).Read(text, from);
            });
        }
    }
    if (!file) {
        return {};
    }
    // `text` is shorter than `bytes` only when CutAtNul cut something off. The part left out is
    // reported as one unread range, from the end of `text` to the end of `bytes`.
    if (text.size() < bytes.size()) {
        // The cut falls on the last line of `text`, unless that line has already ended or there is
        // none; then it falls on the next, hence the 1 added.
        const size_t line = cheat_reading::CountLines(text) +
                            (text.empty() || text.back() == '\n' || text.back() == '\r' ? 1 : 0);
        UnreadList(file->unread).Add(line, line, text.size(), bytes.size(), CheatProblem::AfterNul);
    }
    // *file is an lvalue, so without the move all the cheats would be copied.
    return std::move(*file);
}

}  // namespace varmelik
