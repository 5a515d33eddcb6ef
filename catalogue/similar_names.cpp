#include "similar_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

bool IsBlank(char32_t cp) {
    return cp <= ' ' || cp == 0xA0 || cp == 0x3000;
}

// Without blanks at either end, as the offer shows it.
std::u32string_view Trimmed(std::u32string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The keys of both layouts, one column per key: the plain layer, then Shift's. A backquote key
// gives ё, the punctuation keys of the letter rows Russian letters, and Shift on the digit keys
// other signs.
constexpr std::u32string_view kQwertyKeys =
    U"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&|";
constexpr std::u32string_view kJcukenKeys =
    U"ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?/";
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
// j, capped at 2; the two columns before it serve swaps.
bool OccursWithOneTypoLong(std::u32string_view pattern, std::string_view text) {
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
    while (pos < text.size()) {
        const char32_t c = NextTextChar(text, pos, TextEncoding::Utf8);
        now[0] = 0;
        for (size_t i = 1; i <= m; ++i) {
            int best = std::min(
                {last[i - 1] + (pattern[i - 1] == c ? 0 : 1), last[i] + 1, now[i - 1] + 1});
            if (hasPrevious && i >= 2 && pattern[i - 1] == previous && pattern[i - 2] == c) {
                best = std::min(best, before[i - 2] + 1);
            }
            now[i] = static_cast<uint8_t>(std::min(best, 2));
        }
        if (now[m] <= 1) {
            return true;
        }
        std::swap(before, last);
        std::swap(last, now);
        previous = c;
        hasPrevious = true;
    }
    return false;
}

}  // namespace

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

bool OneTypoPattern::OccursIn(std::string_view text) const {
    const size_t m = pattern_.size();
    if (m <= 1) {
        return true;  // one character may be the typo
    }
    if (m > kMaxBits) {
        return OccursWithOneTypoLong(pattern_, text);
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
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        uint64_t mask = 0;
        if (byte < 0x80) {
            mask = asciiMasks_[byte];
            ++pos;
        } else {
            mask = MaskOf(NextTextChar(text, pos, TextEncoding::Utf8));
        }
        const uint64_t nextExact = ((exact << 1) | 1) & mask;
        const uint64_t wrong = (exact << 1) | 1;        // this character replaces the next one
        const uint64_t added = exact;                   // this character is one too many
        const uint64_t missing = (nextExact << 1) | 1;  // the next pattern character is left out
        const uint64_t swapped = ((exactBefore << 2) | 2) & (mask << 1) & previousMask;
        typo = (((typo << 1) | 1) & mask) | wrong | added | missing | swapped;
        exactBefore = exact;
        exact = nextExact;
        previousMask = mask;
        if (typo & found) {
            return true;
        }
    }
    return false;
}

bool OccursWithOneTypo(std::u32string_view pattern, std::string_view text) {
    return OneTypoPattern(pattern).OccursIn(text);
}

SimilarNameMatcher::SimilarNameMatcher(std::string_view typed) {
    const std::optional<std::u32string> characters = DecodeTyped(typed);
    if (!characters) {
        return;
    }
    std::u32string folded;
    for (const char32_t cp : *characters) {
        if (const char32_t f = LooseFold(cp); f != 0) {
            folded.push_back(f);
        }
    }
    if (folded.empty()) {
        return;
    }
    const std::string asTyped = ToUtf8(folded);
    forms_.push_back({SimilarForm::Kind::AsTyped, asTyped, {asTyped}});

    const std::u32string swapped = SwapKeyboardLayout(*characters);
    if (std::string spelling = LooseFoldText(swapped); !spelling.empty() && spelling != asTyped) {
        forms_.push_back(
            {SimilarForm::Kind::OtherLayout, ToUtf8(Trimmed(swapped)), {std::move(spelling)}});
    }

    const std::vector<std::u32string> written = Transliterate(*characters);
    std::vector<std::string> spellings;
    for (const std::u32string& spelling : written) {
        std::string loose = LooseFoldText(spelling);
        if (!loose.empty() && loose != asTyped &&
            std::find(spellings.begin(), spellings.end(), loose) == spellings.end()) {
            spellings.push_back(std::move(loose));
        }
    }
    if (!spellings.empty()) {
        forms_.push_back({SimilarForm::Kind::OtherScript, ToUtf8(Trimmed(written.front())),
                          std::move(spellings)});
    }

    if (folded.size() >= kTypoFromLetters) {
        typoPattern_ = OneTypoPattern(folded);
        const size_t head = (folded.size() - 1) / 2;
        typoHead_ = ToUtf8(std::u32string_view(folded).substr(0, head));
        typoTail_ = ToUtf8(std::u32string_view(folded).substr(head + 1));
        forms_.push_back({SimilarForm::Kind::OneTypo, asTyped, {}});
    }
}

int SimilarNameMatcher::FirstForm(std::string_view foldedName, int below) const {
    const int count = std::min(below, static_cast<int>(forms_.size()));
    for (int i = 0; i < count; ++i) {
        const SimilarForm& form = forms_[static_cast<size_t>(i)];
        if (form.kind == SimilarForm::Kind::OneTypo) {
            if ((foldedName.find(typoHead_) != std::string_view::npos ||
                 foldedName.find(typoTail_) != std::string_view::npos) &&
                typoPattern_.OccursIn(foldedName)) {
                return i;
            }
            continue;
        }
        for (const std::string& spelling : form.spellings) {
            if (foldedName.find(spelling) != std::string_view::npos) {
                return i;
            }
        }
    }
    return -1;
}

}  // namespace varmelik
