/*
 * Pins how single letters fold for searching, and how the forms of a letter are listed back from
 * its fold. A table gives hand-picked letters to FoldLetter, a second test sets it against
 * SimpleCaseFold, and the last runs through the code points, groups them by fold and holds
 * FormsOfLetter to the same groups. That sweep builds its expectations from FoldLetter itself, so
 * only the table ties the folds to fixed values.
 */
#include "letter_fold.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "case_name.h"

namespace varmelik {
namespace {

struct FoldCase {
    std::string name;
    char32_t letter;
    char32_t folded;
};

class FoldLetterTest : public ::testing::TestWithParam<FoldCase> {};

// Compared as integers, so a failure prints the two code points as plain decimal numbers.
TEST_P(FoldLetterTest, ReadsTheLetterAsItsFold) {
    EXPECT_EQ(static_cast<uint32_t>(FoldLetter(GetParam().letter)),
              static_cast<uint32_t>(GetParam().folded));
}

// One letter folds to one letter: ẞ becomes ß, not "ss", and İ stays as it is. Both cases of Ё end
// at е.
INSTANTIATE_TEST_SUITE_P(
    Letters, FoldLetterTest,
    ::testing::Values(FoldCase{"LatinCapital", U'A', U'a'}, FoldCase{"DigitStays", U'1', U'1'},
                      FoldCase{"LatinOne", U'É', U'é'}, FoldCase{"CyrillicCapital", U'Ж', U'ж'},
                      FoldCase{"CapitalYoIsYe", U'Ё', U'е'}, FoldCase{"SmallYoIsYe", U'ё', U'е'},
                      FoldCase{"UkrainianGhe", U'Ґ', U'ґ'}, FoldCase{"SerbianDje", U'Ђ', U'ђ'},
                      FoldCase{"GreekFinalSigma", U'ς', U'σ'}, FoldCase{"GreekCapital", U'Σ', U'σ'},
                      FoldCase{"KelvinSign", U'\u212A', U'k'}, FoldCase{"LongS", U'ſ', U's'},
                      FoldCase{"CapitalSharpS", U'ẞ', U'ß'},
                      FoldCase{"OldCyrillicTe", U'ᲄ', U'т'},
                      FoldCase{"TitlecaseDigraph", U'ǅ', U'ǆ'},
                      FoldCase{"DottedCapitalIHasNoSimpleFold", U'İ', U'İ'},
                      FoldCase{"Deseret", U'\U00010400', U'\U00010428'},
                      FoldCase{"FullwidthLatin", U'Ｍ', U'ｍ'}),
    test_support::CaseName());

// SimpleCaseFold changes case alone, so Ё gives ё here where FoldLetter gives е.
TEST(FoldLetter, WritingInTheOtherScriptStillTellsYoFromYe) {
    EXPECT_EQ(SimpleCaseFold(U'Ё'), U'ё');
    EXPECT_EQ(SimpleCaseFold(U'ё'), U'ё');
    EXPECT_EQ(SimpleCaseFold(U'Ґ'), U'ґ');
}

// The forms of each letter against every code point there is: each letter lists exactly those
// that fold to it, whatever Unicode version the tables come from.
TEST(FoldLetter, FormsOfEveryLetterAreEveryCodePointFoldedToIt) {
    std::map<char32_t, std::vector<char32_t>> byFold;
    // Counting upwards leaves each group in ascending order, which the comparison below relies on.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const char32_t folded = FoldLetter(cp);
        ASSERT_EQ(FoldLetter(folded), folded)
            << "folding twice changes U+" << std::hex << static_cast<uint32_t>(cp);
        // A letter that is its own fold is left out here and put first in the expected list
        // instead.
        if (folded != cp) {
            byFold[folded].push_back(cp);
        }
    }
    for (const auto& [folded, others] : byFold) {
        std::vector<char32_t> expected = {folded};
        expected.insert(expected.end(), others.begin(), others.end());
        const LetterForms letter = FormsOfLetter(folded);
        EXPECT_EQ(std::vector<char32_t>(letter.All().begin(), letter.All().end()), expected)
            << "U+" << std::hex << static_cast<uint32_t>(folded);
        for (const char32_t other : others) {
            EXPECT_EQ(FormsOfLetter(other).count, expected.size());
        }
    }
    EXPECT_EQ(FormsOfLetter(U'1').count, 1u);
    const LetterForms ye = FormsOfLetter(U'Ё');
    EXPECT_EQ(std::vector<char32_t>(ye.All().begin(), ye.All().end()),
              (std::vector<char32_t>{U'е', U'Ё', U'Е', U'ё'}));
}

}  // namespace
}  // namespace varmelik
