#include "letter_fold.h"

#include <algorithm>
#include <iterator>

#include "unicode_tables.h"

namespace varmelik {
namespace {

constexpr char32_t kSmallYe = 0x0435;  // е
constexpr char32_t kSmallYo = 0x0451;  // ё

constexpr char32_t SimpleCaseFoldOf(char32_t cp) {
    const auto* const folds = std::begin(unicode::kSimpleCaseFolding);
    const auto* const end = std::end(unicode::kSimpleCaseFolding);
    const auto* const found = std::lower_bound(
        folds, end, cp,
        [](const unicode::CaseFold& fold, char32_t value) { return fold.from < value; });
    return found != end && found->from == cp ? found->to : cp;
}

constexpr char32_t FoldOf(char32_t cp) {
    const char32_t folded = SimpleCaseFoldOf(cp);
    return folded == kSmallYo ? kSmallYe : folded;
}

}  // namespace

namespace fold_detail {

// Every fold below kTabled stays below 0x10000: a UTF-16 unit holds it.
constexpr std::array<char16_t, kTabled> kTabledFolds = [] {
    std::array<char16_t, kTabled> folds{};
    for (char32_t cp = 0; cp < kTabled; ++cp) {
        folds[cp] = static_cast<char16_t>(FoldOf(cp));
    }
    return folds;
}();
static_assert(std::all_of(std::begin(unicode::kSimpleCaseFolding),
                          std::end(unicode::kSimpleCaseFolding), [](const unicode::CaseFold& fold) {
                              return fold.from >= kTabled || fold.to < 0x10000;
                          }));
static_assert(kTabledFolds[0x0401] == kSmallYe && kTabledFolds[0x0451] == kSmallYe);

char32_t FoldAbove(char32_t cp) {
    return FoldOf(cp);
}

}  // namespace fold_detail

char32_t SimpleCaseFold(char32_t cp) {
    return SimpleCaseFoldOf(cp);
}

LetterForms FormsOfLetter(char32_t cp) {
    const char32_t folded = FoldLetter(cp);
    LetterForms letter;
    // A Unicode with more forms of a letter than kMax fails the tests that compare these with
    // every code point.
    const auto add = [&letter](char32_t form) {
        if (letter.count < LetterForms::kMax) {
            letter.forms[letter.count++] = form;
        }
    };
    add(folded);
    // The others are ё and the code points that fold, which come in ascending order.
    bool yo = folded == kSmallYe;
    for (const unicode::CaseFold& fold : unicode::kSimpleCaseFolding) {
        if (yo && fold.from > kSmallYo) {
            add(kSmallYo);
            yo = false;
        }
        if ((fold.to == kSmallYo ? kSmallYe : fold.to) == folded) {
            add(fold.from);
        }
    }
    return letter;
}

bool IsPunctuationOrBlank(char32_t cp) {
    const auto* const ranges = std::begin(unicode::kPunctuationAndBlanks);
    const auto* const end = std::end(unicode::kPunctuationAndBlanks);
    const auto* const after = std::upper_bound(
        ranges, end, cp,
        [](char32_t value, const unicode::CodeRange& range) { return value < range.first; });
    return after != ranges && cp <= std::prev(after)->last;
}

}  // namespace varmelik
