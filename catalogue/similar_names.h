#pragma once

// Finding a game however its name was typed: the forms of a search text that an empty listing
// offers to try. Names and texts are compared under one loose folding (LooseFold); the typed text
// is tried as it is, in the other keyboard layout, in the other script, and with one typo, in
// this order (SimilarNameMatcher).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "letter_fold.h"
#include "text_encoding.h"

namespace varmelik {

// A code point as similar names compare it: FoldLetter's letter (letter_fold.h); 0 for one that is
// dropped (IsPunctuationOrBlank: punctuation, blanks, control and format characters).
char32_t LooseFold(char32_t cp);

// Appends a name's characters, decoded by `encoding` and loosely folded, as UTF-8.
void AppendLooseFold(std::string_view name, NameEncoding encoding, std::string& out);
std::string LooseFoldText(std::u32string_view text);

// The text as typed with the other keyboard layout on, from the keys pressed: ЙЦУКЕН to QWERTY
// when it holds a Cyrillic letter, QWERTY to ЙЦУКЕН otherwise, both Shift layers and the
// punctuation keys included ("ьфкшщ" is "mario", "vfhbj" is "марио", "," is "б").
std::u32string SwapKeyboardLayout(std::u32string_view typed);

// The text written in the other script, letter for letter: Cyrillic in Latin letters and Latin in
// Cyrillic ones. The first spelling is the common one; then, for Cyrillic, the text wholly in each
// other way of writing it in Latin letters (х as "h", й as "i", ц as "c"; й as "j", ю as "ju";
// and as Russian writes English words: к as "c", ай as "i", кс as "x", дж as "j", a closing мен
// as "man"); then the common spelling with single letters written the other usual ways (щ as
// "sch", у as "oo"...), at most kMaxSpellings in all. A letter is only written as people write
// it: ы is "y", never "i". Case is folded.
std::vector<std::u32string> Transliterate(std::u32string_view typed);
inline constexpr size_t kMaxSpellings = 64;

// A pattern prepared for OccursWithOneTypo, to be looked for in many texts.
class OneTypoPattern {
public:
    explicit OneTypoPattern(std::u32string_view pattern = {});
    bool OccursIn(std::string_view text) const;

private:
    // Longer patterns are matched character by character.
    static constexpr size_t kMaxBits = 64;
    uint64_t MaskOf(char32_t c) const;

    std::u32string pattern_;
    // Bit i of a character's mask is set where the pattern holds it.
    std::array<uint64_t, 128> asciiMasks_{};
    std::vector<std::pair<char32_t, uint64_t>> otherMasks_;
};

// True when `pattern`, with at most one typo (a character wrong, missing, added, or two adjacent
// ones swapped), occurs in `text`. Both as loosely folded UTF-8.
bool OccursWithOneTypo(std::u32string_view pattern, std::string_view text);

// Fewer letters than this are not tried with a typo: too many names would match.
inline constexpr size_t kTypoFromLetters = 5;

// One way of reading the typed text.
struct SimilarForm {
    enum class Kind { AsTyped, OtherLayout, OtherScript, OneTypo };
    Kind kind;
    std::string shown;                   // the text as the offer shows it, UTF-8
    std::vector<std::string> spellings;  // loosely folded; a name holding any of them matches
};

// The forms of a typed text, tried in order; a name belongs to the first that it matches.
class SimilarNameMatcher {
public:
    // `typed`: UTF-8, as the window applies it. A text that folds to nothing has no forms.
    explicit SimilarNameMatcher(std::string_view typed);

    const std::vector<SimilarForm>& Forms() const { return forms_; }

    // The index of the first form among the first `below` that the loosely folded name matches;
    // -1 for none.
    int FirstForm(std::string_view foldedName, int below) const;

private:
    std::vector<SimilarForm> forms_;
    OneTypoPattern typoPattern_;
    // Two pieces of the typo pattern with a character between: one typo leaves one of them whole,
    // so a name holding neither needs no closer look.
    std::string typoHead_;
    std::string typoTail_;
};

}  // namespace varmelik
