/*
 * Tests the search for names similar to a typed text, from its building blocks up to the finished
 * offers. The blocks are loose folding, the swap of keyboard layouts, transliteration, matching
 * with one typo, and the restoring of case and punctuation for display. Most are checked by tables
 * of typed and expected text, while the typo search is also compared with a plain brute-force
 * version on random strings. The last tests drive SimilarNameMatcher in its working order: build
 * it from the typed text, take a tally from it, count folded names into the tally, then ask for
 * the offers.
 */
#include "similar_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"

namespace varmelik {
namespace {

// The text must decode, as the result is dereferenced without a check. The test of undecodable
// text therefore hands its bytes to the matcher directly.
std::u32string Utf32(std::string_view utf8) {
    return *DecodeTyped(utf8);
}

// PutUtf8 fills the buffer and returns how many bytes it used, at most four for a code point, so
// no terminator is needed.
std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        char bytes[4];
        out.append(bytes, PutUtf8(cp, bytes));
    }
    return out;
}

// The anonymous namespace keeps this type apart from the FoldCase of letter_fold_test.cpp, which
// has other fields.
struct FoldCase {
    std::string name;
    std::string text;
    std::string folded;
};

class LooseFoldTest : public ::testing::TestWithParam<FoldCase> {};

// Typed text and stored names take different routes, one through decoded characters and one
// through encoded bytes. Both must give the same UTF-8, or a typed text would miss a name spelt
// exactly like it.
TEST_P(LooseFoldTest, FoldsCaseAndYoAndDropsPunctuationAndBlanks) {
    EXPECT_EQ(LooseFoldText(Utf32(GetParam().text)), GetParam().folded);
    std::string name;
    AppendLooseFold(GetParam().text, NameEncoding::Utf8, name);
    EXPECT_EQ(name, GetParam().folded) << "a name folds as typed text does";
}

// Punctuation and blanks go, but symbols such as ☆ and + stay, so "C++" keeps its plus signs.
// Fullwidth letters lose their case, not their width, and the fullwidth digit stays distinct from
// the plain 3. A text of punctuation alone folds to an empty string.
INSTANTIATE_TEST_SUITE_P(
    Rules, LooseFoldTest,
    ::testing::Values(
        FoldCase{"Latin", "Super MARIO", "supermario"}, FoldCase{"LatinOne", "ÀÉÎÕÜ Ÿ", "àéîõüÿ"},
        FoldCase{"Cyrillic", "ТЕТРИС Ёжик", "тетрисежик"},
        FoldCase{"YoInBothCases", "ёЁеЕ", "ееее"},
        FoldCase{"UkrainianAndSerbian", "ЇЖАК Ђ", "їжакђ"},
        FoldCase{"GreekWithFinalSigma", "ΣΟΦΊΑΣ σοφίας", "σοφίασσοφίασ"},
        FoldCase{"Armenian", "ԱԲԳ", "աբգ"}, FoldCase{"FullwidthLatin", "ＭＡＲＩＯ", "ｍａｒｉｏ"},
        FoldCase{"HyphensDashesAndApostrophes", "Spider-Man — Tom's", "spidermantoms"},
        FoldCase{"BracketsAndQuotes", "[RU] «Игра» (2004)!", "ruигра2004"},
        FoldCase{"BlanksOfEveryKind", "a\tb\u00A0c\u3000d", "abcd"},
        FoldCase{"DigitsStay", "Doom 3 ３", "doom3３"},
        FoldCase{"SymbolsStay", "☆Star☆ C++", "☆star☆c++"},
        FoldCase{"CjkStays", "魔界村 ゼルダ", "魔界村ゼルダ"},
        FoldCase{"OnlyPunctuation", " - ! ", ""}),
    test_support::CaseName());

// The result is UTF-8 whatever the name's encoding. The same byte means different letters in the
// two pages: A8 is Ё in the first name, folded to е, and и in the second.
TEST(LooseFoldTest, NamesInEightBitCodePagesFoldAsTheirLetters) {
    std::string cp1251;
    AppendLooseFold("\xA8\xE6\xE8\xEA-\xD2\xE5\xF2\xF0\xE8\xF1", NameEncoding::Cp1251, cp1251);
    EXPECT_EQ(cp1251, "ежиктетрис");
    std::string cp866;
    AppendLooseFold("\x92\xA5\xE2\xE0\xA8\xE1 2", NameEncoding::Cp866, cp866);
    EXPECT_EQ(cp866, "тетрис2");
}

// The test decodes typed before the swap and encodes the result again to compare it with swapped.
struct LayoutCase {
    std::string name;
    std::string typed;
    std::string swapped;
};

class KeyboardLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KeyboardLayoutTest, MapsTheKeysPressedToTheOtherLayout) {
    EXPECT_EQ(Utf8(SwapKeyboardLayout(Utf32(GetParam().typed))), GetParam().swapped);
}

// What a punctuation key turns into depends on the letters around it. A comma among Latin letters
// is the key of б, so ",fnkabkl" starts with б, while a comma among Russian letters becomes "?".
// Text with no letters at all, such as "`[];',.", is read as typed in the Latin layout. Characters
// with no counterpart, such as ☆, pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    BothWays, KeyboardLayoutTest,
    ::testing::Values(LayoutCase{"RussianToLatin", "ьфкшщ", "mario"},
                      LayoutCase{"LatinToRussian", "vfhbj", "марио"},
                      LayoutCase{"ShiftLayerRussianToLatin", "Ыефк Цфкы", "Star Wars"},
                      LayoutCase{"ShiftLayerLatinToRussian", "Vfhbj", "Марио"},
                      LayoutCase{"PunctuationKeysAsLetters", ",fnkabkl [jkjl", "батлфилд холод"},
                      LayoutCase{"EveryPunctuationKeyToLetters", "`[];',.", "ёхъжэбю"},
                      LayoutCase{"ShiftedPunctuationKeysToCapitals", "~{}:\"<>", "ЁХЪЖЭБЮ"},
                      LayoutCase{"LettersToPunctuationKeys", "ёхъжэбю", "`[];',."},
                      LayoutCase{"SlashAndQuestionMarkKeys", "gfgrf/ ckjdj?", "папка. слово,"},
                      LayoutCase{"RussianPunctuationToLatinKeys", "я.я,я\"я№я;я:я?",
                                 "z/z?z@z#z$z^z&"},
                      LayoutCase{"ShiftedDigitKeysToRussian", "@#$^&|", "\"№;:?/"},
                      LayoutCase{"DigitsAndBlanksStay", "ltlf 2", "деда 2"},
                      LayoutCase{"UnknownKeysStay", "ghbdtn!☆", "привет!☆"}),
    test_support::CaseName());

// The spelling in common must come first in the result, while those in alsoSpelled may stand
// anywhere in it.
struct TransliterationCase {
    std::string name;
    std::string typed;
    std::string common;
    std::vector<std::string> alsoSpelled;
};

class TransliterationTest : public ::testing::TestWithParam<TransliterationCase> {};

TEST_P(TransliterationTest, WritesTheTextInTheOtherScript) {
    const std::vector<std::u32string> spellings = Transliterate(Utf32(GetParam().typed));
    // Both checks are assertions that end the test, because front() below needs at least one
    // spelling.
    ASSERT_FALSE(spellings.empty());
    ASSERT_LE(spellings.size(), kMaxSpellings);
    EXPECT_EQ(Utf8(spellings.front()), GetParam().common);
    // Only presence is checked, so a row with an empty alsoSpelled pins the common spelling and
    // leaves open what other spellings there are.
    for (const std::string& also : GetParam().alsoSpelled) {
        EXPECT_TRUE(std::any_of(spellings.begin(), spellings.end(),
                                [&also](const std::u32string& s) { return Utf8(s) == also; }))
            << also;
    }
}

// A letter with several spellings is written the same way throughout a text: "Морской бой" gives
// "morskoi boi" and "morskoj boj", with both words following one system. In the other direction
// the neighbouring letter decides, so y is й after the vowel in "morskoy" and ы after the
// consonant in "ryba". Where Latin is ambiguous the plain reading comes first, as "чаика" does
// before "чайка".
INSTANTIATE_TEST_SUITE_P(
    BothWays, TransliterationTest,
    ::testing::Values(
        TransliterationCase{"LatinToCyrillic", "tetris", "тетрис", {}},
        TransliterationCase{"YAfterAVowelIsShortI", "morskoy", "морской", {}},
        TransliterationCase{"YAfterAConsonantIsYery", "ryba", "рыба", {}},
        TransliterationCase{"LatinDigraphs",
                            "shchi zhuk chaika kholod tsar",
                            "щи жук чаика холод цар",
                            {"щи жук чайка холод цар"}},
        TransliterationCase{"LatinAlternatives", "Yabloko jozh", "яблоко ёж", {}},
        TransliterationCase{
            "CyrillicToLatin", "Морской бой", "morskoy boy", {"morskoi boi", "morskoj boj"}},
        TransliterationCase{"CyrillicSpecialLetters", "щука", "shchuka", {"schuka"}},
        TransliterationCase{"CyrillicHissingAndVowels",
                            "жёлтая",
                            "zhyoltaya",
                            {"jyoltaya", "zheltaia", "zheltaja"}},
        TransliterationCase{
            "CyrillicKhAndTs", "хоккей царь", "khokkey tsar", {"hokkey tsar", "hokkei car"}},
        TransliterationCase{"SignsAreDropped", "подъезд мальчик", "podezd malchik", {}},
        TransliterationCase{"YuAndYa", "юля", "yulya", {"iulia", "julja"}},
        TransliterationCase{"DigitsAndSymbolsStay", "Тетрис 2☆", "tetris 2☆", {}},
        // Russian spellings of English titles, read back.
        TransliterationCase{"KAsC", "Соник Контра", "sonik kontra", {"sonic contra"}},
        TransliterationCase{"UAsOo", "Дум", "dum", {"doom"}},
        TransliterationCase{"AyAsIAndAClosingMenAsMan", "Спайдермен", "spaydermen", {"spiderman"}},
        TransliterationCase{"KsAsXAndKkAsCk", "Такси Хоккей", "taksi khokkey", {"taxi hockey"}},
        TransliterationCase{"DzhAsJ", "Джунгли", "dzhungli", {"jungli"}},
        TransliterationCase{"EAsA", "Бэтмен", "betmen", {"batman"}},
        TransliterationCase{"MenOnlyWhereTheWordEnds", "Менеджер", "menedzher", {}}),
    test_support::CaseName());

// A spelling the text does not hold is never made: ы is "y" alone, so "ыыыыы" has one spelling
// and no "iiiii" that glued Roman numerals ("II & III") would hold.
TEST(TransliterationTest, YeryIsWrittenOneWayOnly) {
    const std::vector<std::u32string> spellings = Transliterate(Utf32("ыыыыы"));
    ASSERT_EQ(spellings.size(), 1u);
    EXPECT_EQ(Utf8(spellings.front()), "yyyyy");
}

// Ten letters with three spellings each would give 3^10 = 59049 texts, so the combinations have to
// be cut off. Three letters vary freely, which makes 27 texts with the common one among them. The
// text with "sch" in all ten places is the one extra, 28 in all, and stands second so that a cap
// cannot push it out.
TEST(TransliterationTest, ManyAlternativesAreCappedWithTheCommonSpellingFirst) {
    const std::vector<std::u32string> spellings = Transliterate(Utf32("щщщщщщщщщщ"));
    EXPECT_EQ(spellings.size(), 28u)
        << "the simpler spelling throughout, then 3^3: further letters give their common "
           "spelling only";
    EXPECT_EQ(Utf8(spellings.front()), "shchshchshchshchshchshchshchshchshchshch");
    EXPECT_EQ(Utf8(spellings[1]), "schschschschschschschschschsch");
    // Every letter with alternatives, in every system: still within the cap, and each system
    // spelt throughout.
    const std::vector<std::u32string> many =
        Transliterate(Utf32("хоккей царь юла ёжик спайдермен кексы джем"));
    EXPECT_LE(many.size(), kMaxSpellings);
    // Each of these keeps to one system from the first word to the last. The letter й shows it: y
    // in the first, i in the second, j in the third. The fourth reads the words back as English,
    // with "ck", "x" and a closing "man".
    for (const char* whole : {"khokkey tsar yula yozhik spaydermen keksy dzhem",
                              "hokkei car iula ezhik spaidermen keksy dzhem",
                              "hokkej car jula jozhik spajdermen keksy dzhem",
                              "hockey car ula yozhic spiderman cexy jem"}) {
        EXPECT_TRUE(std::any_of(many.begin(), many.end(), [whole](const std::u32string& s) {
            return Utf8(s) == whole;
        })) << whole;
    }
}

// The pattern is decoded before the call but the text is handed over as UTF-8, as folded names are
// stored. It may hold the pattern anywhere, not only as a whole.
struct TypoCase {
    std::string name;
    std::string pattern;
    std::string text;
    bool occurs;
};

class OneTypoTest : public ::testing::TestWithParam<TypoCase> {};

TEST_P(OneTypoTest, FindsThePatternWithAtMostOneTypo) {
    EXPECT_EQ(OccursWithOneTypo(Utf32(GetParam().pattern), GetParam().text), GetParam().occurs);
}

// One typo is a wrong, missing or added letter, or two neighbours swapped. The swap counts as one,
// so "mraio" matches, but "amroi" needs two swaps and does not. A text shorter than the pattern
// can still match when one letter is the whole difference, while "mar" lacks two. In the long rows
// the two swaps sit at opposite ends of 74 characters, so typos must be counted across the full
// length.
INSTANTIATE_TEST_SUITE_P(
    Rules, OneTypoTest,
    ::testing::Values(TypoCase{"Exact", "mario", "supermariobros", true},
                      TypoCase{"LetterWrong", "marjo", "supermariobros", true},
                      TypoCase{"LetterMissing", "mrio", "supermariobros", true},
                      TypoCase{"LetterAdded", "marrio", "supermariobros", true},
                      TypoCase{"TwoSwapped", "mraio", "supermariobros", true},
                      TypoCase{"FirstTwoSwapped", "amrio", "mario", true},
                      TypoCase{"LastTwoSwapped", "maroi", "mario", true},
                      TypoCase{"AddedAtTheEnd", "marios", "mario", true},
                      TypoCase{"CyrillicLetterMissing", "тетрс", "тетрис", true},
                      TypoCase{"TwoWrong", "mxrxo", "mario", false},
                      TypoCase{"WrongAndMissing", "mxro", "mario", false},
                      TypoCase{"TwoSwapsApart", "amroi", "mario", false},
                      TypoCase{"SwappedNotNeighbours", "oarim", "mario", false},
                      TypoCase{"TextTooShort", "mario", "mar", false},
                      TypoCase{"EmptyText", "mario", "", false},
                      TypoCase{"LongPatternLetterMissing",
                               std::string(40, 'a') + std::string(40, 'b'),
                               "x" + std::string(40, 'a') + std::string(39, 'b') + "x", true},
                      TypoCase{"LongPatternTwoSwaps", "ab" + std::string(70, 'c') + "de",
                               "ba" + std::string(70, 'c') + "ed", false},
                      TypoCase{"LongPatternOneSwap", "ab" + std::string(70, 'c') + "de",
                               "ba" + std::string(70, 'c') + "de", true}),
    test_support::CaseName());

// Every string one typo away from `pattern` whose characters come from `alphabet`, and the
// pattern itself: the typo rule written out plainly.
std::vector<std::u32string> OneTypoAway(const std::u32string& pattern,
                                        const std::u32string& alphabet) {
    // The pattern itself comes first because an exact occurrence also counts as a match. For a
    // pattern of 2 characters and an alphabet of 3 the list holds 1 + 2 missing + 6 wrong + 1
    // swapped + 9 added = 19 strings.
    std::vector<std::u32string> all{pattern};
    for (size_t i = 0; i < pattern.size(); ++i) {
        std::u32string missing = pattern;
        missing.erase(i, 1);
        all.push_back(missing);
        for (const char32_t c : alphabet) {
            std::u32string wrong = pattern;
            // The character's own value is tried as well and repeats the pattern. Repeats do no
            // harm, since callers only search the list.
            wrong[i] = c;
            all.push_back(wrong);
        }
        // The last character has no right-hand neighbour to swap with.
        if (i + 1 < pattern.size()) {
            std::u32string swapped = pattern;
            std::swap(swapped[i], swapped[i + 1]);
            all.push_back(swapped);
        }
    }
    // The bound is inclusive so that a character is also added after the last one.
    for (size_t i = 0; i <= pattern.size(); ++i) {
        for (const char32_t c : alphabet) {
            std::u32string added = pattern;
            added.insert(i, 1, c);
            all.push_back(added);
        }
    }
    return all;
}

TEST(OneTypoTest, AgreesWithEveryStringOneTypoAway) {
    // With three characters, near matches turn up often in random text. ж takes two bytes in
    // UTF-8, so a mix-up of byte and character positions would show as well.
    const std::u32string alphabet = U"abж";
    // The fixed seed and the plain remainders below give the same cases on every run and platform.
    // A standard distribution could differ between libraries.
    std::mt19937 random(20261216);
    const auto randomText = [&](size_t length) {
        std::u32string text;
        for (size_t i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        // Up to 70 characters: one machine word and longer.
        const std::u32string pattern =
            randomText(round % 10 == 0 ? 60 + random() % 11 : 2 + random() % 6);
        // The length runs from 0 to five more than the pattern's, so empty texts and texts too
        // short to match are covered too.
        const std::u32string text = randomText(random() % (pattern.size() + 6));
        const std::vector<std::u32string> away = OneTypoAway(pattern, alphabet);
        const bool expected = std::any_of(away.begin(), away.end(), [&](const std::u32string& s) {
            return text.find(s) != std::u32string::npos;
        });
        // Stops at the first disagreement and prints both strings, which is enough to turn the
        // failure into a row of the table above.
        ASSERT_EQ(OccursWithOneTypo(pattern, Utf8(text)), expected)
            << "pattern " << Utf8(pattern) << ", text " << Utf8(text);
    }
}

// Every distinct stretch of `text` one typo away from `pattern`, found by trying them all.
std::vector<std::string> StretchesOneTypoAway(const std::u32string& pattern,
                                              const std::u32string& text,
                                              const std::u32string& alphabet) {
    // The list includes the pattern itself, which is why the loop below has to leave it out.
    const std::vector<std::u32string> away = OneTypoAway(pattern, alphabet);
    std::vector<std::string> found;
    for (size_t from = 0; from < text.size(); ++from) {
        for (size_t length = 1; from + length <= text.size(); ++length) {
            const std::u32string stretch = text.substr(from, length);
            // An exact occurrence needs no correction, so it is skipped. A stretch found at
            // several places is kept once.
            if (stretch != pattern && std::find(away.begin(), away.end(), stretch) != away.end() &&
                std::find(found.begin(), found.end(), Utf8(stretch)) == found.end()) {
                found.push_back(Utf8(stretch));
            }
        }
    }
    // Sorted here and in the caller, so the order in which stretches are found plays no part in
    // the comparison.
    std::sort(found.begin(), found.end());
    return found;
}

// The typo form offers what names hold, so it must find every stretch a typo away, whatever the
// pattern's length.
TEST(OneTypoTest, FindsEveryStretchOneTypoAway) {
    const std::u32string alphabet = U"abж";
    std::mt19937 random(20270101);
    const auto randomText = [&](size_t length) {
        std::u32string text;
        for (size_t i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        return text;
    };
    // Both are shared by all rounds on purpose: each call must replace what the one before left in
    // them, or old corrections would appear in the next result.
    OneTypoPattern::Scratch scratch;
    std::vector<std::string_view> found;
    for (int round = 0; round < 1500; ++round) {
        const std::u32string pattern =
            randomText(round % 10 == 0 ? 64 + random() % 4 : 2 + random() % 6);
        const std::u32string text = randomText(random() % (pattern.size() + 8));
        const std::string utf8 = Utf8(text);
        // The pattern object is a temporary and is gone after this statement, so the views in
        // found must not point into it. They are copied to strings below while utf8 and scratch
        // still live.
        OneTypoPattern(pattern).CorrectionsIn(utf8, scratch, found);
        std::vector<std::string> got(found.begin(), found.end());
        std::sort(got.begin(), got.end());
        // The result is not cleared of repeats before comparing, so a correction reported twice
        // fails the test.
        ASSERT_EQ(got, StretchesOneTypoAway(pattern, text, alphabet))
            << "pattern " << Utf8(pattern) << ", text " << utf8;
    }
}

// The case comes from typed and the letters from converted, and the two need not be equally long.
struct CaseLikeCase {
    std::string name;
    std::string converted;
    std::string typed;
    std::string cased;
};

class CasedLikeTest : public ::testing::TestWithParam<CaseLikeCase> {};

TEST_P(CasedLikeTest, WritesEachWordInTheCaseItWasTypedIn) {
    EXPECT_EQ(Utf8(CasedLike(Utf32(GetParam().converted), Utf32(GetParam().typed))),
              GetParam().cased);
}

// Case is carried over word by word: a word typed in capitals gives capitals, one with a capital
// first gives a capital first. A single capital letter counts as the second kind, so "Я" gives
// "Ya" and not "YA". Digits do not count against capitals, so "3D" makes "3в" into "3В". When the
// numbers of words differ, as with "podezd" for "подъ езд", words cannot be paired and the text is
// left alone.
INSTANTIATE_TEST_SUITE_P(
    Words, CasedLikeTest,
    ::testing::Values(CaseLikeCase{"Small", "doom", "дум", "doom"},
                      CaseLikeCase{"FirstCapital", "doom", "Дум", "Doom"},
                      CaseLikeCase{"Capitals", "shchuka", "ЩУКА", "SHCHUKA"},
                      CaseLikeCase{"CapitalFirstOfSeveralLetters", "shchuka", "Щука", "Shchuka"},
                      CaseLikeCase{"OneCapitalLetter", "ya", "Я", "Ya"},
                      CaseLikeCase{"MixedIsSmallAfterTheFirst", "mario", "MaRIO", "Mario"},
                      CaseLikeCase{"DigitsAndCapitals", "3в", "3D", "3В"},
                      CaseLikeCase{"WordForWord", "morskoy boy 2", "Морской БОЙ 2",
                                   "Morskoy BOY 2"},
                      CaseLikeCase{"NotAsManyWordsLeftAlone", "podezd", "подъ езд", "podezd"}),
    test_support::CaseName());

// Here corrected has neither blanks, punctuation nor capitals. Those in shown can come only from
// written.
struct CorrectionCase {
    std::string name;
    std::string written;
    std::string corrected;  // loosely folded
    std::string shown;
};

class CorrectedTest : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectedTest, PutsTheTypoRightInTheWordsAsWritten) {
    // Corrected is given the text three ways: as written, its own fold, and the corrected fold.
    // Comparing the two folds tells where the typo is, and the written form supplies what folding
    // dropped.
    const std::u32string written = Utf32(GetParam().written);
    EXPECT_EQ(Utf8(Corrected(written, Utf32(LooseFoldText(written)), Utf32(GetParam().corrected))),
              GetParam().shown);
}

// "Spidre-Man" folds to "spidreman". Against "spiderman" two neighbours have changed places, and
// only those change in the written text, so the hyphen and the capitals stay. A replaced letter
// takes the case of the one it replaces. An added one follows its surroundings: ь is a capital
// inside "ВЕДМАК" but small in "Ведмак".
INSTANTIATE_TEST_SUITE_P(
    Typos, CorrectedTest,
    ::testing::Values(
        CorrectionCase{"LetterWrong", "mortal combat", "mortalkombat", "mortal kombat"},
        CorrectionCase{"CapitalWrong", "Zeldq", "zelda", "Zelda"},
        CorrectionCase{"CapitalStays", "Zelda", "selda", "Selda"},
        CorrectionCase{"LetterAdded", "Zeldaa", "zelda", "Zelda"},
        CorrectionCase{"LetterMissing", "Ведмак", "ведьмак", "Ведьмак"},
        CorrectionCase{"LetterMissingAmongCapitals", "ВЕДМАК", "ведьмак", "ВЕДЬМАК"},
        CorrectionCase{"LetterMissingFirst", "elda", "zelda", "zelda"},
        CorrectionCase{"LetterMissingLast", "Zeld", "zelda", "Zelda"},
        CorrectionCase{"Swapped", "Spidre-Man", "spiderman", "Spider-Man"},
        CorrectionCase{"PunctuationStays", "super-maro", "supermario", "super-mario"}),
    test_support::CaseName());

// What the matcher offers for `typed` among `names`, counted as the catalogue counts them.
std::vector<SimilarNames> OffersAmong(std::string_view typed,
                                      const std::vector<std::string>& names) {
    // The tally must come from the same matcher that counts into it and reads it.
    const SimilarNameMatcher matcher(typed);
    SimilarTally tally = matcher.NewTally();
    std::string folded;
    for (const std::string& name : names) {
        // AppendLooseFold adds to the end of the string, so without this each name would be
        // counted together with those before it.
        folded.clear();
        AppendLooseFold(name, NameEncoding::Utf8, folded);
        matcher.Count(folded, tally);
    }
    return matcher.Offers(tally);
}

using Kind = SimilarForm::Kind;

// Holds the parts of a SimilarNames that a row spells out. The spelling is left out because the
// test derives it from the shown text.
struct Offer {
    Kind kind;
    std::string shown;
    int count;
    // Lets whole lists of offers be compared in one EXPECT_EQ.
    bool operator==(const Offer&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Offer.
// The kind is printed as its number.
void PrintTo(const Offer& offer, std::ostream* out) {
    *out << static_cast<int>(offer.kind) << " «" << offer.shown << "» (" << offer.count << ")";
}

// List the offers in the order expected. An empty list means that nothing may be offered.
struct MatchCase {
    std::string name;
    std::string typed;
    std::vector<std::string> gameNames;
    std::vector<Offer> offers;
};

class SimilarNameMatcherTest : public ::testing::TestWithParam<MatchCase> {};

// The whole list is compared, so an additional offer or a different order fails as much as a
// missing one.
TEST_P(SimilarNameMatcherTest, OffersEveryFormThatFindsNamesTheMostFirst) {
    const MatchCase& row = GetParam();
    std::vector<Offer> offers;
    for (const SimilarNames& found : OffersAmong(row.typed, row.gameNames)) {
        offers.push_back({found.kind, found.shown, found.count});
        // The spelling is what is looked for: the text shown, loosely folded.
        EXPECT_EQ(found.spelling, LooseFoldText(Utf32(found.shown))) << found.shown;
    }
    EXPECT_EQ(offers, row.offers);
}

// Chosen so that two forms of one typed text find different numbers of names. With a doubled last
// letter it occurs only in the third name, where the dash and blanks drop out and the next word
// starts with that letter. The corrected word is in all three.
const std::vector<std::string> kZeldas = {"The Legend of Zelda.txt", "Zelda II.txt",
                                          "Zelda - A Link to the Past.txt"};

// Offers are ordered by how many names they find, not by kind, so a typo form with 3 names stands
// before the typed text with 1. Short texts are held back: four letters are too few for a typo,
// two for the other layout or script, while three are enough for both of these. Forms can also
// combine: "Цщдаутыеущт" swaps to "Wolfensteon", which is one wrong letter from the name. A form
// reached in two ways is offered once, as "Contra" is under OtherScript although it is also one
// typo from "kontra".
INSTANTIATE_TEST_SUITE_P(
    Forms, SimilarNameMatcherTest,
    ::testing::Values(
        MatchCase{"YoAsYe", "Ежик", {"Ёжик в тумане.txt"}, {{Kind::AsTyped, "Ежик", 1}}},
        MatchCase{"PunctuationIgnored",
                  "spiderman",
                  {"Spider-Man 2.txt"},
                  {{Kind::AsTyped, "spiderman", 1}}},
        MatchCase{"BlanksIgnoredAndShownAsTyped",
                  "  pierre   robin ",
                  {"Pierre-Robin.txt"},
                  {{Kind::AsTyped, "pierre robin", 1}}},
        MatchCase{"CaseInGreek", "ΣΟΦΙΑ", {"σοφια.txt"}, {{Kind::AsTyped, "ΣΟΦΙΑ", 1}}},
        MatchCase{"RussianLayoutOn",
                  "ьфкшщ",
                  {"Super Mario Bros.txt"},
                  {{Kind::OtherLayout, "mario", 1}}},
        MatchCase{"LatinLayoutOn", "vfhbj", {"Марио.txt"}, {{Kind::OtherLayout, "марио", 1}}},
        MatchCase{"LayoutWithPunctuationKey",
                  ",fnkabkl",
                  {"Батлфилд.txt"},
                  {{Kind::OtherLayout, "батлфилд", 1}}},
        MatchCase{"LayoutWordsInTheirCase",
                  "Ыефк Цфкы",
                  {"Star Wars.txt"},
                  {{Kind::OtherLayout, "Star Wars", 1}}},
        MatchCase{"LatinForCyrillic", "tetris", {"Тетрис.txt"}, {{Kind::OtherScript, "тетрис", 1}}},
        MatchCase{"TheSpellingThatFindsNamesIsShown",
                  "Морской бой",
                  {"Morskoi Boi.txt"},
                  {{Kind::OtherScript, "Morskoi boi", 1}}},
        MatchCase{"RussianSpellingOfAnEnglishTitle",
                  "Соник",
                  {"Sonic the Hedgehog.txt", "Sonic CD.txt"},
                  {{Kind::OtherScript, "Sonic", 2}}},
        MatchCase{"TheCorrectedWordIsShown",
                  "zleda",
                  {"The Legend of Zelda.txt"},
                  {{Kind::OneTypo, "zelda", 1}}},
        MatchCase{"TypoNotTriedUnderFiveLetters", "zlda", {"Zelda.txt"}, {}},
        MatchCase{"TwoTyposFindNothing", "zledq", {"Zelda.txt"}, {}},
        MatchCase{"NothingAlike", "quake", {"Doom.txt"}, {}},
        // One or two letters are in nearly every name in the other layout or alphabet.
        MatchCase{"OneLetterNotInTheOtherLayout", "ы", {"Super Mario Bros.txt"}, {}},
        MatchCase{"OneLetterNotInTheOtherAlphabet", "я", {"Zelda.txt"}, {}},
        MatchCase{"TwoLettersNeither", "да", {"Ninja Golf.txt", "Dance.txt"}, {}},
        MatchCase{"ThreeLettersBoth",
                  "Дум",
                  {"Elevator Action.txt", "Doom.txt", "Doom II.txt"},
                  {{Kind::OtherScript, "Doom", 2}, {Kind::OtherLayout, "Lev", 1}}},
        // A spelling the offer does not show never finds a name.
        MatchCase{"NoHiddenSpelling", "ыыыыы", {"Double Dragon II & III.txt"}, {}},
        // Every form is counted: the typo that finds more comes first, and the text itself still
        // shows.
        MatchCase{"TheLargestFormFirst",
                  "Zeldaa",
                  kZeldas,
                  {{Kind::OneTypo, "Zelda", 3}, {Kind::AsTyped, "Zeldaa", 1}}},
        MatchCase{"ATypoIsNotAPieceOfTheText",
                  "spiderman",
                  {"Spider-Man 2.txt", "Spiderma", "Piderman"},
                  {{Kind::AsTyped, "spiderman", 1}}},
        MatchCase{"ATypoInTheWordsTyped",
                  "mortal combat",
                  {"Mortal Kombat.txt", "Mortal Kombat II.txt", "Mortal Combat 5 (Unl).txt"},
                  {{Kind::OneTypo, "mortal kombat", 2}, {Kind::AsTyped, "mortal combat", 1}}},
        MatchCase{"ATypoInTheOtherLayout",
                  "Цщдаутыеущт",
                  {"Wolfenstein 3D.txt"},
                  {{Kind::OtherLayoutTypo, "Wolfenstein", 1}}},
        MatchCase{"ATypoInTheOtherAlphabet",
                  "Vedmak",
                  {"Ведьмак.txt", "Ведьмак 2.txt"},
                  {{Kind::OtherScriptTypo, "Ведьмак", 2}}},
        MatchCase{"AFormFoundAgainIsOfferedOnce",
                  "Контра",
                  {"Contra.txt", "Super Contra.txt"},
                  {{Kind::OtherScript, "Contra", 2}}}),
    test_support::CaseName());

// Such a text must give no forms at all, since an empty spelling would occur in every name. The
// three cases reach that differently: nothing typed, nothing left after folding, and nothing
// decoded.
TEST(SimilarNameMatcherTest, TextsThatFoldToNothingHaveNoForms) {
    EXPECT_TRUE(SimilarNameMatcher("").Forms().empty());
    EXPECT_TRUE(SimilarNameMatcher(" - !").Forms().empty());
    EXPECT_TRUE(SimilarNameMatcher("\xFF").Forms().empty()) << "text that does not decode";
}

// Names can be counted in separate parts and merged, as long as the tallies come from one matcher.
// The result must not depend on how the names were divided.
TEST(SimilarNameMatcherTest, TalliesOfPartsAddUpToTheWhole) {
    const SimilarNameMatcher matcher("Zeldaa");
    SimilarTally whole = matcher.NewTally();
    SimilarTally first = matcher.NewTally();
    SimilarTally second = matcher.NewTally();
    for (size_t i = 0; i < kZeldas.size(); ++i) {
        std::string folded;
        AppendLooseFold(kZeldas[i], NameEncoding::Utf8, folded);
        matcher.Count(folded, whole);
        // The first name goes to one part and the other two to the second, so the typed text
        // itself is found only in the second part and has to arrive through Add.
        matcher.Count(folded, i == 0 ? first : second);
    }
    first.Add(second);
    // Reduces the offers to shown text and count, still in order, so the comparison covers the
    // ranking too.
    const auto shown = [](const std::vector<SimilarNames>& offers) {
        std::vector<std::pair<std::string, int>> all;
        all.reserve(offers.size());
        for (const SimilarNames& offer : offers) {
            all.emplace_back(offer.shown, offer.count);
        }
        return all;
    };
    // The corrected word is counted 1 in the first part and 2 in the second. Merged, that makes 3,
    // ahead of the typed text with 1, as in the whole.
    EXPECT_EQ(shown(matcher.Offers(first)), shown(matcher.Offers(whole)));
}

}  // namespace
}  // namespace varmelik
