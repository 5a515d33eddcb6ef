// What the user reads of a cheat file: texts decoded, code lines, platforms, blanks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cheat_file.h"
#include "code_characters.h"

#include "case_name.h"

namespace varmelik {
namespace {

// The bytes are in the row's encoding, while shown is always UTF-8, so one expected text serves
// both the UTF-8 and the UTF-16 decoder.
struct DecodeCase {
    std::string name;
    std::string bytes;
    TextEncoding encoding;
    std::string shown;  // UTF-8
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would not be reported by its name.
void PrintTo(const DecodeCase& row, std::ostream* out) {
    *out << row.name;
}

class CheatDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CheatDecodeTest, ReplacesEntitiesThatEndAndNameACharacter) {
    const DecodeCase& row = GetParam();
    EXPECT_EQ(DecodeCheatTextUtf8(row.bytes, row.encoding), row.shown);
    // The UTF-16 form holds the same characters.
    std::u16string expected;
    // The loop has no step of its own. It ends only because NextTextChar moves pos past the
    // character it returns.
    size_t pos = 0;
    while (pos < row.shown.size()) {
        char32_t cp = NextTextChar(row.shown, pos, TextEncoding::Utf8);
        // UTF-16 needs two units above U+FFFF. For U+1F600 the rest after the subtraction is
        // 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten bits, 0x200, give 0xDE00.
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            expected.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            expected.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            expected.push_back(static_cast<char16_t>(cp));
        }
    }
    // The expected units come from row.shown and not from the result of DecodeCheatTextUtf8, so a
    // wrong UTF-8 result cannot make this check agree with it.
    EXPECT_EQ(DecodeCheatText(row.bytes, row.encoding), expected);
}

// A reference that cannot be decoded stays letter for letter: zero, a surrogate, a number above
// 0x10FFFF, no digits, or a stray letter among decimal digits. Output is not scanned again, so
// "&amp;quot;" ends as "&quot;". In the Windows-1251 row the byte 0xC6 and "&#1046;" both give
// U+0416, because a numeric reference names a Unicode code point whatever the file's encoding. The
// last row splits its literals since a "b" right after \xFF would be read as one more hexadecimal
// digit.
INSTANTIATE_TEST_SUITE_P(
    Entities, CheatDecodeTest,
    ::testing::Values(
        DecodeCase{"NamedOnes", "&quot;A&quot; &amp; &lt;b&gt; &apos;c&apos;", TextEncoding::Utf8,
                   "\"A\" & <b> 'c'"},
        DecodeCase{"DecimalAndHexadecimal", "&#65;&#x42;&#X43;&#1046;", TextEncoding::Utf8,
                   "ABC\xD0\x96"},
        DecodeCase{"PastTheBasicPlane", "&#x1F600;", TextEncoding::Utf8, "\xF0\x9F\x98\x80"},
        DecodeCase{"UnendedStays", "Max &quot money &#65", TextEncoding::Utf8,
                   "Max &quot money &#65"},
        DecodeCase{"UnknownNameStays", "a&nbsp;b &Quot;", TextEncoding::Utf8, "a&nbsp;b &Quot;"},
        DecodeCase{"NoCharacterStays", "&#0;&#xD800;&#x110000;&#99999999;&#;&#x;&#12a;",
                   TextEncoding::Utf8, "&#0;&#xD800;&#x110000;&#99999999;&#;&#x;&#12a;"},
        DecodeCase{"DecodedOnce", "&amp;quot;", TextEncoding::Utf8, "&quot;"},
        DecodeCase{"LoneAmpersands", "& && &;", TextEncoding::Utf8, "& && &;"},
        DecodeCase{"Windows1251Text", "\xC6\xE8\xE7\xED\xE8 &#1046;", TextEncoding::Cp1251,
                   "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD0\xB8 \xD0\x96"},
        DecodeCase{"InvalidUtf8ReadsAsReplacement",
                   "a\xFF"
                   "b",
                   TextEncoding::Utf8,
                   "a\xEF\xBF\xBD"
                   "b"}),
    test_support::CaseName());

// Both format and platform are inputs because the format decides whether "+" separates tokens, and
// the platform decides which neighbouring tokens share a line.
struct CodeCase {
    std::string name;
    std::string code;
    CheatFormat format;
    CheatPlatform platform;
    std::string shown;
};

void PrintTo(const CodeCase& row, std::ostream* out) {
    *out << row.name;
}

class CheatCodeTextTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CheatCodeTextTest, ChangesOnlyWhatStandsBetweenTokens) {
    const CodeCase& row = GetParam();
    EXPECT_EQ(CheatCodeText(row.code, row.format, row.platform), row.shown);
}

constexpr CheatFormat kCht = CheatFormat::RetroArch;

// Pairing depends on token length. In the Nintendo 64 row, 8009C6E4 takes 0063 as its four-digit
// value; ABC is no address, 800A1234 is followed by eight digits and 80000000 by five, so these
// stay alone. Nintendo DS pairs eight digits with eight instead. A backslash followed by n becomes
// a line break in either format used here and also stops a pair. The semicolon that ends an entity
// belongs to it, so in "&#34;;B" only the second one separates.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheatCodeTextTest,
    ::testing::Values(
        CodeCase{"PlusTokensALineEach", "8009C6E4+0063+800A1234+FFFF", kCht, CheatPlatform::Other,
                 "8009C6E4\n0063\n800A1234\nFFFF"},
        CodeCase{"SemicolonsToo", "A1;B2+C3", kCht, CheatPlatform::Other, "A1\nB2\nC3"},
        CodeCase{"BlanksAroundSeparatorsAndEmptyTokens", " A1 + B2 ;; +C3+ ", kCht,
                 CheatPlatform::Other, "A1\nB2\nC3"},
        CodeCase{"PlayStationAddressAndValueAreOneLine", "8009C6E4+0063+800A1234+FFFF", kCht,
                 CheatPlatform::PlayStation, "8009C6E4 0063\n800A1234 FFFF"},
        CodeCase{"SaturnNintendo64AndGbaPairAlike", "16012345+0063", kCht, CheatPlatform::Saturn,
                 "16012345 0063"},
        CodeCase{"PairsOnlyWhereTheyFit", "8009C6E4+0063+ABC+800A1234+80000000+12345+00ff", kCht,
                 CheatPlatform::Nintendo64, "8009C6E4 0063\nABC\n800A1234\n80000000\n12345\n00ff"},
        CodeCase{"NintendoDsPairsTwoWords", "02123456+00000063+D2000000+00000000+94000130", kCht,
                 CheatPlatform::NintendoDs, "02123456 00000063\nD2000000 00000000\n94000130"},
        CodeCase{"NintendoDsDoesNotPairAShortValue", "02123456+0063", kCht,
                 CheatPlatform::NintendoDs, "02123456\n0063"},
        CodeCase{"TokensWithBlanksInsideStayWhole", "80012345 0063+80012347 0001", kCht,
                 CheatPlatform::PlayStation, "80012345 0063\n80012347 0001"},
        CodeCase{"LiteralLineBreakInACht", "A1\\nB2+C3", kCht, CheatPlatform::Other, "A1\nB2\nC3"},
        CodeCase{"LiteralLineBreakEndsAPair", "80012345\\n0063", kCht, CheatPlatform::PlayStation,
                 "80012345\n0063"},
        CodeCase{"LiteralLineBreakElsewhere", "_L 0x1 0x2\\n_L 0x3 0x4\n_M 1+2",
                 CheatFormat::CwCheat, CheatPlatform::PlayStation,
                 "_L 0x1 0x2\n_L 0x3 0x4\n_M 1+2"},
        CodeCase{"EntitiesAreLeftForTheDecoding", "&quot;+&amp;", kCht, CheatPlatform::Other,
                 "&quot;\n&amp;"},
        CodeCase{"AnEntitysSemicolonIsNoSeparator", "&quot;A&#34;;B&amp", kCht,
                 CheatPlatform::Other, "&quot;A&#34;\nB&amp"},
        CodeCase{"Empty", "", kCht, CheatPlatform::PlayStation, ""}),
    test_support::CaseName());

struct PlatformCase {
    std::string name;
    std::string section;
    CheatPlatform platform;
};

void PrintTo(const PlatformCase& row, std::ostream* out) {
    *out << row.name;
}

class CheatPlatformTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(CheatPlatformTest, IsChosenByTheSectionsName) {
    EXPECT_EQ(PlatformOfSection(GetParam().section), GetParam().platform);
}

// Names match as whole words and in any letter case: "gba" counts, "Bpsx" and "Saturnalia" do not.
// What follows the word matters too, since "PlayStation 2" is Other while "PlayStation 1 & 2"
// still counts as PlayStation. DSi goes with Nintendo DS, but 3DS does not.
INSTANTIATE_TEST_SUITE_P(
    Sections, CheatPlatformTest,
    ::testing::Values(
        PlatformCase{"SonyPlayStation", "Sony - PlayStation", CheatPlatform::PlayStation},
        PlatformCase{"PlayStationWithRegion", "PlayStation (USA)", CheatPlatform::PlayStation},
        PlatformCase{"PlayStationOneAndTwo", "PlayStation 1 & 2 (ENG)", CheatPlatform::PlayStation},
        PlatformCase{"PsxWord", "psx codes", CheatPlatform::PlayStation},
        PlatformCase{"PsOne", "PSOne", CheatPlatform::PlayStation},
        PlatformCase{"PlayStation2IsNot", "Sony - PlayStation 2", CheatPlatform::Other},
        PlatformCase{"PlayStationPortableIsNot", "Sony - PlayStation Portable",
                     CheatPlatform::Other},
        PlatformCase{"PlayStation3IsNot", "PlayStation 3 (ENG)", CheatPlatform::Other},
        PlatformCase{"PsxInsideAWordIsNot", "Bpsx", CheatPlatform::Other},
        PlatformCase{"Saturn", "Sega - Saturn", CheatPlatform::Saturn},
        PlatformCase{"SaturnInsideAWordIsNot", "Saturnalia", CheatPlatform::Other},
        PlatformCase{"Nintendo64", "Nintendo - Nintendo 64", CheatPlatform::Nintendo64},
        PlatformCase{"N64", "N64", CheatPlatform::Nintendo64},
        PlatformCase{"GameBoyAdvance", "Nintendo - Game Boy Advance",
                     CheatPlatform::GameBoyAdvance},
        PlatformCase{"Gba", "gba (rus)", CheatPlatform::GameBoyAdvance},
        PlatformCase{"GameBoyIsNot", "Nintendo - Game Boy", CheatPlatform::Other},
        PlatformCase{"NintendoDs", "Nintendo - Nintendo DS", CheatPlatform::NintendoDs},
        PlatformCase{"NintendoDsi", "Nintendo DSi", CheatPlatform::NintendoDs},
        PlatformCase{"Nintendo3dsIsNot", "Nintendo - Nintendo 3DS", CheatPlatform::Other},
        PlatformCase{"Other", "PC (RUS)", CheatPlatform::Other}),
    test_support::CaseName());

// The accepted codes hold two like marks side by side. An X next to a question mark is not enough,
// and the x of a 0x prefix does not count as a blank.
TEST(CheatTextTest, BlanksForTheUserToFill) {
    EXPECT_TRUE(CodeHasBlanks("8009C6E4 00??"));
    EXPECT_TRUE(CodeHasBlanks("8009C6E4 00XX"));
    EXPECT_TRUE(CodeHasBlanks("_L 0x20123456 0x000000xx"));
    EXPECT_FALSE(CodeHasBlanks("8009C6E4 0063"));
    EXPECT_FALSE(CodeHasBlanks("_L 0x20123456 0x0000000X?"));
    EXPECT_FALSE(CodeHasBlanks(""));
}

// Random codes in random .cht files: the parser keeps every character of a code, and the lines
// shown differ from it only in the separators between tokens, decoded or not.
TEST(CheatTextTest, ShownCodesKeepEveryCharacterOfTheFile) {
    // The seed is fixed and the standard defines the output of mt19937, so a failing round comes
    // back on each run.
    std::mt19937 random(7);
    // Draws share one engine by reference, so adding, removing or reordering a call changes all
    // later data. n must not be zero.
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Pieces can join into new forms: "\\" before "n" makes a literal line break, and "&" before
    // "#" begins a reference. No piece holds a double quote, which would end the quoted value in
    // the file. The bytes that are not valid UTF-8 vary what the reader has to take as the file's
    // encoding.
    static constexpr std::string_view kPieces[] = {
        "8009C6E4", "0063",     "02123456", "00000063", "+",  ";",  " ",    "\\n",
        "&quot;",   "&amp;",    "&#65;",    "&#x4",     "??", "XX", "\\",   "n",
        "ABC",      "\xC6\xE8", "\xD0\x96", "\xFF",     "&",  "#",  "0x1F", "="};
    static constexpr CheatPlatform kPlatforms[] = {
        CheatPlatform::Other,      CheatPlatform::PlayStation,    CheatPlatform::Saturn,
        CheatPlatform::Nintendo64, CheatPlatform::GameBoyAdvance, CheatPlatform::NintendoDs};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> codes;
        // The header says 1 although up to eight cheats follow; the size check below expects every
        // entry to be read regardless.
        std::string file = "cheats = 1\n";
        const size_t count = 1 + pick(8);
        for (size_t i = 0; i < count; ++i) {
            std::string code;
            const size_t pieces = 1 + pick(12);
            for (size_t p = 0; p < pieces; ++p) {
                // Nothing is put between pieces, so tokens may run together, as 8009C6E4 and 0063
                // into one of twelve digits. A code may also end in a backslash right before the
                // closing quote.
                code += kPieces[pick(std::size(kPieces))];
            }
            codes.push_back(code);
            file += "cheat" + std::to_string(i) + "_desc = \"Cheat " + std::to_string(i) + "\"\n";
            file += "cheat" + std::to_string(i) + "_code = \"" + code + "\"\n";
        }
        const CheatFile read = ReadCheatFile(file);
        // This has to stop the test on a mismatch, because the loop below indexes read.cheats up
        // to count.
        ASSERT_EQ(read.cheats.size(), count) << file;
        for (size_t i = 0; i < count; ++i) {
            // The parser must hand over the raw code, with entities and literal line breaks
            // untouched; splitting and decoding come later.
            ASSERT_EQ(read.cheats[i].code, codes[i]);
            for (const CheatPlatform platform : kPlatforms) {
                const std::string shown = CheatCodeText(codes[i], read.format, platform);
                EXPECT_EQ(test_support::CodeCharacters(shown),
                          test_support::CodeCharacters(codes[i]))
                    << codes[i];
                // Decoding after the split must agree with decoding the whole code. If the split
                // took the semicolon of "&quot;", the shown text would keep "&quot" where the code
                // decodes to a quotation mark.
                EXPECT_EQ(
                    test_support::CodeCharacters(DecodeCheatTextUtf8(shown, read.encoding)),
                    test_support::CodeCharacters(DecodeCheatTextUtf8(codes[i], read.encoding)))
                    << codes[i];
            }
        }
    }
}

// The line formats keep each code line as the file has it.
TEST(CheatTextTest, LineFormatsKeepTheirCodeLines) {
    std::mt19937 random(11);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // The "+" and "&amp;" are here to show that these formats neither split at a plus nor decode
    // entities while reading.
    static constexpr std::string_view kWords[] = {"0x20123456", "0x0000FFFF", "04123456",
                                                  "C2000000",   "EE",         "extended",
                                                  "&amp;",      "\xC6\xE8",   "+"};
    // Appends one to four words to the prefix. The first follows it directly, so "_L " may give
    // "_L 0x20123456,EE", and no line is empty or ends in a separator.
    const auto line = [&](std::string_view first) {
        std::string text(first);
        const size_t words = 1 + pick(4);
        for (size_t w = 0; w < words; ++w) {
            text += (w == 0 ? "" : (pick(2) == 0 ? " " : ","));
            text += kWords[pick(std::size(kWords))];
        }
        return text;
    };
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> pnach;
        std::vector<std::string> cw;
        std::vector<std::string> dolphin;
        // Each text opens with the marks of its own format and a single cheat. ReadCheatFile
        // receives nothing but the text, so it must recognise the format from these lines.
        std::string pnachFile = "gametitle=G\n[Cheat]\n";
        std::string cwFile = "_S X\n_C0 Cheat\n";
        std::string dolphinFile = "[Gecko]\n$Cheat\n";
        const size_t lines = 1 + pick(6);
        for (size_t i = 0; i < lines; ++i) {
            pnach.push_back(line("patch=1,"));
            // The note with the blank before it, or the carriage return, is added only to the file
            // text, so the reader has to drop it from the code.
            pnachFile += pnach.back() + (pick(2) == 0 ? " // note\n" : "\r\n");
            cw.push_back(line(pick(2) == 0 ? "_L " : "_M "));
            cwFile += cw.back() + "\n";
            dolphin.push_back(line(""));
            // The indent is left out of the expected line as well, so leading blanks must not
            // reach the code.
            dolphinFile += "  " + dolphin.back() + "\n";
        }
        const auto joined = [](const std::vector<std::string>& all) {
            std::string text;
            for (const std::string& one : all) {
                // An empty text means that no line was added yet. This holds because each
                // generated line has at least one word.
                text += (text.empty() ? "" : "\n") + one;
            }
            return text;
        };
        // The first element spells out std::pair so that the list's element type can be deduced;
        // the plain braces after it then convert to that type.
        for (const auto& [file, expected] : {std::pair{pnachFile, joined(pnach)},
                                             {cwFile, joined(cw)},
                                             {dolphinFile, joined(dolphin)}}) {
            const CheatFile read = ReadCheatFile(file);
            // All generated lines must land in one cheat, and the check guards the access to
            // element 0 below.
            ASSERT_EQ(read.cheats.size(), 1u) << file;
            EXPECT_EQ(read.cheats[0].code, expected) << file;
        }
    }
}

}  // namespace
}  // namespace varmelik
