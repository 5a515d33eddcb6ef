#pragma once

// The one way letters are compared: the listing order, the other-case offer, the search in every
// text, similar names and the find bar all read a letter through FoldLetter, so they agree on
// every letter. The Unicode data is generated into unicode_tables.h by scripts/unicode-tables.sh
// from the version kept in catalogue/unicode/.

#include <array>
#include <cstddef>
#include <span>

namespace varmelik {

namespace fold_detail {
// FoldLetter of every code point below kTabled, the ones names and texts are mostly made of.
inline constexpr char32_t kTabled = 0x800;
extern const std::array<char16_t, kTabled> kTabledFolds;
char32_t FoldAbove(char32_t cp);
}  // namespace fold_detail

// A code point as every comparison of letters reads it: Unicode's simple case folding, then ё as
// е (texts and readers write either).
inline char32_t FoldLetter(char32_t cp) {
    return cp < fold_detail::kTabled ? fold_detail::kTabledFolds[cp] : fold_detail::FoldAbove(cp);
}

// Unicode's simple case folding alone (CaseFolding.txt, statuses C and S), for what tells ё from
// е: writing a word in the other script.
char32_t SimpleCaseFold(char32_t cp);

// Every code point FoldLetter reads as FoldLetter(cp): FoldLetter(cp) first, then the others in
// ascending order.
struct LetterForms {
    static constexpr size_t kMax = 4;  // the most of any letter: е, Е, ё, Ё
    std::array<char32_t, kMax> forms{};
    size_t count = 0;

    std::span<const char32_t> All() const { return {forms.data(), count}; }
};
LetterForms FormsOfLetter(char32_t cp);

// True for punctuation, blanks (separators), control and format characters.
bool IsPunctuationOrBlank(char32_t cp);

}  // namespace varmelik
