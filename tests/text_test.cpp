#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// Both directions are checked, since a sort needs an order that reverses its sign when the
// arguments are swapped.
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
                                "\xD0\xAF\xD0\xB1\xD0\xBB"},
                      // Ё sits with Е, as Windows lists it: "Ёжик в тумане" before "Ель" and
                      // "Щенячий патруль", in UTF-8 and in Windows-1251.
                      OrderCase{"YoBeforeTheLettersAfterYe", "Ёжик в тумане", "Ель"},
                      OrderCase{"YoBeforeShcha", "Ёжик в тумане", "Щенячий патруль"},
                      OrderCase{"SmallYoBeforeShcha", "ёжик", "Щенячий патруль"},
                      OrderCase{"YoAfterTheLettersBeforeYe", "Дятел", "Ёжик"},
                      OrderCase{"YoCp1251BeforeShcha", "\xA8\xE6\xE8\xEA", "\xD9\xE5\xED"},
                      OrderCase{"YoCp1251BeforeYeUtf8", "\xA8\xE6\xE8\xEA", "Ель"},
                      // Yo and Ye equal as letters: the bytes decide.
                      OrderCase{"YoAndYeByTheirBytes", "Ёжик", "Ежик"},
                      // Case is ignored in every script.
                      OrderCase{"UkrainianGheIgnoresCase", "ґрати", "Ґудзик"},
                      OrderCase{"GreekIgnoresCase", "αλφα", "Ωμέγα"},
                      OrderCase{"LatinExtendedIgnoresCase", "ŋa", "Ŋb"}),
    test_support::CaseName());

// Zero is kept for identical bytes, so two different files never count as the same name, even when
// they differ only in case.
TEST(NameOrder, EqualOnlyForEqualBytes) {
    EXPECT_EQ(CompareNames("Same", "Same"), 0);
    EXPECT_NE(CompareNames("same", "Same"), 0);
    // A lone FF is not valid UTF-8, while C3 BF is the UTF-8 form of U+00FF.
    EXPECT_NE(CompareNames("\xFF", "\xC3\xBF"), 0);
}

// Names shared out among several listings, each sorted, merged in pieces: the pieces one after
// another are the order of one listing of every name, however many pieces and listings there are
// and however the names were shared out (even listings empty, pieces without a name).
TEST(NameOrder, SortedListingsMergedInPiecesAreInTheOneListingOrder) {
    std::vector<std::string> names = {
        "ABC",          "abc",      "Abc 2", "Game",
        "game 2",       "2 Fast",   "Zelda", "\xD0\xAF\xD0\xB1\xD0\xBB",
        "\xDF\xE1\xEB", "Ёжик",     "Ежик",  "\xA8\xE6\xE8\xEA",
        "x\xFF\xFE",    "x\xC3\xBF"};
    for (int i = 0; i < 300; ++i) {
        names.push_back("Game title number " + std::to_string(i * 7919 % 1000));
    }
    NameListing whole;
    for (const std::string& name : names) {
        whole.Add(name, EncodingOfName(name));
    }
    whole.Sort();
    std::vector<std::string> expected;
    for (size_t i = 0; i < whole.Size(); ++i) {
        expected.emplace_back(whole.Name(i));
    }
    struct Shape {
        size_t listings;
        size_t pieces;
        bool inOrder;  // each listing holds a stretch of the order (as a sorted folder reads)
    };
    for (const Shape shape : {Shape{1, 1, false}, Shape{1, 4, false}, Shape{3, 1, false},
                              Shape{5, 4, false}, Shape{4, 7, true}, Shape{7, 3, true},
                              Shape{40, 16, false}, Shape{500, 5, false}, Shape{2, 500, false}}) {
        std::vector<NameListing> listings(shape.listings);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = shape.inOrder ? expected[i] : names[i];
            NameListing& listing = listings[shape.inOrder ? i * shape.listings / names.size()
                                                          : i * 31 % shape.listings];
            listing.Add(name, EncodingOfName(name));
        }
        for (NameListing& listing : listings) {
            listing.Sort();
        }
        const ListingMerge merge(listings, shape.pieces);
        EXPECT_EQ(merge.Pieces(), shape.pieces);
        std::vector<std::string> merged;
        for (size_t p = 0; p < merge.Pieces(); ++p) {
            for (const std::string_view name : merge.Piece(p)) {
                merged.emplace_back(name);
            }
        }
        EXPECT_EQ(merged, expected) << shape.listings << " listings, " << shape.pieces << " pieces";
    }
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    std::u16string expected;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesForDisplay) {
    const std::string& bytes = GetParam().bytes;
    // One unit for each byte is always enough: a Windows-1251 byte gives one unit, and a four-byte
    // UTF-8 character gives two. The returned count then trims the buffer.
    std::u16string out(bytes.size(), u'\0');
    out.resize(DecodeEntryText(bytes, out.data()));
    EXPECT_EQ(out, GetParam().expected);
}

// The encoding is chosen for the text as a whole. In D0 98 FF the final byte spoils the UTF-8, so
// all three are read as Windows-1251: Р, U+FFFD for the unassigned 98, and я. After a byte-order
// mark the text stays UTF-8, and the same FF becomes U+FFFD. The mark itself is never part of the
// result.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "IDDQD\n", u"IDDQD\n"},
                      DecodeCase{"Cp1251", "\xC8\xE3\xF0\xE0 \xB8\n", u"Игра ё\n"},
                      DecodeCase{"Utf8", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\n", u"Игра\n"},
                      DecodeCase{"Utf8Bom", "\xEF\xBB\xBFok\n", u"ok\n"},
                      DecodeCase{"BomThenInvalid", "\xEF\xBB\xBF\xFF", u"\uFFFD"},
                      DecodeCase{"Utf8Astral", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
                      DecodeCase{"InvalidUtf8IsCp1251", "\xD0\x98\xFF", u"Р\uFFFDя"},
                      DecodeCase{"OverlongIsCp1251", "\xC0\xAF", u"АЇ"},
                      DecodeCase{"TruncatedSequenceIsCp1251", "ok\xD0", u"okР"},
                      DecodeCase{"Unassigned0x98", "\x98", u"\uFFFD"}),
    test_support::CaseName());

// The characters of a text as every reader of entry texts decodes them, one at a time, with the
// number of bytes each takes.
struct TextCharCase {
    std::string name;
    std::string bytes;
    // Given by the case, not detected, so the same bytes can be read either way.
    TextEncoding encoding;
    // UTF-32, so that a character beyond the Basic Multilingual Plane counts as one and lines up
    // with its entry in `lengths`.
    std::u32string characters;
    std::vector<size_t> lengths;
};

class NextTextCharTest : public ::testing::TestWithParam<TextCharCase> {};

TEST_P(NextTextCharTest, ReadsEachCharacterAndAdvancesPastIt) {
    const std::string& bytes = GetParam().bytes;
    std::u32string characters;
    std::vector<size_t> lengths;
    // There is no step here: NextTextChar must advance `pos` by at least one byte even on bad
    // input, or this would never end.
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t from = pos;
        characters.push_back(NextTextChar(bytes, pos, GetParam().encoding));
        lengths.push_back(pos - from);
    }
    EXPECT_EQ(characters, GetParam().characters);
    EXPECT_EQ(lengths, GetParam().lengths);
}

// Bad UTF-8 is given up one byte at a time. In E2 98 D0 98 the lead E2 wants two continuation
// bytes and gets one, so E2 and 98 become a U+FFFD each, and D0 98 is still read as И: lengths 1,
// 1, 2. Overlong forms and encoded surrogates such as ED A0 80 are refused in the same way.
INSTANTIATE_TEST_SUITE_P(
    Texts, NextTextCharTest,
    ::testing::Values(
        TextCharCase{"Utf8",
                     "a\xD0\x98\xE2\x98\x86\xF0\x9F\x8E\xAE",
                     TextEncoding::Utf8,
                     U"aИ☆\U0001F3AE",
                     {1, 2, 3, 4}},
        // A byte that starts no valid sequence is one U+FFFD, and the next byte is read afresh.
        TextCharCase{"Utf8BadByte", "\xFF!", TextEncoding::Utf8, U"\uFFFD!", {1, 1}},
        TextCharCase{"Utf8Truncated", "\xD0", TextEncoding::Utf8, U"\uFFFD", {1}},
        TextCharCase{"Utf8CutByAnotherLead",
                     "\xE2\x98\xD0\x98",
                     TextEncoding::Utf8,
                     U"\uFFFD\uFFFDИ",
                     {1, 1, 2}},
        TextCharCase{"Utf8Overlong", "\xC0\xAF", TextEncoding::Utf8, U"\uFFFD\uFFFD", {1, 1}},
        TextCharCase{
            "Utf8Surrogate", "\xED\xA0\x80", TextEncoding::Utf8, U"\uFFFD\uFFFD\uFFFD", {1, 1, 1}},
        TextCharCase{"Cp1251", "a\xC8\xB8\xB9", TextEncoding::Cp1251, U"aИё№", {1, 1, 1, 1}},
        TextCharCase{"Cp1251Unassigned", "\x98", TextEncoding::Cp1251, U"\uFFFD", {1}},
        // UTF-8 bytes read in Windows-1251 are two characters.
        TextCharCase{"Utf8BytesInCp1251", "\xD0\xB8", TextEncoding::Cp1251, U"Рё", {1, 1}}),
    test_support::CaseName());

struct NulCase {
    std::string name;
    std::string bytes;
    std::string text;
};

class CutAtNulTest : public ::testing::TestWithParam<NulCase> {};

TEST_P(CutAtNulTest, TheFirstNulEndsTheText) {
    EXPECT_EQ(CutAtNul(GetParam().bytes), GetParam().text);
}

// The explicit lengths are needed: a std::string built from a bare literal would stop at the first
// NUL, and the cases would test nothing.
INSTANTIATE_TEST_SUITE_P(Texts, CutAtNulTest,
                         ::testing::Values(NulCase{"NoNul", "abc", "abc"}, NulCase{"Empty", "", ""},
                                           NulCase{"NulInside", std::string("ab\0c\0d", 6), "ab"},
                                           NulCase{"NulFirst", std::string("\0abc", 4), ""},
                                           NulCase{"NulLast", std::string("abc\0", 4), "abc"}),
                         test_support::CaseName());

// A path is shown name by name as DisplayName shows each name, in UTF-8, its separators kept:
// characters beyond the Basic Multilingual Plane come through whole.
TEST(DisplayPaths, ShowEachNameAsTheListShowsIt) {
    // The folder is UTF-8 and the file Windows-1251, so each name needs its own decoding; the path
    // taken whole is not valid UTF-8. The line feed comes out as U+240A, which is E2 90 8A.
    EXPECT_EQ(DisplayPath("db/\xF0\x9F\x8E\xAE Game/\xC8\xE3\xF0\xE0\n.txt"),
              "db/\xF0\x9F\x8E\xAE Game/\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xE2\x90\x8A.txt");
    EXPECT_EQ(DisplayPath("/\xF0\x9F\x8E\xAE"), "/\xF0\x9F\x8E\xAE");
    EXPECT_EQ(DisplayPath(""), "");
}

TEST(DisplayNames, ControlCharactersAndBadBytesStayVisibleOnOneRow) {
    // The visible sign for a control character is its code plus 2400 in hex: 0A gives U+240A and
    // 09 gives U+2409.
    EXPECT_EQ(DisplayName("Game\nTwo\t.txt"), u"Game\u240ATwo\u2409.txt");
    // DEL does not follow that sum; its sign is U+2421.
    EXPECT_EQ(DisplayName("del\x7F"), u"del\u2421");
    EXPECT_EQ(DisplayName("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"), u"Игра");
    // A name that is not UTF-8 is Windows-1251 (or DOS 866), not replacement characters.
    EXPECT_EQ(DisplayName("bad\xFF"), u"bad\u044F");
}

TEST(DisplayNames, TypedTextBecomesNameBytes) {
    EXPECT_EQ(NameFromDisplay(u"Игра"), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");
    EXPECT_EQ(NameFromDisplay(u"a\U0001F3AE"), "a\xF0\x9F\x8E\xAE");
    // The conversion only encodes: dots, separators and wildcards come through unchanged.
    EXPECT_EQ(NameFromDisplay(u"../*?"), "../*?");
}

#ifndef _WIN32
// Names copied from Russian Windows keep the bytes of its code pages: Windows-1251, or DOS 866
// from archives. Each real-looking name, written in each page it fits, is read in that page.
struct CodePageCase {
    std::string name;
    std::u16string shown;
};

// Turns a readable name back into the bytes of a code page by running that page's decoder in
// reverse, so the cases need no hand-written bytes.
class NameCodePageTest : public ::testing::TestWithParam<CodePageCase> {
protected:
    // The name's bytes in a page given by its decoder; nullopt where a character is missing.
    static std::optional<std::string> Encode(std::u16string_view text,
                                             char16_t (*decode)(unsigned char)) {
        std::string bytes;
        for (const char16_t unit : text) {
            int found = -1;
            // Tries all 256 bytes and stops at the first that decodes to the character: Я is found
            // at DF in Windows-1251 and at 9F in DOS 866.
            for (int byte = 0; byte < 256 && found < 0; ++byte) {
                found = decode(static_cast<unsigned char>(byte)) == unit ? byte : -1;
            }
            // One missing character rules out the page for the whole name, as « does for DOS 866.
            if (found < 0) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<char>(found));
        }
        return bytes;
    }
};

TEST_P(NameCodePageTest, IsReadInThePageItWasWrittenIn) {
    const std::u16string& shown = GetParam().shown;
    const std::optional<std::string> cp1251 = Encode(shown, DecodeCp1251);
    const std::optional<std::string> cp866 = Encode(shown, DecodeCp866);
    // Without this a name that fits neither page would skip both blocks and pass unchecked.
    ASSERT_TRUE(cp1251 || cp866);
    if (cp1251) {
        EXPECT_EQ(EncodingOfName(*cp1251), NameEncoding::Cp1251);
        EXPECT_EQ(DisplayName(*cp1251), shown);
    }
    if (cp866) {
        EXPECT_EQ(EncodingOfName(*cp866), NameEncoding::Cp866);
        EXPECT_EQ(DisplayName(*cp866), shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealLooking, NameCodePageTest,
    ::testing::Values(
        CodePageCase{"GuillemetsYoAndNumero", u"«Ёж» №2.txt"},
        CodePageCase{"GuillemetsAroundTitle", u"«Бумер» Сорванные башни.txt"},
        CodePageCase{"Numero", u"Жук №5.txt"}, CodePageCase{"CapitalYo", u"Ёж.txt"},
        CodePageCase{"SmallYo", u"Маленький ёжик.txt"},
        CodePageCase{"YoInWord", u"Ведьмак 3 ёлка.txt"},
        CodePageCase{"OneLetterWords", u"Я и Ты.txt"}, CodePageCase{"OneLetter", u"Я.txt"},
        CodePageCase{"TwoLetterWord", u"Ну, погоди!.txt"}, CodePageCase{"AllCaps", u"КАМАЗ.txt"},
        CodePageCase{"AllCapsShort", u"ГТА.txt"},
        CodePageCase{"MixedLatin", u"S.T.A.L.K.E.R. Тень Чернобыля.txt"},
        CodePageCase{"LatinNumerals", u"Герои меча и магии III.txt"},
        CodePageCase{"EmDashAndQuote", u"Mafia II — Русская версия’s.txt"},
        CodePageCase{"Ellipsis", u"Ждём… Ответ.txt"},
        CodePageCase{"LongWord", u"Дальнобойщики 2.txt"},
        // Lower-case letters only: in 866 they read as letters either way, so 1251 is kept.
        CodePageCase{"LowerCaseOnly", u"стрелялка.txt"}),
    test_support::CaseName());

// The case where the letters themselves cannot decide, which fixes the default page.
TEST(NameCodePages, AmbiguousLowerCaseStaysWindows1251) {
    // "игра" in Windows-1251 is "шуЁр" in 866: letters either way, and 1251 is the likelier.
    EXPECT_EQ(EncodingOfName("\xE8\xE3\xF0\xE0"), NameEncoding::Cp1251);
    // "Ёлки-палки" in Windows-1251; in DOS 866 the same bytes read "иыъш-ярыъш", again nothing but
    // letters around the hyphen.
    EXPECT_EQ(EncodingOfName("\xA8\xEB\xEA\xE8-\xEF\xE0\xEB\xEA\xE8"), NameEncoding::Cp1251);
}
#endif

}  // namespace
}  // namespace varmelik
