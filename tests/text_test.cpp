#include <gtest/gtest.h>

#include "directory.h"
#include "text_encoding.h"

#include "case_name.h"

namespace varmelik {
namespace {

struct OrderCase {
    std::string name;
    std::string first;
    std::string second;
};

class NameOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NameOrderTest, FirstSortsBeforeSecond) {
    EXPECT_LT(CompareNames(GetParam().first, GetParam().second), 0);
    EXPECT_GT(CompareNames(GetParam().second, GetParam().first), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NameOrderTest,
    ::testing::Values(OrderCase{"LatinIgnoresCase", "apple", "Banana"},
                      OrderCase{"LatinIgnoresCaseReversed", "Apple", "banana"},
                      OrderCase{"BytesBreakTies", "ABC", "abc"},
                      OrderCase{"PrefixFirst", "Game", "game 2"},
                      OrderCase{"DigitsBeforeLetters", "2 Fast", "A Game"},
                      OrderCase{"LatinBeforeCyrillic", "Zelda", "\xD0\x90\xD0\xBB\xD1\x8C"},
                      // "Яблоко" after "борьба": Cyrillic case is ignored too (UTF-8).
                      OrderCase{"CyrillicUtf8IgnoresCase", "\xD0\xB1\xD0\xBE\xD1\x80\xD1\x8C",
                                "\xD0\xAF\xD0\xB1\xD0\xBB"},
                      // The same words in Windows-1251.
                      OrderCase{"CyrillicCp1251IgnoresCase", "\xE1\xEE\xF0\xFC", "\xDF\xE1\xEB"},
                      OrderCase{"Cp1251AndUtf8Agree", "\xE1\xEE\xF0\xFC",
                                "\xD0\xAF\xD0\xB1\xD0\xBB"}),
    testing::CaseName());

TEST(NameOrder, EqualOnlyForEqualBytes) {
    EXPECT_EQ(CompareNames("Same", "Same"), 0);
    EXPECT_NE(CompareNames("same", "Same"), 0);
    EXPECT_NE(CompareNames("\xFF", "\xC3\xBF"), 0);
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    std::u16string expected;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesForDisplay) {
    const std::string& bytes = GetParam().bytes;
    std::u16string out(bytes.size(), u'\0');
    out.resize(DecodeEntryText(bytes, out.data()));
    EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "IDDQD\r\n", u"IDDQD\n"},
                      DecodeCase{"Cp1251", "\xC8\xE3\xF0\xE0 \xB8\r\n", u"Игра ё\n"},
                      DecodeCase{"Utf8", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\r\n", u"Игра\n"},
                      DecodeCase{"Utf8Bom", "\xEF\xBB\xBFok\r\n", u"ok\n"},
                      DecodeCase{"BomThenInvalid", "\xEF\xBB\xBF\xFF", u"\uFFFD"},
                      DecodeCase{"Utf8Astral", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
                      DecodeCase{"InvalidUtf8IsCp1251", "\xD0\x98\xFF", u"Р\uFFFDя"},
                      DecodeCase{"OverlongIsCp1251", "\xC0\xAF", u"АЇ"},
                      DecodeCase{"TruncatedSequenceIsCp1251", "ok\xD0", u"okР"},
                      DecodeCase{"Unassigned0x98", "\x98", u"\uFFFD"}),
    testing::CaseName());

TEST(DisplayNames, ControlCharactersAndBadBytesStayVisibleOnOneRow) {
    EXPECT_EQ(DisplayName("Game\nTwo\t.txt"), u"Game\u240ATwo\u2409.txt");
    EXPECT_EQ(DisplayName("del\x7F"), u"del\u2421");
#ifdef _WIN32
    // Windows gives names in its ANSI code page, Windows-1251 for a Russian user.
    EXPECT_EQ(DisplayName("\xC8\xE3\xF0\xE0"), u"Игра");
    EXPECT_EQ(DisplayName("bad\x98"), u"bad\uFFFD");
#else
    EXPECT_EQ(DisplayName("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"), u"Игра");
    // A name that is not UTF-8 is Windows-1251 (or DOS 866), not replacement characters.
    EXPECT_EQ(DisplayName("bad\xFF"), u"bad\u044F");
#endif
}

TEST(DisplayNames, TypedTextBecomesNameBytes) {
#ifdef _WIN32
    EXPECT_EQ(NameFromDisplay(u"Игра"), "\xC8\xE3\xF0\xE0");
    EXPECT_EQ(NameFromDisplay(u"a\U0001F3AE"), "a?") << "no Windows-1251 byte for it";
#else
    EXPECT_EQ(NameFromDisplay(u"Игра"), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");
    EXPECT_EQ(NameFromDisplay(u"a\U0001F3AE"), "a\xF0\x9F\x8E\xAE");
#endif
    EXPECT_EQ(NameFromDisplay(u"../*?"), "../*?");
}

}  // namespace
}  // namespace varmelik
