/*
 * Runs ReadCheatFile over texts in six cheat formats and compares the cheats and unread parts it
 * returns with tables of expected values. RowsOf and ProblemsOf flatten a CheatFile into plain
 * rows, so one parameterised test body serves the tables of all the formats. A second table holds
 * texts that must not be taken for cheat files, and a third holds damaged input, where ExpectSound
 * checks properties that don't depend on the format. Single tests cover the fields the rows leave
 * out, a shipped database, very large files and generated databases. The tests share no state, and
 * each reads its own text.
 */
#include "cheat_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "database_builder.h"
#include "entry_text.h"
#include "temp_folder.h"

#include "case_name.h"

namespace varmelik {
namespace {

using namespace std::string_literals;

// A cheat as a row of a table expects it. `group` names the group and its parents, outermost
// first, "/" between them; a group with an ID shows it in brackets.
struct Row {
    // The order of these fields matters twice: the tables fill them by position, and so does
    // RowsOf. The fields with default values let a row stop early, so {"A", "1"} also expects no
    // group, no heading, no note and no author.
    std::string name;
    std::string code;
    std::string group{};
    bool heading = false;
    std::string note{};
    std::string author{};

    // EXPECT_EQ on two vectors of rows needs this. Being defaulted it compares all the fields, so
    // a field added later takes part in each table at once, and rows that don't set it expect its
    // default.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it when a comparison
// fails. It must therefore stay in the same namespace as Row, or the output falls back to a dump
// of bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{\"" << row.name << "\", \"" << row.code << "\", group \"" << row.group << "\""
         << (row.heading ? ", heading" : "") << ", note \"" << row.note << "\", author \""
         << row.author << "\"}";
}

// One unread part, cut down to the line it starts on and the reason. A part that spans several
// lines still makes one Problem, so the number of entries is not the number of bad lines.
struct Problem {
    size_t line;
    CheatProblem problem;
    bool operator==(const Problem&) const = default;
};

// The reason is printed as the enumerator's number, so a failure message has to be read against
// the order of CheatProblem's declaration.
void PrintTo(const Problem& problem, std::ostream* out) {
    *out << "{line " << problem.line << ", problem " << static_cast<int>(problem.problem) << "}";
}

// Builds the label from the inside out: it starts at the cheat's own group and puts each parent in
// front until the index is negative. For "Misc" inside the game ULES-00002 the label is first
// "Misc" and then "[ULES-00002] Second/Misc". A cheat outside all groups has a negative index and
// gets an empty label. The walk relies on the chain of parents ending in a negative index.
std::string GroupLabel(const CheatFile& file, int group) {
    std::string label;
    while (group >= 0) {
        // The checked access turns a group index that is out of range into an exception, which
        // GoogleTest reports as a failure of that test, instead of a read past the vector.
        const CheatGroup& g = file.groups.at(static_cast<size_t>(group));
        // The blank between ID and name is left out when there is no name, so a group with just an
        // ID shows as "[0x1A2B3C4D]". A group with neither gives an empty part; at the top level
        // it looks the same in a row as no group at all.
        std::string part =
            g.id.empty() ? g.name : "[" + g.id + "]" + (g.name.empty() ? "" : " ") + g.name;
        label = label.empty() ? part : part + "/" + label;
        group = g.parent;
    }
    return label;
}

std::vector<Row> RowsOf(const CheatFile& file) {
    std::vector<Row> rows;
    for (const Cheat& cheat : file.cheats) {
        // Filled by position, so the arguments must follow the order in which Row declares its
        // fields. Name, code, note and author are all strings, and the compiler would not notice
        // two of them swapped.
        rows.push_back({cheat.name, cheat.code, GroupLabel(file, cheat.group), cheat.heading,
                        cheat.note, cheat.author});
    }
    return rows;
}

// Keeps the order in which the reader lists its unread parts, so a table also fixes that order.
// The last line and the byte range of a part are dropped here; MemoryCheatFields and ExpectSound
// look at those.
std::vector<Problem> ProblemsOf(const CheatFile& file) {
    std::vector<Problem> problems;
    for (const UnreadPart& part : file.unread) {
        problems.push_back({part.firstLine, part.problem});
    }
    return problems;
}

// One text with all that reading it must yield. A row that leaves out `unread` still makes a
// claim: it expects an empty list, so a reader that starts to complain about a line it used to
// skip quietly fails that row.
struct FormatCase {
    std::string name;  // the rule the row holds
    std::string text;
    CheatFormat format;
    std::vector<Row> cheats;
    std::vector<Problem> unread = {};
};

// Prints the name alone, which keeps whole cheat files out of the test output.
void PrintTo(const FormatCase& row, std::ostream* out) {
    *out << row.name;
}

class CheatFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Checks a text twice: first as raw bytes, with format, cheats and problems, then after
// NormalizeEntryText, with the cheats alone. The rows with Windows-1251 bytes show what the second
// pass asks for: the name must come out as the same UTF-8 whether the reader or the normaliser met
// the bytes first, even where the XML still declares the old encoding.
TEST_P(CheatFormatTest, ReadsTheCheatsInFileOrder) {
    const FormatCase& row = GetParam();
    const CheatFile file = ReadCheatFile(row.text);
    EXPECT_EQ(file.format, row.format);
    EXPECT_EQ(RowsOf(file), row.cheats);
    EXPECT_EQ(ProblemsOf(file), row.unread);
    // The same, read as the catalogue hands an entry over.
    const CheatFile normalised = ReadCheatFile(NormalizeEntryText(row.text));
    EXPECT_EQ(RowsOf(normalised), row.cheats);
}

// The number in a key sets the order and joins the fields, while the count in `cheats` decides
// nothing: with "cheats = 1" both cheats are expected. A name whose code is empty or missing
// becomes a heading, placed in the group it opens itself. An index with emulator fields alone,
// such as cheat1_enable, makes no cheat. In the row without escapes the backslash is an ordinary
// character, so the quote after it ends the value. An unclosed quote costs its own line: cheat0
// loses its name but keeps code "1".
INSTANTIATE_TEST_SUITE_P(
    RetroArch, CheatFormatTest,
    ::testing::Values(
        FormatCase{"CountAtTheTopIsNotTrusted",
                   "cheats = 1\n\ncheat0_desc = \"Infinite lives\"\ncheat0_code = "
                   "\"8009C6E4+0063\"\ncheat0_enable = false\ncheat1_desc = \"Max money\"\n"
                   "cheat1_code = \"800A1234+FFFF\"\n",
                   CheatFormat::RetroArch,
                   {{"Infinite lives", "8009C6E4+0063"}, {"Max money", "800A1234+FFFF"}}},
        FormatCase{"CountAtTheEndOrMissing",
                   "cheat0_desc = \"A\"\ncheat0_code = \"1\"\ncheats = 7\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}}},
        FormatCase{"NoCountAtAll",
                   "cheat3_desc = \"Only\"\ncheat3_code = \"X\"\n",
                   CheatFormat::RetroArch,
                   {{"Only", "X"}}},
        FormatCase{"CheatsInTheOrderOfTheirNumbers",
                   "cheat2_desc = \"Two\"\ncheat2_code = \"2\"\ncheat0_desc = \"Zero\"\n"
                   "cheat1_code = \"1\"\ncheat0_code = \"0\"\ncheat1_desc = \"One\"\n",
                   CheatFormat::RetroArch,
                   {{"Zero", "0"}, {"One", "1"}, {"Two", "2"}}},
        FormatCase{"FirstOfTwoEqualKeysWins",
                   "cheat0_desc = \"First\"\ncheat0_code = \"1\"\ncheat0_desc = \"Second\"\n",
                   CheatFormat::RetroArch,
                   {{"First", "1"}},
                   {{3, CheatProblem::RepeatedKey}}},
        FormatCase{"OlderSpellingWithoutUnderscore",
                   "cheat0desc = \"Old\"\ncheat0code = \"ABCD\"\n",
                   CheatFormat::RetroArch,
                   {{"Old", "ABCD"}}},
        FormatCase{"QuotedValueRunsToTheNextQuoteWithoutEscapes",
                   "cheat0_desc = \"50% # off \\\"\ncheat0_code = \"1\" # set\n",
                   CheatFormat::RetroArch,
                   {{"50% # off \\", "1"}}},
        FormatCase{"BareTokenEndsAtABlankOrHash",
                   "cheat0_desc = Lives#comment\ncheat0_code = 8000+0001 # note\n",
                   CheatFormat::RetroArch,
                   {{"Lives", "8000+0001"}}},
        FormatCase{"TextAfterAValueIsNotRead",
                   "cheat0_desc = \"A\" stray\ncheat0_code = \"1\"\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}},
                   {{1, CheatProblem::NotOfTheFormat}}},
        FormatCase{"EmptyDescKeepsTheCheat",
                   "cheat0_desc = \"\"\ncheat0_code = \"8000+1\"\n",
                   CheatFormat::RetroArch,
                   {{"", "8000+1"}}},
        FormatCase{"NameWithoutCodeIsAHeadingOverTheCheatsAfterIt",
                   "cheat0_desc = \"--- Stats ---\"\ncheat0_code = \"\"\ncheat1_desc = \"HP\"\n"
                   "cheat1_code = \"1\"\ncheat2_desc = \"Items\"\ncheat3_desc = \"Potion\"\n"
                   "cheat3_code = \"2\"\n",
                   CheatFormat::RetroArch,
                   {{"--- Stats ---", "", "--- Stats ---", true},
                    {"HP", "1", "--- Stats ---"},
                    {"Items", "", "Items", true},
                    {"Potion", "2", "Items"}}},
        FormatCase{"EmulatorsOwnFieldsAreNotShown",
                   "cheat0_desc = \"A\"\ncheat0_code = \"1\"\ncheat0_enable = true\n"
                   "cheat0_rumble_type = 2\ncheat1_enable = false\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}}},
        FormatCase{"IndexPastAMillion",
                   "cheat0_desc = \"Low\"\ncheat0_code = \"1\"\ncheat4000000000_desc = \"High\"\n"
                   "cheat4000000000_code = \"2\"\n",
                   CheatFormat::RetroArch,
                   {{"Low", "1"}, {"High", "2"}}},
        FormatCase{"IndexPastWhatANumberHolds",
                   "cheat0_desc = \"A\"\ncheat0_code = \"1\"\n"
                   "cheat123456789012345678901234_desc = \"B\"\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}},
                   {{3, CheatProblem::BadIndex}}},
        FormatCase{"UnclosedQuoteIsNotRead",
                   "cheat0_desc = \"Lives\ncheat0_code = \"1\"\ncheat1_desc = \"B\"\n"
                   "cheat1_code = \"80+\n",
                   CheatFormat::RetroArch,
                   // A code that could not be read makes no heading.
                   {{"", "1"}, {"B", ""}},
                   {{1, CheatProblem::UnclosedQuote}, {4, CheatProblem::UnclosedQuote}}},
        FormatCase{"LineWithoutEqualsIsNotRead",
                   "cheat0_desc = \"A\"\nthis is not a key\ncheat0_code = \"1\"\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}},
                   {{2, CheatProblem::NotOfTheFormat}}},
        FormatCase{"CommentsAndBlanksBeforeTheFirstKey",
                   "# RetroArch cheat file\n\n  # made by hand\ncheats = 1\ncheat0_desc = A\n"
                   "cheat0_code = 1\n",
                   CheatFormat::RetroArch,
                   {{"A", "1"}}}),
    test_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Nestopia, CheatFormatTest,
    ::testing::Values(
        FormatCase{"GenieRockyAndAddressValueCompare",
                   R"(<?xml version="1.0" encoding="UTF-8"?>
<cheats version="1.0">
  <cheat enabled="0" game="0x1A2B3C4D">
    <genie>SXIOPO</genie>
    <description>Infinite lives</description>
  </cheat>
  <cheat enabled="1" game="0x1A2B3C4D">
    <rocky>0123456789ABCDEF</rocky>
    <description>Rocky code</description>
  </cheat>
  <cheat enabled="1">
    <address>0x0075</address>
    <value>0x09</value>
    <compare>0x05</compare>
    <description>Nine lives &amp; more</description>
  </cheat>
</cheats>
)",
                   CheatFormat::Nestopia,
                   {{"Infinite lives", "SXIOPO", "[0x1A2B3C4D]"},
                    {"Rocky code", "0123456789ABCDEF", "[0x1A2B3C4D]"},
                    {"Nine lives & more", "0x0075 0x09 0x05"}}},
        FormatCase{"UnknownElementsAreNotRead",
                   "<cheats version=\"1.0\">\n<cheat>\n<genie>AAAAAA</genie>\n<extra>x</extra>\n"
                   "<description>A</description>\n</cheat>\n<junk/>\n</cheats>\n",
                   CheatFormat::Nestopia,
                   {{"A", "AAAAAA"}},
                   {{4, CheatProblem::UnknownElement}, {7, CheatProblem::UnknownElement}}},
        // Found by fuzzing: the text either side of an element left out was one word.
        FormatCase{"ElementInsideACodeSplitsItsLines",
                   "<cheats version=\"1.0\">\n<cheat>\n<genie>AAA<b>x</b>BBB</genie>\n"
                   "<description>A</description>\n</cheat>\n</cheats>\n",
                   CheatFormat::Nestopia,
                   {{"A", "AAA\nBBB"}},
                   {{3, CheatProblem::UnknownElement}}},
        FormatCase{"NotWellFormedKeepsTheCheatsBefore",
                   "<cheats version=\"1.0\">\n<cheat><genie>AAAAAA</genie>"
                   "<description>A</description></cheat>\n<cheat><genie>BBBBBB</genie>\n"
                   "<description>B</descr>\n</cheat></cheats>\n",
                   CheatFormat::Nestopia,
                   {{"A", "AAAAAA"}},
                   {{3, CheatProblem::BadXml}}},
        FormatCase{"UndeclaredWindows1251",
                   "<cheats version=\"1.0\"><cheat><genie>AAAAAA</genie>"
                   "<description>\xC6\xE8\xE7\xED\xE8</description></cheat></cheats>",
                   CheatFormat::Nestopia,
                   {{"\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD0\xB8", "AAAAAA"}}},
        FormatCase{"DeclaredWindows1251",
                   "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<cheats><cheat><genie>A"
                   "</genie><description>\xC6\xE8\xE7\xED\xE8</description></cheat></cheats>",
                   CheatFormat::Nestopia,
                   {{"\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD0\xB8", "A"}}}),
    test_support::CaseName());

// A section is split at its last backslash: "Player\Money\Max money" gives the name "Max money"
// and one group "Player\Money", whose name keeps the backslash. A comment after a patch is cut off
// along with the blank before it. Without sections the whole file is one cheat; the title names it
// and the comment becomes its note, but if there is no title the comment moves up to be the name
// and the note stays empty. A heading here lies outside the group it opens, unlike in the
// RetroArch table.
INSTANTIATE_TEST_SUITE_P(
    Pnach, CheatFormatTest,
    ::testing::Values(
        FormatCase{"SectionsWithPathsAsGroups",
                   R"(gametitle=Racing Game (SLUS-12345)
comment=Codes for the US release

[Player\Money\Max money]
author=Someone
description=Sets money to 9999999
patch=1,EE,2012ABCD,extended,0098967F // the money

// a comment line
[Player\Infinite health]
patch=1,EE,20123450,extended,000003E7
patch=1,EE,20123454,extended,000003E7
[Unlock all]
patch=0,EE,20200000,extended,00000001
)",
                   CheatFormat::Pnach,
                   {{"Max money", "patch=1,EE,2012ABCD,extended,0098967F", "Player\\Money", false,
                     "Sets money to 9999999", "Someone"},
                    {"Infinite health",
                     "patch=1,EE,20123450,extended,000003E7\npatch=1,EE,20123454,extended,000003E7",
                     "Player"},
                    {"Unlock all", "patch=0,EE,20200000,extended,00000001"}}},
        FormatCase{
            "OlderFileIsOneCheatNamedByItsTitle",
            "gametitle=Old Game\ncomment=60 fps\npatch=1,EE,00100000,word,00000001\n"
            "patch=1,EE,00100004,word,00000002\n",
            CheatFormat::Pnach,
            {{"Old Game", "patch=1,EE,00100000,word,00000001\npatch=1,EE,00100004,word,00000002",
              "", false, "60 fps"}}},
        FormatCase{"OlderFileWithoutTitleNamedByItsComment",
                   "// made by hand\ncomment=Widescreen\npatch=1,EE,00100000,word,00000001\n",
                   CheatFormat::Pnach,
                   {{"Widescreen", "patch=1,EE,00100000,word,00000001"}}},
        FormatCase{
            "SectionWithoutPatchesIsAHeading",
            "[Characters]\n[Characters\\All unlocked]\npatch=1,EE,1,word,1\n",
            CheatFormat::Pnach,
            {{"Characters", "", "", true}, {"All unlocked", "patch=1,EE,1,word,1", "Characters"}}},
        FormatCase{"UnclosedSectionAndStrayLinesAreNotRead",
                   "[A]\npatch=1,EE,1,word,1\n[B\nnot a key\n",
                   CheatFormat::Pnach,
                   {{"A", "patch=1,EE,1,word,1"}},
                   {{3, CheatProblem::UnclosedSection}, {4, CheatProblem::NotOfTheFormat}}}),
    test_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    CwCheat, CheatFormatTest,
    ::testing::Values(
        FormatCase{
            "OneGameIni",
            R"(_S ULUS-10041
_G Puzzle Quest
_C0 Infinite Gold
_L 0x20123456 0x0001869F
_C1 Max Level // on by default
_L 0x20123460 0x00000032
_M 0x00000000 0x00000001
)",
            CheatFormat::CwCheat,
            {{"Infinite Gold", "_L 0x20123456 0x0001869F", "[ULUS-10041] Puzzle Quest"},
             {"Max Level // on by default", "_L 0x20123460 0x00000032\n_M 0x00000000 0x00000001",
              "[ULUS-10041] Puzzle Quest"}}},
        FormatCase{"CheatDbHoldsAGroupPerGame",
                   "// cheat.db\n_S ULES-00001\n_G First\n_C0 A\n_L 0x1 0x2 // note\n"
                   "# between games\n_S ULES-00002\n_G Second\n_C0 Misc\n_C0 B\n_L 0x3 0x4\n",
                   CheatFormat::CwCheat,
                   {{"A", "_L 0x1 0x2", "[ULES-00001] First"},
                    {"Misc", "", "[ULES-00002] Second/Misc", true},
                    {"B", "_L 0x3 0x4", "[ULES-00002] Second/Misc"}}},
        FormatCase{"CodeBeforeAnyCheatAndUnknownLines",
                   "_S X\n_L 0x1 0x2\n_C0 A\n_L 0x3 0x4\nrandom words\n_G Again\n_G Twice\n",
                   CheatFormat::CwCheat,
                   {{"A", "_L 0x3 0x4", "[X] Again"}},
                   {{2, CheatProblem::OutsideCheat},
                    {5, CheatProblem::NotOfTheFormat},
                    {7, CheatProblem::RepeatedKey}}}),
    test_support::CaseName());

// Cheats come from the ActionReplay and Gecko sections. The other sections in the first row, such
// as Core, OnFrame and the two ending in _Enabled, are passed over without a problem, although
// they too hold lines that begin with "$". A "+" before the "$" is accepted and dropped. Lines
// that begin with "*" are joined by a line break into the note, and a bracketed word at the end of
// a Gecko name becomes the author.
INSTANTIATE_TEST_SUITE_P(
    Dolphin, CheatFormatTest,
    ::testing::Values(
        FormatCase{
            "ActionReplayAndGecko",
            R"(# GALE01 - Game
[Core]
CPUThread = True
[OnFrame]
$Not a cheat
0x00001234:dword:0x00000001
[ActionReplay]
$Infinite Health
04123456 00000064
*Keep it on
*all the time
+$Moon Jump
0A123456 0000FFFF
[ActionReplay_Enabled]
$Infinite Health
[Gecko]
$Debug Menu [Someone]
C2123456 00000002
38000001 00000000
$60 FPS
04123458 00000001
[Gecko_Enabled]
$Debug Menu
)",
            CheatFormat::Dolphin,
            {{"Infinite Health", "04123456 00000064", "", false, "Keep it on\nall the time"},
             {"Moon Jump", "0A123456 0000FFFF"},
             {"Debug Menu", "C2123456 00000002\n38000001 00000000", "", false, "", "Someone"},
             {"60 FPS", "04123458 00000001"}}},
        FormatCase{"CodeBeforeAnyCheat",
                   "[ActionReplay]\n04000000 00000001\n$A\n04000004 00000002\n",
                   CheatFormat::Dolphin,
                   {{"A", "04000004 00000002"}},
                   {{2, CheatProblem::OutsideCheat}}}),
    test_support::CaseName());

// A cheat's actions are joined by line breaks, and its comment element becomes the note. The
// condition of an action and the output element are left out of the code without a problem being
// reported. A cheat without a script is a heading, so "Start at stage" falls under "Stage Select".
// A heading with an empty desc closes that group again, which is why the last cheat expects no
// group.
INSTANTIATE_TEST_SUITE_P(Mame, CheatFormatTest,
                         ::testing::Values(FormatCase{
                             "CommentsParametersScriptsAndHeadings",
                             R"(<?xml version="1.0"?>
<!-- made by hand -->
<mamecheat version="1">
  <cheat desc="Infinite Lives">
    <comment>Works in stage 1</comment>
    <script state="run">
      <action>maincpu.pb@1234=03</action>
      <action condition="maincpu.pb@1235==0">maincpu.pb@1235=01</action>
    </script>
  </cheat>
  <cheat desc="Stage Select"/>
  <cheat desc="Start at stage">
    <parameter>
      <item value="0x00">Stage 1</item>
      <item value="0x01">Stage 2</item>
    </parameter>
    <script state="on">
      <action>maincpu.pb@2000=param</action>
      <output format="Stage %d"><argument>param</argument></output>
    </script>
  </cheat>
  <cheat desc=""/>
  <cheat desc="Max &quot;Score&quot;">
    <script state="on"><action>maincpu.pd@3000=99999</action></script>
  </cheat>
</mamecheat>
)",
                             CheatFormat::Mame,
                             {{"Infinite Lives", "maincpu.pb@1234=03\nmaincpu.pb@1235=01", "",
                               false, "Works in stage 1"},
                              {"Stage Select", "", "Stage Select", true},
                              {"Start at stage", "maincpu.pb@2000=param", "Stage Select"},
                              {"", "", "", true},
                              {"Max \"Score\"", "maincpu.pd@3000=99999"}}}),
                         test_support::CaseName());

// Covers the fields of a cheat that pokes memory, which Row doesn't show. Four cheats set apart
// the cases: cheat0 sets all the fields, cheat1 relies on defaults, cheat2 has values out of
// range, and cheat3 has an address but a handler of 0. The text says there are three cheats, and
// four are still expected.
TEST(CheatFileTest, MemoryCheatFields) {
    const CheatFile file = ReadCheatFile(
        "cheats = 3\n"
        "cheat0_desc = \"Lives\"\ncheat0_handler = 1\ncheat0_address = 8337012\n"
        "cheat0_value = 99\ncheat0_memory_search_size = 4\ncheat0_cheat_type = 5\n"
        "cheat0_address_bit_position = 3\ncheat0_big_endian = true\ncheat0_repeat_count = 4\n"
        "cheat0_repeat_add_to_value = 1\ncheat0_repeat_add_to_address = 2\n"
        "cheat1_desc = \"Defaults\"\ncheat1_handler = 1\ncheat1_address = 0x10\n"
        "cheat2_desc = \"Bad\"\ncheat2_handler = 1\ncheat2_address = 5\n"
        "cheat2_memory_search_size = 6\ncheat2_cheat_type = 8\ncheat2_value = -1\n"
        "cheat3_desc = \"Emulator code\"\ncheat3_handler = 0\ncheat3_address = 5\n"
        "cheat3_code = \"ABC\"\n");
    ASSERT_EQ(file.format, CheatFormat::RetroArch);
    // Stops the test here if a cheat is missing, since the lines below index the vector without a
    // check.
    ASSERT_EQ(file.cheats.size(), 4u);

    ASSERT_TRUE(file.cheats[0].memory.has_value());
    const MemoryCheat& lives = *file.cheats[0].memory;
    EXPECT_EQ(lives.address, 8337012u);
    EXPECT_EQ(lives.value, 99u);
    // The search size in the file is a code and not a number of bits: 4 stands for a width of 16.
    // In the same way cheat type 5 becomes IfNotEqual.
    EXPECT_EQ(lives.widthBits, 16);
    EXPECT_EQ(lives.kind, MemoryCheatKind::IfNotEqual);
    EXPECT_EQ(lives.bitPosition, 3u);
    EXPECT_TRUE(lives.bigEndian);
    EXPECT_EQ(lives.repeatCount, 4u);
    EXPECT_EQ(lives.repeatAddToValue, 1u);
    EXPECT_EQ(lives.repeatAddToAddress, 2u);
    // This cheat has a name and no code, which would otherwise make it a heading; the memory
    // handler is what keeps it a cheat.
    EXPECT_FALSE(file.cheats[0].heading);

    ASSERT_TRUE(file.cheats[1].memory.has_value());
    const MemoryCheat& defaults = *file.cheats[1].memory;
    // The address was written as 0x10, so numbers are accepted in hexadecimal as well as in
    // decimal, as in cheat0.
    EXPECT_EQ(defaults.address, 16u);
    EXPECT_EQ(defaults.widthBits, 8);
    EXPECT_EQ(defaults.kind, MemoryCheatKind::Set);
    // An absent repeat count and address step both default to 1 and not to 0. A default of zero
    // here would be easy to mistake for a cheat that is applied no times.
    EXPECT_EQ(defaults.repeatCount, 1u);
    EXPECT_EQ(defaults.repeatAddToAddress, 1u);

    // Out of range: said, and never guessed at.
    ASSERT_TRUE(file.cheats[2].memory.has_value());
    EXPECT_EQ(file.cheats[2].memory->widthBits, 8);
    EXPECT_EQ(file.cheats[2].memory->kind, MemoryCheatKind::Set);
    EXPECT_EQ(ProblemsOf(file), (std::vector<Problem>{{19, CheatProblem::BadValue}}));
    EXPECT_EQ(file.unread[0].lastLine, 21u);

    // With handler 0 the cheat is carried out by the emulator from its code, so the address given
    // beside it must not turn it into a memory cheat.
    EXPECT_FALSE(file.cheats[3].memory.has_value());
    EXPECT_EQ(file.cheats[3].code, "ABC");

    // An address without a memory handler is no memory cheat, nor a heading.
    const CheatFile addressed =
        ReadCheatFile("cheat0_desc = A\ncheat0_address = 5\ncheat1_desc = B\ncheat1_code = 1\n");
    ASSERT_EQ(addressed.cheats.size(), 2u);
    EXPECT_FALSE(addressed.cheats[0].heading);
    EXPECT_FALSE(addressed.cheats[0].memory.has_value());
}

// A cheat refers to its parameter by an index into the file's list, so the first cheat expects 0
// and the second 1. A parameter is either a range with a step or a list of choices, and both kinds
// share that list. Limits and values are compared as strings because they are kept as the file
// wrote them.
TEST(CheatFileTest, MameParameterChoices) {
    const CheatFile file = ReadCheatFile(
        "<mamecheat version=\"1\"><cheat desc=\"Lives\"><parameter min=\"1\" max=\"9\" "
        "step=\"2\"/><script><action>a=param</action></script></cheat><cheat desc=\"Stage\">"
        "<parameter><item value=\"0\">One</item><item value=\"1\">Two</item></parameter>"
        "<script><action>b=param</action></script></cheat></mamecheat>");
    ASSERT_EQ(file.cheats.size(), 2u);
    ASSERT_EQ(file.parameters.size(), 2u);
    ASSERT_EQ(file.cheats[0].parameter, 0);
    EXPECT_EQ(file.parameters[0].min, "1");
    EXPECT_EQ(file.parameters[0].max, "9");
    EXPECT_EQ(file.parameters[0].step, "2");
    ASSERT_EQ(file.cheats[1].parameter, 1);
    ASSERT_EQ(file.parameters[1].choices.size(), 2u);
    EXPECT_EQ(file.parameters[1].choices[1].value, "1");
    EXPECT_EQ(file.parameters[1].choices[1].text, "Two");
}

// Pnach fields before the first section belong to the file and not to the cheat that follows. The
// second half checks that a byte order mark and CR LF line ends disturb neither the first key nor
// the line numbers.
TEST(CheatFileTest, FileLevelFieldsAndLines) {
    const CheatFile pnach =
        ReadCheatFile("gametitle=Game\ncomment=All codes\nauthor=Me\n[A]\npatch=1,EE,1,word,1\n");
    EXPECT_EQ(pnach.title, "Game");
    EXPECT_EQ(pnach.note, "All codes");
    EXPECT_EQ(pnach.author, "Me");
    ASSERT_EQ(pnach.cheats.size(), 1u);
    EXPECT_EQ(pnach.cheats[0].line, 4u);

    // The byte order mark is a literal of its own because a hexadecimal escape takes as many
    // digits as it can: written in one piece, the "c" of "cheat0" would be read as part of the
    // last escape.
    const CheatFile cht = ReadCheatFile(
        "\xEF\xBB\xBF"
        "cheat0_desc = A\r\ncheat0_code = 1\r\n");
    ASSERT_EQ(cht.cheats.size(), 1u);
    EXPECT_EQ(cht.cheats[0].line, 1u);
    EXPECT_EQ(cht.encoding, TextEncoding::Utf8);
    // These name bytes are not valid UTF-8, as 0xCA would have to be followed by a continuation
    // byte and 0xEE is none. The reader therefore has to settle on Windows-1251.
    EXPECT_EQ(ReadCheatFile("cheat0_desc = \xCA\xEE\xE4\ncheat0_code = 1\n").encoding,
              TextEncoding::Cp1251);
}

TEST(CheatFileTest, ShownNameIsTheCodeWhenThereIsNoName) {
    // The name is present but empty in cheat0, so an empty string counts as no name and the code
    // is shown in its place.
    const CheatFile file = ReadCheatFile(
        "cheat0_desc = \"\"\ncheat0_code = \"8000+1\"\n"
        "cheat1_desc = B\ncheat1_code = 2\n");
    ASSERT_EQ(file.cheats.size(), 2u);
    EXPECT_EQ(ShownName(file.cheats[0]), "8000+1");
    EXPECT_EQ(ShownName(file.cheats[1]), "B");
}

// ---------------------------------------------------------------------------------------------
// Texts that stay texts

struct TextCase {
    std::string name;
    std::string text;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class StaysTextTest : public ::testing::TestWithParam<TextCase> {};

// Demands an empty list of unread parts as well. Prose that merely resembles a cheat file must not
// come back with complaints about its lines, because the caller is to treat it as ordinary text.
TEST_P(StaysTextTest, IsNotACheatFile) {
    const CheatFile file = ReadCheatFile(GetParam().text);
    EXPECT_EQ(file.format, CheatFormat::None);
    EXPECT_TRUE(file.cheats.empty());
    EXPECT_TRUE(file.unread.empty());
}

// The rows show two reasons for staying a text. In the prose rows real cheat lines follow, but the
// text opens with something else, and a match further down must not count. Other rows open like a
// format yet hold no code: a lone [Gecko] section, a game without cheats, a title without patches.
// Headings by themselves are not enough either.
INSTANTIATE_TEST_SUITE_P(
    Recognition, StaysTextTest,
    ::testing::Values(
        TextCase{"Empty", ""}, TextCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF"},
        TextCase{"ProseWithAKeyValueLineFurtherDown",
                 "Racing Game\n\nEnter the codes below.\ncheat0_desc = \"Lives\"\n"
                 "cheat0_code = \"8000+1\"\n"},
        TextCase{"ProseWithAPatchLineFurtherDown",
                 "How to use PCSX2 codes\npatch=1,EE,00100000,word,00000001\n"},
        TextCase{"ProseWithCwCheatLinesFurtherDown", "PSP codes:\n_S ULUS-1\n_C0 A\n_L 0x1 0x2\n"},
        TextCase{"ProseWithXmlFurtherDown",
                 "Save this as cheats.xml:\n<cheats><cheat><genie>A</genie></cheat></cheats>\n"},
        TextCase{"CheatKeysWithoutCheats", "cheats = 3\nsome words\n"},
        TextCase{"BracketedHeadingOverProse", "[Walkthrough]\nGo left, then right.\n"},
        TextCase{"GeckoSectionWithoutCodes", "[Gecko]\n"},
        TextCase{"HeadingsAlone", "cheat0_desc = \"--- Stats ---\"\ncheat0_code = \"\"\n"},
        TextCase{"XmlOfAnotherKind", "<?xml version=\"1.0\"?>\n<html><body>x</body></html>\n"},
        TextCase{"CheatsRootWithNoCheat", "<cheats version=\"1.0\"></cheats>"},
        TextCase{"CwCheatGameWithoutCheats", "_S ULUS-1\n_G Title\n"},
        TextCase{"PnachTitleWithoutPatches", "gametitle=Game\ncomment=nothing yet\n"}),
    test_support::CaseName());

#ifndef VARMELIK_SAMPLE_FILES
#error "VARMELIK_SAMPLE_FILES names the shipped database's folder"
#endif

// Guards against false recognition on real texts: each entry of the database in
// VARMELIK_SAMPLE_FILES has to be read as no cheat file. Adding an entry there that does hold
// cheats makes this test fail.
TEST(CheatFileTest, EveryTextOfTheShippedDatabaseStaysText) {
    Catalogue catalogue(VARMELIK_SAMPLE_FILES);
    const Listing listing = catalogue.List({});
    ASSERT_FALSE(listing.failure.has_value());
    // Without a lower bound an empty or wrong folder would pass, since the loop would then have
    // nothing to check.
    ASSERT_GT(catalogue.EntryCount(), 50);
    for (int row = 0; row < catalogue.EntryCount(); ++row) {
        const EntryRead entry = catalogue.ReadEntry(row);
        // Checked with ASSERT because the next check dereferences the text; the path is added to
        // the message so that the failing entry can be found.
        ASSERT_TRUE(entry.text.has_value()) << catalogue.EntryPaths()[static_cast<size_t>(row)];
        EXPECT_EQ(ReadCheatFile(*entry.text).format, CheatFormat::None)
            << catalogue.EntryPaths()[static_cast<size_t>(row)];
    }
}

// ---------------------------------------------------------------------------------------------
// Bad input: what could be read is returned, the rest said to be unread; nothing crashes, hangs
// or grows past the file's size.

// What holds for whatever a file held: the parts not read lie inside it, in order, and are
// bounded; every line of a line format's code is a line of the file.
void ExpectSound(const CheatFile& file, std::string_view bytes) {
    EXPECT_LE(file.unread.size(), kMostUnreadParts);
    EXPECT_LE(file.cheats.size(), kMostCheats + 1);
    // Parts are compared by where they begin. Two may begin at the same place, but none may begin
    // before the part listed ahead of it.
    size_t lastBegin = 0;
    for (const UnreadPart& part : file.unread) {
        EXPECT_LE(part.begin, part.end);
        EXPECT_LE(part.end, bytes.size());
        EXPECT_LE(part.firstLine, part.lastLine);
        EXPECT_GE(part.begin, lastBegin);
        lastBegin = part.begin;
    }
    // A decoded entity or a code joined from several elements need not occur in the file as it
    // stands: "0x0075 0x09 0x05" is made of three elements. The search below would fail on correct
    // results, so for these formats the checks end with the bounds above.
    if (file.format == CheatFormat::Nestopia || file.format == CheatFormat::Mame) {
        return;  // XML texts are what expat made of them
    }
    // Looks for each line of a name or code among the raw bytes, which shows that the reader added
    // nothing of its own. This holds while the text is not converted: a name turned from
    // Windows-1251 into UTF-8 would no longer be found, so such a row doesn't belong in the table
    // for damaged input.
    for (const Cheat& cheat : file.cheats) {
        for (const std::string_view text :
             {std::string_view(cheat.name), std::string_view(cheat.code)}) {
            size_t pos = 0;
            // The comparison includes the end so that an empty text, or the empty piece after a
            // final line break, still gets one round. An empty piece is found at position 0 and
            // passes.
            while (pos <= text.size()) {
                // When no line break is left, find returns npos, and taking the smaller value
                // makes the last piece end with the text. `pos` then becomes size + 1, which ends
                // the loop.
                const size_t end = std::min(text.find('\n', pos), text.size());
                EXPECT_NE(bytes.find(text.substr(pos, end - pos)), std::string_view::npos)
                    << text.substr(pos, end - pos);
                pos = end + 1;
            }
        }
    }
}

// Damaged input is described more loosely than in FormatCase: the number of cheats, headings among
// them, and one problem that must occur.
struct BadCase {
    std::string name;
    std::string bytes;
    CheatFormat format;
    size_t cheats;
    // Left empty, it means that problems are not checked, and not that there must be none. This
    // differs from `unread` in FormatCase, where leaving it out demands an empty list.
    std::optional<CheatProblem> problem = std::nullopt;  // among the parts not read
};

void PrintTo(const BadCase& row, std::ostream* out) {
    *out << row.name;
}

class BadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInputTest, ReadsWhatItCanAndSaysTheRest) {
    const BadCase& row = GetParam();
    const CheatFile file = ReadCheatFile(row.bytes);
    EXPECT_EQ(file.format, row.format);
    EXPECT_EQ(file.cheats.size(), row.cheats);
    if (row.problem) {
        const std::vector<Problem> problems = ProblemsOf(file);
        // One match is enough because a damaged text can have several kinds of problem. In the row
        // with bad Dolphin sections, for example, just the unclosed section is asked for.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const Problem& p) { return p.problem == *row.problem; }));
    }
    ExpectSound(file, row.bytes);
}

// Joins `times` copies of a piece and reserves the full length first, so that the long rows don't
// keep reallocating. Repeated("80012345+", 1666) gives 9 * 1666 = 14994 characters, and the row
// adds two more. Zero copies give an empty string.
std::string Repeated(std::string_view piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        text.append(piece);
    }
    return text;
}

// The rows with NUL bytes need the "s" suffix: a plain literal would be cut at its first NUL on
// becoming a std::string. 18446744073709551615 is the largest 64-bit index and is accepted; one
// more is a BadIndex. Two kinds of bad line alternate in the bounded row, 60000 in all, and the
// list must stay within its limit. Expanded, the nested entities would grow by tens, from 10
// characters to 10000, and four uses make 40000; the text is expected to be no cheat file instead.
INSTANTIATE_TEST_SUITE_P(
    Robustness, BadInputTest,
    ::testing::Values(
        BadCase{"UnclosedQuoteToTheEnd",
                "cheat0_desc = \"A\"\ncheat0_code = \"1\"\ncheat1_desc = \"B\"\ncheat1_code = \"" +
                    std::string(100000, '8'),
                CheatFormat::RetroArch, 2, CheatProblem::UnclosedQuote},
        BadCase{"KeysOutOfOrderAndRepeated",
                "cheat5_code = \"5\"\ncheat2_desc = \"Two\"\ncheat5_desc = \"Five\"\n"
                "cheat5_desc = \"Again\"\ncheat2_code = \"2\"\ncheat5_code = \"6\"\ncheats = 1\n"
                "cheat2_code = \"3\"\n",
                CheatFormat::RetroArch, 2, CheatProblem::RepeatedKey},
        BadCase{"IndexesFarPastAMillion",
                "cheat1000000000000000000_desc = A\ncheat1000000000000000000_code = 1\n"
                "cheat18446744073709551615_desc = B\ncheat18446744073709551615_code = 2\n"
                "cheat18446744073709551616_desc = C\n",
                CheatFormat::RetroArch, 2, CheatProblem::BadIndex},
        BadCase{"CodeOf15000Characters",
                "cheat0_desc = \"Long\"\ncheat0_code = \"" + Repeated("80012345+", 1666) + "00\"\n",
                CheatFormat::RetroArch, 1},
        BadCase{"NulBytesEndTheText",
                "cheat0_desc = A\ncheat0_code = 1\n\0cheat1_desc = B\ncheat1_code = 2\n"s,
                CheatFormat::RetroArch, 1, CheatProblem::AfterNul},
        BadCase{"NulInsideAValue", "cheat0_desc = \"A\0B\"\ncheat0_code = 1\n"s, CheatFormat::None,
                0},
        BadCase{"InvalidUtf8KeptAsBytes",
                "cheat0_desc = \"\xC3\x28\xFF\xFE\"\ncheat0_code = \"\xE2\x82\"\n",
                CheatFormat::RetroArch, 1},
        BadCase{"LoneCrLineEnds", "cheat0_desc = A\rcheat0_code = 1\rcheat1_desc = B\r",
                CheatFormat::RetroArch, 2},
        BadCase{"BinaryAfterAGoodStart",
                "cheat0_desc = A\ncheat0_code = 1\n\x01\x02\xFF=\x7F\"\n\xEF\xBF\xBD\n",
                CheatFormat::RetroArch, 1, CheatProblem::NotOfTheFormat},
        BadCase{"ManyProblemsAreBounded",
                "cheat0_desc = A\ncheat0_code = 1\n" + Repeated("junk\ncheat0_desc = B\n", 30000),
                CheatFormat::RetroArch, 1, CheatProblem::TooManyProblems},
        BadCase{"XmlNotWellFormed",
                "<cheats><cheat><genie>A</genie><description>A</description></cheat>"
                "<cheat><genie>B</genie><descr",
                CheatFormat::Nestopia, 1, CheatProblem::BadXml},
        BadCase{"XmlMismatchedTags",
                "<mamecheat><cheat desc=\"A\"><script><action>x</action></script></cheat>"
                "<cheat desc=\"B\"><script></cheat></mamecheat>",
                CheatFormat::Mame, 1, CheatProblem::BadXml},
        BadCase{"XmlBreaksOffAfterStrayTextInACheat",
                "<mamecheat><cheat desc=\"A\"><script><action>x</action></script></cheat>\n"
                "<cheat desc=\"B\">\nstray\n<script></cheat></mamecheat>",
                CheatFormat::Mame, 1, CheatProblem::BadXml},
        BadCase{"XmlEntityDeclarationsAreNotExpanded",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE cheats [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
                "<cheats><cheat><genie>&d;&d;&d;&d;</genie><description>x</description></cheat>"
                "</cheats>",
                CheatFormat::None, 0},
        BadCase{"XmlDeepNesting",
                "<mamecheat><cheat desc=\"A\"><script><action>x</action></script></cheat>" +
                    Repeated("<a>", 100000),
                CheatFormat::Mame, 1, CheatProblem::UnknownElement},
        BadCase{"XmlUnknownEncoding",
                "<?xml version=\"1.0\" encoding=\"x-unheard-of\"?><cheats><cheat><genie>A</genie>"
                "</cheat></cheats>",
                CheatFormat::None, 0},
        BadCase{"XmlInvalidUtf8AfterDeclaringIt",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cheats><cheat><genie>A</genie>"
                "<description>A</description></cheat><cheat><genie>\xFF</genie></cheat></cheats>",
                CheatFormat::Nestopia, 1, CheatProblem::BadXml},
        BadCase{"EntitiesThatDoNotEndAreKept",
                "cheat0_desc = \"Max &quot money &#\"\ncheat0_code = \"&#x41&#9999999999;\"\n",
                CheatFormat::RetroArch, 1},
        BadCase{"PnachPatchesEverywhere",
                "[A]\npatch=\n[\n]\n[\\\\\\]\npatch=1\n" + Repeated("=\n", 1000),
                CheatFormat::Pnach, 2, CheatProblem::UnclosedSection},
        BadCase{"CwCheatTagsWithoutText", "_S\n_G\n_C0\n_L\n_M\n_C9\n_Cx\n_\n",
                CheatFormat::CwCheat, 2, CheatProblem::NotOfTheFormat},
        BadCase{"DolphinSectionsUnclosed", "[Gecko\n[Gecko]\n$A [\n*\n$B ]\n04 05\n[ActionReplay",
                CheatFormat::Dolphin, 2, CheatProblem::UnclosedSection}),
    test_support::CaseName());

// A file of 100 MB written here: real-shaped cheats, some with bad lines between them.
TEST(CheatFileTest, HugeFilesAreReadWhole) {
    // 100 * 2^20, or 104857600 bytes. At no more than about 142 bytes a cheat this makes over
    // 700000 cheats and over 700 unread lines, so kMostCheats and kMostUnreadParts have to leave
    // room for both.
    constexpr size_t kBytes = size_t{100} << 20;
    std::string text = "cheats = 1\n";
    // The loop stops after passing kBytes, by less than one more cheat and one bad line. The extra
    // 4096 bytes take that up and avoid a second block of 100 MB.
    text.reserve(kBytes + 4096);
    size_t written = 0;
    while (text.size() < kBytes) {
        const std::string n = std::to_string(written);
        text += "cheat" + n + "_desc = \"Infinite &quot;money&quot; for player " + n + "\"\n";
        text += "cheat" + n + "_code = \"8009C6E4+0063+800A1234+FFFF\"\n";
        text += "cheat" + n + "_enable = false\n";
        // Puts a bad line after cheats 0, 1000, 2000 and so on. With good lines between them they
        // can't be joined into one unread part, so they can be counted one by one.
        if (written % 1000 == 0) {
            text += "an unreadable line\n";
        }
        ++written;
    }
    const CheatFile file = ReadCheatFile(text);
    EXPECT_EQ(file.format, CheatFormat::RetroArch);
    EXPECT_EQ(file.cheats.size(), written);
    // Rounds up, because the first bad line already comes after cheat 0: 1000 cheats have one bad
    // line, 1001 have two.
    EXPECT_EQ(file.unread.size(), (written + 999) / 1000);
    // Checking the last cheat shows that reading went on to the end and that the fields were not
    // shifted by the bad lines. The "&quot;" stays as written, since ReadCheatFile does not decode
    // entities in this format.
    EXPECT_EQ(file.cheats.back().name,
              "Infinite &quot;money&quot; for player " + std::to_string(written - 1));

    // One line of 20 MB that never closes its quote.
    const std::string unclosed = "cheat0_desc = A\ncheat0_code = 1\ncheat1_code = \"" +
                                 std::string(size_t{20} << 20, '0') + "\n";
    const CheatFile one = ReadCheatFile(unclosed);
    // cheat1 has no name and its code can't be read, so nothing is left of it and cheat0 stands
    // alone.
    ASSERT_EQ(one.cheats.size(), 1u);
    ASSERT_EQ(one.unread.size(), 1u);
    EXPECT_EQ(one.unread[0].problem, CheatProblem::UnclosedQuote);
    // The unread part reaches the end of the file and includes the final line break, so its end
    // equals the size.
    EXPECT_EQ(one.unread[0].end, unclosed.size());
}

// The generator's .cht databases, which the benchmarks read, are what they say they are.
TEST(CheatFileTest, GeneratedChtDatabasesReadWhole) {
    test_support::TempFolder temp;
    const std::vector<std::string> entries =
        test_support::WriteChtDatabase(temp / "files", {.sections = 7, .entriesPerSection = 2});
    // Seven sections of two entries make 14, and the list holds one more. The first entry is the
    // large file that is checked apart below.
    ASSERT_EQ(entries.size(), 15u);
    // Counted over all the files together, as a single small file need not hold both kinds of
    // cheat.
    size_t memory = 0;
    size_t headings = 0;
    for (const std::string& entry : entries) {
        const std::optional<std::string> text = LoadEntryText(temp / ("files/" + entry));
        ASSERT_TRUE(text.has_value()) << entry;
        const CheatFile file = ReadCheatFile(*text);
        ASSERT_EQ(file.format, CheatFormat::RetroArch) << entry;
        EXPECT_TRUE(file.unread.empty()) << entry;
        for (const Cheat& cheat : file.cheats) {
            memory += cheat.memory.has_value() ? 1 : 0;
            headings += cheat.heading ? 1 : 0;
        }
        if (entry == entries.front()) {
            EXPECT_EQ(file.cheats.size(), static_cast<size_t>(test_support::kLargeChtCheats));
            // The large file must exceed 3 * 2^20 = 3145728 bytes, so a generator that began to
            // write short files would be noticed here.
            EXPECT_GT(text->size(), size_t{3} << 20);
        }
        // The section is the part of the entry's path before the first "/". The check below works
        // in both directions: the two named families must map to Other, and any other section the
        // generator writes must map to a known platform.
        const CheatPlatform platform = PlatformOfSection(entry.substr(0, entry.find('/')));
        EXPECT_EQ(platform == CheatPlatform::Other,
                  entry.starts_with("Nintendo - Super") || entry.starts_with("Sega - Mega Drive"))
            << entry;
    }
    // Shows that the generator does write memory cheats and headings. Without these two bounds the
    // loop would also pass on files made of plain codes.
    EXPECT_GT(memory, 100u);
    EXPECT_GT(headings, 100u);
}

}  // namespace
}  // namespace varmelik
