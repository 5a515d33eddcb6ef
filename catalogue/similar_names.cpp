#include "similar_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace varmelik {
namespace {

bool IsCyrillicLetter(char32_t cp) {
    return cp >= 0x0400 && cp <= 0x04FF;
}

bool IsLatinLetter(char32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

char32_t LooseFoldSlow(char32_t cp) {
    cp = FoldLetter(cp);
    return IsPunctuationOrBlank(cp) ? 0 : cp;
}

// ASCII is most of every name: folded through a table, made once from the general rule.
const std::array<char, 128>& AsciiLooseFold() {
    static const std::array<char, 128> kTable = [] {
        std::array<char, 128> folded{};
        for (char32_t cp = 0; cp < 128; ++cp) {
            folded[cp] = static_cast<char>(LooseFoldSlow(cp));
        }
        return folded;
    }();
    return kTable;
}

void AppendUtf8(char32_t cp, std::string& out) {
    char utf8[4];
    out.append(utf8, PutUtf8(cp, utf8));
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) {
        AppendUtf8(cp, out);
    }
    return out;
}

// Control characters count as blank too, as everything up to the space does.
bool IsBlank(char32_t cp) {
    return cp <= ' ' || cp == 0xA0 || cp == 0x3000;
}

// As the offer shows the text: without blanks at either end, each run of them one space.
std::u32string Tidied(std::u32string_view text) {
    std::u32string tidy;
    for (const char32_t cp : text) {
        if (!IsBlank(cp)) {
            tidy.push_back(cp);
        } else if (!tidy.empty() && tidy.back() != ' ') {
            tidy.push_back(' ');
        }
    }
    if (!tidy.empty() && tidy.back() == ' ') {
        tidy.pop_back();
    }
    return tidy;
}

// The keys of both layouts, one column per key: the plain layer, then Shift's. A backquote key
// gives ё, the punctuation keys of the letter rows Russian letters, and Shift on the digit keys
// other signs.
constexpr std::u32string_view kQwertyKeys =
    U"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&|";
constexpr std::u32string_view kJcukenKeys =
    U"ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?/";
// SwapKeyboardLayout takes an index found in one string and reads the other with it, so a shorter
// string would be read past its end.
static_assert(kQwertyKeys.size() == kJcukenKeys.size());

// How each Cyrillic letter, or a run of them, is written in Latin ones: the common spelling
// first, then the others people write.
struct Romanisation {
    std::u32string_view cyrillic;
    std::array<std::u32string_view, 4> spellings;
    // The spelling in each other way of writing the whole text (kSystems), as an index into
    // `spellings`.
    std::array<uint8_t, 3> systems;
    bool wordEnd;  // only where a word ends
};
// Besides the common one: the simple one (х h, й i, ц c, ю iu, я ia), the one with j (й j, ю ju,
// я ja), and the one Russian spells English words in (к c, ай i, э a, ю u, мен man).
constexpr size_t kSystems = 3;
constexpr std::array<Romanisation, 38> kRomanisations = {{
    // Runs first, so they win over their letters.
    {U"мен", {U"men", U"man"}, {0, 0, 1}, true},
    {U"ай", {U"ay", U"ai", U"aj", U"i"}, {1, 2, 3}, false},
    {U"кс", {U"ks", U"x"}, {0, 0, 1}, false},
    {U"кк", {U"kk", U"ck"}, {0, 0, 1}, false},
    {U"дж", {U"dzh", U"j", U"dj"}, {0, 0, 1}, false},
    {U"а", {U"a"}, {}, false},
    {U"б", {U"b"}, {}, false},
    {U"в", {U"v", U"w"}, {}, false},
    {U"г", {U"g"}, {}, false},
    {U"д", {U"d"}, {}, false},
    {U"е", {U"e", U"ye"}, {}, false},
    {U"ё", {U"yo", U"e", U"jo"}, {1, 2, 0}, false},
    {U"ж", {U"zh", U"j"}, {}, false},
    {U"з", {U"z"}, {}, false},
    {U"и", {U"i", U"y"}, {}, false},
    {U"й", {U"y", U"i", U"j"}, {1, 2, 0}, false},
    {U"к", {U"k", U"c"}, {0, 0, 1}, false},
    {U"л", {U"l"}, {}, false},
    {U"м", {U"m"}, {}, false},
    {U"н", {U"n"}, {}, false},
    {U"о", {U"o"}, {}, false},
    {U"п", {U"p"}, {}, false},
    {U"р", {U"r"}, {}, false},
    {U"с", {U"s"}, {}, false},
    {U"т", {U"t"}, {}, false},
    {U"у", {U"u", U"oo"}, {}, false},
    {U"ф", {U"f"}, {}, false},
    {U"х", {U"kh", U"h", U"x"}, {1, 1, 1}, false},
    {U"ц", {U"ts", U"c", U"tz"}, {1, 1, 1}, false},
    {U"ч", {U"ch"}, {}, false},
    {U"ш", {U"sh"}, {}, false},
    {U"щ", {U"shch", U"sch", U"sh"}, {1, 1, 0}, false},
    {U"ъ", {U""}, {}, false},
    {U"ы", {U"y"}, {}, false},
    {U"ь", {U""}, {}, false},
    {U"э", {U"e", U"a"}, {0, 0, 1}, false},
    {U"ю", {U"yu", U"iu", U"ju", U"u"}, {1, 2, 3}, false},
    {U"я", {U"ya", U"ia", U"ja"}, {1, 2, 0}, false},
}};

// How Latin letters are read as Cyrillic ones: longer spellings first, the common reading first.
struct Cyrillisation {
    std::u32string_view latin;
    std::array<std::u32string_view, 3> readings;
};
// The search takes the first row that the remaining text starts with, so a spelling must stand
// before its own prefixes. With "s" above "sh", "sh" would be read as с and х and its row never
// reached.
constexpr std::array<Cyrillisation, 42> kCyrillisations = {{
    {U"shch", {U"щ"}},
    {U"sch", {U"щ", U"ш"}},
    {U"zh", {U"ж"}},
    {U"kh", {U"х"}},
    {U"ch", {U"ч"}},
    {U"sh", {U"ш"}},
    {U"ts", {U"ц", U"тс"}},
    {U"tz", {U"ц"}},
    {U"yu", {U"ю"}},
    {U"ju", {U"ю"}},
    {U"ya", {U"я"}},
    {U"ja", {U"я"}},
    {U"yo", {U"ё"}},
    {U"jo", {U"ё"}},
    {U"ph", {U"ф"}},
    {U"ck", {U"к"}},
    {U"a", {U"а"}},
    {U"b", {U"б"}},
    {U"c", {U"ц", U"к", U"с"}},
    {U"d", {U"д"}},
    {U"e", {U"е", U"э"}},
    {U"f", {U"ф"}},
    {U"g", {U"г"}},
    {U"h", {U"х"}},
    {U"i", {U"и", U"й"}},
    {U"j", {U"й", U"ж"}},
    {U"k", {U"к"}},
    {U"l", {U"л"}},
    {U"m", {U"м"}},
    {U"n", {U"н"}},
    {U"o", {U"о"}},
    {U"p", {U"п"}},
    {U"q", {U"к"}},
    {U"r", {U"р"}},
    {U"s", {U"с"}},
    {U"t", {U"т"}},
    {U"u", {U"у"}},
    {U"v", {U"в"}},
    {U"w", {U"в"}},
    {U"x", {U"кс", U"х"}},
    {U"z", {U"з"}},
    // "y" is read by what precedes it: see Transliterate.
    {U"y", {U"ы", U"й", U"и"}},
}};

// Expects a small letter. "y" counts as a vowel so that a second one in a row is read as й:
// "krasnyy" gives "красный" first.
bool IsLatinVowel(char32_t cp) {
    return cp == 'a' || cp == 'e' || cp == 'i' || cp == 'o' || cp == 'u' || cp == 'y';
}

using Choices = std::vector<std::u32string_view>;

// One place of the text: the ways of writing it, and which one each other system takes.
struct Position {
    Choices choices;
    std::array<uint8_t, kSystems> systems{};
};

// The common string (every first choice), the string of each system, then every string made by
// taking one choice from each position, where positions whose choices would make more than
// kMaxSpellings in all give their first only; none twice, kMaxSpellings at most.
std::vector<std::u32string> Spell(const std::vector<Position>& positions) {
    std::vector<std::u32string> spellings(1);
    for (const Position& position : positions) {
        spellings.front() += position.choices.front();
    }
    for (size_t system = 0; system < kSystems; ++system) {
        std::u32string spelling;
        for (const Position& position : positions) {
            spelling += position.choices[position.systems[system]];
        }
        if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
            spellings.push_back(std::move(spelling));
        }
    }
    std::vector<std::u32string> combined(1);
    for (const Position& position : positions) {
        const Choices& choices = position.choices;
        const bool branch = combined.size() * choices.size() <= kMaxSpellings;
        std::vector<std::u32string> next;
        next.reserve(combined.size() * (branch ? choices.size() : 1));
        for (const std::u32string& start : combined) {
            for (size_t c = 0; c < (branch ? choices.size() : 1); ++c) {
                next.push_back(start + std::u32string(choices[c]));
            }
        }
        combined = std::move(next);
    }
    for (std::u32string& spelling : combined) {
        if (spellings.size() == kMaxSpellings) {
            break;
        }
        if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
            spellings.push_back(std::move(spelling));
        }
    }
    return spellings;
}

template <size_t N>
Choices NonEmpty(const std::array<std::u32string_view, N>& spellings) {
    Choices choices;
    for (size_t i = 0; i < spellings.size(); ++i) {
        // The first spelling may be empty (ъ); later empty slots are unused.
        if (i == 0 || !spellings[i].empty()) {
            choices.push_back(spellings[i]);
        }
    }
    return choices;
}

}  // namespace

char32_t LooseFold(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<unsigned char>(AsciiLooseFold()[cp]);
    }
    // The basic Cyrillic block is all letters: nothing there is dropped.
    if (cp >= 0x0400 && cp <= 0x045F) {
        return FoldLetter(cp);
    }
    return LooseFoldSlow(cp);
}

// Adds to the end of out without clearing it. Bytes below 0x80 are taken as whole characters in
// any name encoding, which spares most names the decoder.
void AppendLooseFold(std::string_view name, NameEncoding encoding, std::string& out) {
    const std::array<char, 128>& ascii = AsciiLooseFold();
    size_t pos = 0;
    while (pos < name.size()) {
        const auto byte = static_cast<unsigned char>(name[pos]);
        if (byte < 0x80) {
            if (const char folded = ascii[byte]; folded != 0) {
                out.push_back(folded);
            }
            ++pos;
            continue;
        }
        // NextNameChar moves pos past the character, so the loop advances even when the fold drops
        // it.
        if (const char32_t folded = LooseFold(NextNameChar(name, encoding, pos)); folded != 0) {
            AppendUtf8(folded, out);
        }
    }
}

std::string LooseFoldText(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) {
        if (const char32_t folded = LooseFold(cp); folded != 0) {
            AppendUtf8(folded, out);
        }
    }
    return out;
}

// One Cyrillic letter anywhere makes the whole text count as typed in the Russian layout;
// otherwise it is read from the Latin one, so "ghbdtn" gives "привет". The direction also settles
// signs that both layouts have: a full stop becomes "/" one way and ю the other. Characters on
// neither list, such as digits and spaces, stay.
std::u32string SwapKeyboardLayout(std::u32string_view typed) {
    const bool fromJcuken = std::any_of(typed.begin(), typed.end(), IsCyrillicLetter);
    const std::u32string_view from = fromJcuken ? kJcukenKeys : kQwertyKeys;
    const std::u32string_view to = fromJcuken ? kQwertyKeys : kJcukenKeys;
    std::u32string swapped(typed);
    for (char32_t& cp : swapped) {
        if (const size_t key = from.find(cp); key != std::u32string_view::npos) {
            cp = to[key];
        }
    }
    return swapped;
}

std::vector<std::u32string> Transliterate(std::u32string_view typed) {
    std::u32string folded;
    folded.reserve(typed.size());
    for (const char32_t cp : typed) {
        folded.push_back(SimpleCaseFold(cp));
    }
    std::vector<Position> positions;
    size_t pos = 0;
    while (pos < folded.size()) {
        const char32_t cp = folded[pos];
        const std::u32string_view rest = std::u32string_view(folded).substr(pos);
        if (IsCyrillicLetter(cp)) {
            const auto* found = std::find_if(
                kRomanisations.begin(), kRomanisations.end(), [rest](const Romanisation& r) {
                    return rest.starts_with(r.cyrillic) &&
                           (!r.wordEnd || rest.size() == r.cyrillic.size() ||
                            !IsCyrillicLetter(rest[r.cyrillic.size()]));
                });
            if (found != kRomanisations.end()) {
                positions.push_back({NonEmpty(found->spellings), found->systems});
                pos += found->cyrillic.size();
                continue;
            }
        }
        if (IsLatinLetter(cp)) {
            const auto* found =
                std::find_if(kCyrillisations.begin(), kCyrillisations.end(),
                             [rest](const Cyrillisation& c) { return rest.starts_with(c.latin); });
            if (found != kCyrillisations.end()) {
                Choices readings = NonEmpty(found->readings);
                // "y" after a vowel is й ("morskoy"), elsewhere ы ("ryba").
                if (found->latin == U"y" && pos > 0 && IsLatinVowel(folded[pos - 1])) {
                    std::swap(readings[0], readings[1]);
                }
                positions.push_back({std::move(readings)});
                pos += found->latin.size();
                continue;
            }
        }
        positions.push_back({{std::u32string_view(&folded[pos], 1)}});
        ++pos;
    }
    return Spell(positions);
}

namespace {

// Edit distances by dynamic programming, for patterns too long for one machine word: column j
// holds the distances between pattern prefixes and the best text stretch ending at text character
// j, capped at 2; the two columns before it serve swaps. Calls atEnd as FindEnds does.
template <class AtEnd>
void FindEndsLong(std::u32string_view pattern, std::string_view text, const AtEnd& atEnd) {
    const size_t m = pattern.size();
    std::vector<uint8_t> columns(3 * (m + 1));
    uint8_t* before = columns.data();  // column j - 2
    uint8_t* last = before + m + 1;    // column j - 1
    uint8_t* now = last + m + 1;       // column j
    for (size_t i = 0; i <= m; ++i) {
        last[i] = static_cast<uint8_t>(std::min<size_t>(i, 2));
    }
    char32_t previous = 0;
    bool hasPrevious = false;
    size_t pos = 0;
    size_t read = 0;
    while (pos < text.size()) {
        const char32_t c = NextTextChar(text, pos, TextEncoding::Utf8);
        ++read;
        now[0] = 0;
        for (size_t i = 1; i <= m; ++i) {
            int best = std::min(
                {last[i - 1] + (pattern[i - 1] == c ? 0 : 1), last[i] + 1, now[i - 1] + 1});
            if (hasPrevious && i >= 2 && pattern[i - 1] == previous && pattern[i - 2] == c) {
                best = std::min(best, before[i - 2] + 1);
            }
            now[i] = static_cast<uint8_t>(std::min(best, 2));
        }
        if (now[m] <= 1 && atEnd(read)) {
            return;
        }
        std::swap(before, last);
        std::swap(last, now);
        previous = c;
        hasPrevious = true;
    }
}

// True when `text` is `pattern` with exactly one typo: a character wrong, missing, added, or two
// adjacent ones swapped.
template <class Text>
bool OneTypoApart(std::u32string_view pattern, const Text& text) {
    const size_t m = pattern.size();
    const size_t n = text.size();
    size_t same = 0;  // how long a start they share
    while (same < m && same < n && pattern[same] == static_cast<char32_t>(text[same])) {
        ++same;
    }
    const auto tailsEqual = [&](size_t inPattern, size_t inText) {
        if (m - inPattern != n - inText) {
            return false;
        }
        for (size_t i = 0; inPattern + i < m; ++i) {
            if (pattern[inPattern + i] != static_cast<char32_t>(text[inText + i])) {
                return false;
            }
        }
        return true;
    };
    if (n == m) {
        if (same == m) {
            return false;
        }
        return tailsEqual(same + 1, same + 1) ||
               (same + 1 < m && pattern[same] == static_cast<char32_t>(text[same + 1]) &&
                pattern[same + 1] == static_cast<char32_t>(text[same]) &&
                tailsEqual(same + 2, same + 2));
    }
    if (n + 1 == m) {
        return tailsEqual(same + 1, same);
    }
    if (n == m + 1) {
        return tailsEqual(same, same + 1);
    }
    return false;
}

}  // namespace

// Builds a mask for each character, with bit i set where the pattern has it at place i: for
// "anna", a gets bits 0 and 3 and n gets bits 1 and 2. A pattern over kMaxBits gets no masks,
// because OccursIn compares it by columns instead.
OneTypoPattern::OneTypoPattern(std::u32string_view pattern) : pattern_(pattern) {
    if (pattern_.size() > kMaxBits) {
        return;
    }
    for (size_t i = 0; i < pattern_.size(); ++i) {
        const char32_t c = pattern_[i];
        const uint64_t bit = uint64_t{1} << i;
        if (c < asciiMasks_.size()) {
            asciiMasks_[c] |= bit;
            continue;
        }
        const auto known = std::find_if(otherMasks_.begin(), otherMasks_.end(),
                                        [c](const auto& entry) { return entry.first == c; });
        if (known != otherMasks_.end()) {
            known->second |= bit;
        } else {
            otherMasks_.emplace_back(c, bit);
        }
    }
}

// A character absent from the pattern has mask 0, which ends every exact match in progress.
uint64_t OneTypoPattern::MaskOf(char32_t c) const {
    if (c < asciiMasks_.size()) {
        return asciiMasks_[c];
    }
    for (const auto& [character, mask] : otherMasks_) {
        if (character == c) {
            return mask;
        }
    }
    return 0;
}

template <class AtEnd>
void OneTypoPattern::FindEnds(std::string_view text, const AtEnd& atEnd) const {
    const size_t m = pattern_.size();
    if (m > kMaxBits) {
        FindEndsLong(pattern_, text, atEnd);
        return;
    }
    // Shift-and with one error (Wu and Manber), swaps added: bit i of `exact` is set when the
    // pattern's first i + 1 characters end at the text character just read, of `typo` when they
    // do with at most one typo.
    const uint64_t found = uint64_t{1} << (m - 1);
    uint64_t exact = 0;
    uint64_t typo = 1;         // the first character left out matches before the text
    uint64_t exactBefore = 0;  // `exact` one character earlier
    uint64_t previousMask = 0;
    size_t pos = 0;
    size_t read = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        uint64_t mask = 0;
        if (byte < 0x80) {
            mask = asciiMasks_[byte];
            ++pos;
        } else {
            mask = MaskOf(NextTextChar(text, pos, TextEncoding::Utf8));
        }
        ++read;
        const uint64_t nextExact = ((exact << 1) | 1) & mask;
        const uint64_t wrong = (exact << 1) | 1;        // this character replaces the next one
        const uint64_t added = exact;                   // this character is one too many
        const uint64_t missing = (nextExact << 1) | 1;  // the next pattern character is left out
        const uint64_t swapped = ((exactBefore << 2) | 2) & (mask << 1) & previousMask;
        typo = (((typo << 1) | 1) & mask) | wrong | added | missing | swapped;
        exactBefore = exact;
        exact = nextExact;
        previousMask = mask;
        if ((typo & found) != 0 && atEnd(read)) {
            return;
        }
    }
}

bool OneTypoPattern::OccursIn(std::string_view text) const {
    if (pattern_.size() <= 1) {
        return true;  // one character may be the typo
    }
    bool occurs = false;
    FindEnds(text, [&occurs](size_t /*end*/) { return occurs = true; });
    return occurs;
}

void OneTypoPattern::CorrectionsIn(std::string_view text, Scratch& scratch,
                                   std::vector<std::string_view>& found) const {
    found.clear();
    const size_t m = pattern_.size();
    if (m <= 1) {
        return;
    }
    scratch.ends.clear();
    FindEnds(text, [&scratch](size_t end) {
        scratch.ends.push_back(end);
        return false;
    });
    if (scratch.ends.empty()) {
        return;
    }
    const auto addOnce = [&found](std::string_view stretch) {
        if (std::find(found.begin(), found.end(), stretch) == found.end()) {
            found.push_back(stretch);
        }
    };
    // Most names are ASCII alone: a character is a byte.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(text.begin(), text.end(), ascii)) {
        for (const size_t end : scratch.ends) {
            for (const size_t length : {m - 1, m, m + 1}) {
                if (length <= end && OneTypoApart(pattern_, text.substr(end - length, length))) {
                    addOnce(text.substr(end - length, length));
                }
            }
        }
        return;
    }
    scratch.characters.clear();
    scratch.offsets.assign(1, 0);
    size_t pos = 0;
    while (pos < text.size()) {
        scratch.characters.push_back(NextTextChar(text, pos, TextEncoding::Utf8));
        scratch.offsets.push_back(pos);
    }
    const std::span<const char32_t> characters(scratch.characters);
    for (const size_t end : scratch.ends) {
        for (const size_t length : {m - 1, m, m + 1}) {
            if (length > end || !OneTypoApart(pattern_, characters.subspan(end - length, length))) {
                continue;
            }
            const size_t from = scratch.offsets[end - length];
            addOnce(text.substr(from, scratch.offsets[end] - from));
        }
    }
}

bool OccursWithOneTypo(std::u32string_view pattern, std::string_view text) {
    return OneTypoPattern(pattern).OccursIn(text);
}

namespace {

bool HasCase(char32_t cp) {
    return SimpleCaseFold(cp) != cp;
}

// The capital of a small Latin or Cyrillic letter, the letters the other layout and alphabet
// write; any other character as it is.
char32_t Capital(char32_t cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) ||
        (cp >= 0x0430 && cp <= 0x044F)) {
        return cp - 0x20;
    }
    if (cp >= 0x0450 && cp <= 0x045F) {
        return cp - 0x50;
    }
    return cp;
}

bool IsWordCharacter(char32_t cp) {
    return LooseFold(cp) != 0;
}

// The stretches of characters that are not punctuation or blanks, as [begin, end) pairs.
std::vector<std::pair<size_t, size_t>> Words(std::u32string_view text) {
    std::vector<std::pair<size_t, size_t>> words;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < text.size() && IsWordCharacter(text[i])) {
            ++i;
        }
        words.emplace_back(begin, i);
    }
    return words;
}

// The indices of the characters of `written` its loose folding keeps.
std::vector<size_t> KeptCharacters(std::u32string_view written) {
    std::vector<size_t> kept;
    for (size_t i = 0; i < written.size(); ++i) {
        if (IsWordCharacter(written[i])) {
            kept.push_back(i);
        }
    }
    return kept;
}

std::u32string Utf32(std::string_view utf8) {
    std::u32string text;
    size_t pos = 0;
    while (pos < utf8.size()) {
        text.push_back(NextTextChar(utf8, pos, TextEncoding::Utf8));
    }
    return text;
}

std::u32string Folded(std::u32string_view text) {
    std::u32string folded;
    for (const char32_t cp : text) {
        if (const char32_t f = LooseFold(cp); f != 0) {
            folded.push_back(f);
        }
    }
    return folded;
}

// The longest run of bytes that every spelling holds: a name without it holds none of them.
std::string CommonPiece(const std::vector<SimilarForm::Spelling>& spellings) {
    const std::string_view first = spellings.front().folded;
    for (size_t length = first.size(); length > 0; --length) {
        for (size_t from = 0; from + length <= first.size(); ++from) {
            const std::string_view piece = first.substr(from, length);
            if (std::all_of(spellings.begin(), spellings.end(),
                            [piece](const SimilarForm::Spelling& s) {
                                return s.folded.find(piece) != std::string::npos;
                            })) {
                return std::string(piece);
            }
        }
    }
    return {};
}

}  // namespace

std::u32string CasedLike(std::u32string_view converted, std::u32string_view typed) {
    std::u32string cased(converted);
    const auto from = Words(typed);
    const auto to = Words(converted);
    if (from.size() != to.size()) {
        return cased;
    }
    for (size_t w = 0; w < from.size(); ++w) {
        const std::u32string_view word =
            typed.substr(from[w].first, from[w].second - from[w].first);
        const auto letters = std::count_if(
            word.begin(), word.end(), [](char32_t cp) { return HasCase(cp) || Capital(cp) != cp; });
        const auto capitals = std::count_if(word.begin(), word.end(), HasCase);
        // "3D" is in capitals, "Я" only begins with one.
        const bool allCapitals = capitals > 0 && capitals == letters && word.size() >= 2;
        const bool firstCapital = HasCase(word.front());
        for (size_t i = to[w].first; i < to[w].second; ++i) {
            const bool capital = allCapitals || (firstCapital && i == to[w].first);
            cased[i] = capital ? Capital(SimpleCaseFold(cased[i])) : SimpleCaseFold(cased[i]);
        }
    }
    return cased;
}

std::u32string Corrected(std::u32string_view written, std::u32string_view pattern,
                         std::u32string_view corrected) {
    const std::vector<size_t> kept = KeptCharacters(written);
    std::u32string out(written);
    if (kept.size() != pattern.size()) {
        return std::u32string(corrected);
    }
    const size_t m = pattern.size();
    const size_t n = corrected.size();
    size_t same = 0;
    while (same < m && same < n && pattern[same] == corrected[same]) {
        ++same;
    }
    const auto inCaseOf = [&](char32_t c, size_t at) {
        return HasCase(written[at]) ? Capital(c) : c;
    };
    if (n == m) {
        // A letter wrong, or two swapped: each differing place takes the new letter.
        for (size_t i = same; i < m; ++i) {
            if (pattern[i] != corrected[i]) {
                out[kept[i]] = inCaseOf(corrected[i], kept[i]);
            }
        }
        return out;
    }
    if (n + 1 == m) {
        out.erase(kept[same], 1);
        return out;
    }
    // A letter put in: into the word of the letter before it, a capital only among capitals.
    const auto capitalAt = [&](size_t i) { return i < m && HasCase(written[kept[i]]); };
    bool capital = false;
    if (same > 0 && same < m) {
        capital = capitalAt(same - 1) && capitalAt(same);
    } else if (same > 0) {
        capital = same >= 2 && capitalAt(same - 1) && capitalAt(same - 2);
    } else {
        capital = capitalAt(0) && capitalAt(1);
    }
    const char32_t added = corrected[same];
    out.insert(same > 0 ? kept[same - 1] + 1 : kept[0], 1, capital ? Capital(added) : added);
    return out;
}

SimilarNameMatcher::SimilarNameMatcher(std::string_view typed) {
    const std::optional<std::u32string> characters = DecodeTyped(typed);
    if (!characters) {
        return;
    }
    const std::u32string tidy = Tidied(*characters);
    const std::u32string folded = Folded(tidy);
    if (folded.empty()) {
        return;
    }
    const std::string asTyped = ToUtf8(folded);
    forms_.push_back({SimilarForm::Kind::AsTyped, {{asTyped, tidy}}});

    if (folded.size() >= kOtherFormsFromLetters) {
        const std::u32string swapped = SwapKeyboardLayout(tidy);
        if (std::string spelling = LooseFoldText(swapped);
            !spelling.empty() && spelling != asTyped) {
            forms_.push_back({SimilarForm::Kind::OtherLayout,
                              {{std::move(spelling), CasedLike(swapped, swapped)}}});
        }
        SimilarForm otherScript{SimilarForm::Kind::OtherScript, {}};
        for (const std::u32string& written : Transliterate(tidy)) {
            std::string loose = LooseFoldText(written);
            const auto same = [&loose](const SimilarForm::Spelling& s) {
                return s.folded == loose;
            };
            if (!loose.empty() && loose != asTyped &&
                std::none_of(otherScript.spellings.begin(), otherScript.spellings.end(), same)) {
                otherScript.spellings.push_back({std::move(loose), CasedLike(written, tidy)});
            }
        }
        if (!otherScript.spellings.empty()) {
            forms_.push_back(std::move(otherScript));
        }
    }

    // Each form above once more with a typo, in its first spelling.
    plainForms_ = forms_.size();
    for (size_t f = 0; f < plainForms_; ++f) {
        const SimilarForm::Kind kind =
            forms_[f].kind == SimilarForm::Kind::AsTyped       ? SimilarForm::Kind::OneTypo
            : forms_[f].kind == SimilarForm::Kind::OtherLayout ? SimilarForm::Kind::OtherLayoutTypo
                                                               : SimilarForm::Kind::OtherScriptTypo;
        SimilarForm::Spelling from = forms_[f].spellings.front();
        std::u32string pattern = Utf32(from.folded);
        if (pattern.size() < kTypoFromLetters) {
            continue;
        }
        const std::u32string_view p = pattern;
        const size_t head = (p.size() - 1) / 2;
        const size_t last = p.size() - 1;
        typos_.push_back({forms_.size(), pattern, OneTypoPattern(pattern),
                          ToUtf8(p.substr(0, head)), ToUtf8(p.substr(head + 1)),
                          p[0] == p[1] ? std::string() : ToUtf8(p.substr(1)),
                          p[last] == p[last - 1] ? std::string() : ToUtf8(p.substr(0, last))});
        forms_.push_back({kind, {std::move(from)}});
    }

    for (size_t f = 0; f < plainForms_; ++f) {
        commonPieces_.push_back(CommonPiece(forms_[f].spellings));
    }
    for (const SimilarForm& form : forms_) {
        std::vector<bool> beyond;
        for (const SimilarForm::Spelling& spelling : form.spellings) {
            beyond.push_back(
                std::any_of(spelling.folded.begin(), spelling.folded.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
        }
        beyondAscii_.push_back(std::move(beyond));
    }
}

SimilarTally SimilarNameMatcher::NewTally() const {
    SimilarTally tally;
    for (const SimilarForm& form : forms_) {
        tally.found.emplace_back(form.spellings.size(), 0);
    }
    tally.corrections.resize(forms_.size());
    tally.lastReadings.resize(forms_.size());
    return tally;
}

void SimilarTally::Add(const SimilarTally& other) {
    for (size_t f = 0; f < found.size() && f < other.found.size(); ++f) {
        for (size_t s = 0; s < found[f].size(); ++s) {
            found[f][s] += other.found[f][s];
        }
    }
    for (size_t f = 0; f < corrections.size() && f < other.corrections.size(); ++f) {
        for (const auto& [text, counts] : other.corrections[f]) {
            Correction& mine = corrections[f][text];
            mine.names += counts.names;
            mine.unfound += counts.unfound;
        }
    }
}

void SimilarNameMatcher::Count(std::string_view foldedName, SimilarTally& tally) const {
    const bool ascii = std::all_of(foldedName.begin(), foldedName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    for (size_t f = 0; f < plainForms_; ++f) {
        const std::vector<SimilarForm::Spelling>& spellings = forms_[f].spellings;
        if (spellings.size() > 1 && foldedName.find(commonPieces_[f]) == std::string_view::npos) {
            continue;
        }
        for (size_t s = 0; s < spellings.size(); ++s) {
            if ((!ascii || !beyondAscii_[f][s]) &&
                foldedName.find(spellings[s].folded) != std::string_view::npos) {
                ++tally.found[f][s];
            }
        }
    }
    std::vector<std::string_view>& stretches = tally.stretches;
    for (const Typo& typo : typos_) {
        if (foldedName.find(typo.head) == std::string_view::npos &&
            foldedName.find(typo.tail) == std::string_view::npos) {
            continue;
        }
        typo.matcher.CorrectionsIn(foldedName, tally.scratch, stretches);
        if (stretches.empty()) {
            continue;
        }
        const bool holdsItself =
            foldedName.find(forms_[typo.form].spellings.front().folded) != std::string_view::npos;
        SimilarTally::Corrections& corrections = tally.corrections[typo.form];
        for (const std::string_view stretch : stretches) {
            if (stretch == typo.withoutFirst || stretch == typo.withoutLast) {
                continue;
            }
            // Names side by side mostly read the same: the last reading is kept at hand.
            SimilarTally::LastReading& last = tally.lastReadings[typo.form];
            if (last.counts == nullptr || last.text != stretch) {
                last.text.assign(stretch);
                last.counts = &corrections[last.text];
            }
            ++last.counts->names;
            last.counts->unfound += holdsItself ? 0 : 1;
        }
    }
}

std::vector<SimilarNames> SimilarNameMatcher::Offers(const SimilarTally& tally) const {
    std::vector<SimilarNames> offers;
    for (size_t f = 0; f < plainForms_; ++f) {
        const std::vector<int>& found = tally.found[f];
        const auto best = std::max_element(found.begin(), found.end());
        if (best != found.end() && *best > 0) {
            const SimilarForm::Spelling& spelling =
                forms_[f].spellings[static_cast<size_t>(best - found.begin())];
            offers.push_back({forms_[f].kind, ToUtf8(spelling.written), spelling.folded, *best});
        }
    }
    for (const Typo& typo : typos_) {
        // The reading that finds the most names the text itself does not; on a tie the longer,
        // then the first in byte order, so the offer does not depend on the order names are
        // read in.
        const SimilarTally::Corrections& corrections = tally.corrections[typo.form];
        const auto best = std::min_element(corrections.begin(), corrections.end(),
                                           [](const auto& a, const auto& b) {
                                               if (a.second.unfound != b.second.unfound) {
                                                   return a.second.unfound > b.second.unfound;
                                               }
                                               if (a.first.size() != b.first.size()) {
                                                   return a.first.size() > b.first.size();
                                               }
                                               return a.first < b.first;
                                           });
        if (best == corrections.end() || best->second.unfound == 0) {
            continue;
        }
        const SimilarForm& form = forms_[typo.form];
        offers.push_back(
            {form.kind,
             ToUtf8(Corrected(form.spellings.front().written, typo.pattern, Utf32(best->first))),
             best->first, best->second.names});
    }
    std::stable_sort(
        offers.begin(), offers.end(),
        [](const SimilarNames& a, const SimilarNames& b) { return a.count > b.count; });
    std::vector<SimilarNames> distinct;
    for (SimilarNames& offer : offers) {
        const auto same = [&offer](const SimilarNames& o) { return o.spelling == offer.spelling; };
        if (std::none_of(distinct.begin(), distinct.end(), same)) {
            distinct.push_back(std::move(offer));
        }
    }
    return distinct;
}

}  // namespace varmelik
