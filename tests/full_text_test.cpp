#include "full_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <thread>

#include "catalogue.h"
#include "database_builder.h"
#include "entry_text.h"
#include "letter_fold.h"
#include "path_table.h"
#include "phrase_match.h"
#include "temp_folder.h"
#include "text_encoding.h"

#include "case_name.h"
#include "work_pool.h"

namespace varmelik {
namespace {

using namespace std::string_literals;

// What the user would find: the text as the viewer shows it, searched letter by letter with
// both sides case-folded and ё read as е.
bool ShownTextHolds(std::string_view bytes, std::string_view phrase) {
    const std::string text = NormalizeEntryText(bytes);
    std::u16string shown(text.size(), u'\0');
    shown.resize(DecodeEntryText(text, shown.data()));
    if (phrase.empty() || phrase.find_first_of("\r\n"s + '\0') != std::string_view::npos) {
        return false;
    }
    // The phrase is UTF-8 on every system (names are not: DisplayName reads 1251 on Windows).
    std::u16string wanted;
    for (size_t pos = 0; pos < phrase.size();) {
        char32_t cp = 0;
        if (!NextUtf8(phrase, pos, cp)) {
            cp = 0xFFFD;
            ++pos;
        }
        if (cp >= 0x10000) {
            wanted.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            cp = 0xDC00 + ((cp - 0x10000) & 0x3FF);
        }
        wanted.push_back(static_cast<char16_t>(cp));
    }
    // Letters as FoldLetter reads them; a character and its fold have the same UTF-16 length.
    for (std::u16string* s : {&shown, &wanted}) {
        for (size_t i = 0; i < s->size(); ++i) {
            const char16_t unit = (*s)[i];
            if (unit < 0xD800 || unit > 0xDFFF) {
                (*s)[i] = static_cast<char16_t>(FoldLetter(unit));
            } else if (unit <= 0xDBFF && i + 1 < s->size()) {
                const char32_t folded =
                    FoldLetter(0x10000 + ((unit - 0xD800) << 10) + ((*s)[i + 1] - 0xDC00));
                (*s)[i] = static_cast<char16_t>(0xD800 + ((folded - 0x10000) >> 10));
                (*s)[++i] = static_cast<char16_t>(0xDC00 + ((folded - 0x10000) & 0x3FF));
            }
        }
    }
    return shown.find(wanted) != std::u16string::npos;
}

// A small database holding every kind of text and every kind of entry that cannot be read.
class FullTextDatabase : public ::testing::Test {
protected:
    // Readable entries are added first and go into both entries and texts, so an index means the
    // same file in each. The unreadable ones follow and go into entries alone; a readable entry
    // added after them would break that match.
    void SetUp() override {
        root = temp / "files";
        test_support::MakeFolder(root);
        test_support::MakeFolder(root + "/English");
        test_support::MakeFolder(root + "/Russian");
        Add("English/Alpha [USA], 'v1.1' \xE2\x98\x86.txt",
            "Alpha\r\nLevel Select: at the title press Up, Up, Down\r\n");
        // The two words are parted here by LF, CR and CRLF but never by a space, so "level select"
        // must not be found across a line end.
        Add("English/Bravo.txt", "5F636D4D+00000794+1F2E3D4C\nlevel\nselect\rlevel\r\nselect\n");
        // The NUL stands between the two words, so the shown text stops at "press LEVEL". A search
        // that merely dropped the NUL would wrongly find "level select;".
        Add("English/Charlie.txt", "press LEVEL\0 SELECT; zebra\r\n"s);
        // "Выбор уровня" and "ЁЛКА" in Windows-1251.
        Add("Russian/Delta.txt",
            "\xC2\xFB\xE1\xEE\xF0 \xF3\xF0\xEE\xE2\xED\xFF\r\n\xA8\xCB\xCA\xC0\r\n");
        // "ВЫБОР УРОВНЯ" and "ёлка" in UTF-8.
        Add("Russian/Echo.txt",
            "\xD0\x92\xD0\xAB\xD0\x91\xD0\x9E\xD0\xA0 "
            "\xD0\xA3\xD0\xA0\xD0\x9E\xD0\x92\xD0\x9D\xD0\xAF"
            "\r\n\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0\r\n");
        // A byte-order mark, then "выбор уровня", a byte that does not decode, and a lone CR.
        Add("Russian/Foxtrot.txt",
            "\xEF\xBB\xBF\xD0\xB2\xD1\x8B\xD0\xB1\xD0\xBE\xD1\x80 "
            "\xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBD\xD1\x8F\xFF!\rlevel select\r");
        // Valid UTF-8 ("АБ"), though its bytes would read as "РђР‘" in Windows-1251.
        Add("Russian/Golf.txt", "\xD0\x90\xD0\x91\n");
        // "Ёжик: ещё жизнь, сжать кулак на ЕЛКЕ" in UTF-8: е and ё of both cases, and "с", whose
        // last byte is that of "Ё".
        Add("Russian/Lima.txt",
            "\xD0\x81\xD0\xB6\xD0\xB8\xD0\xBA: \xD0\xB5\xD1\x89\xD1\x91 "
            "\xD0\xB6\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C, \xD1\x81\xD0\xB6\xD0\xB0\xD1\x82\xD1\x8C "
            "\xD0\xBA\xD1\x83\xD0\xBB\xD0\xB0\xD0\xBA \xD0\xBD\xD0\xB0 "
            "\xD0\x95\xD0\x9B\xD0\x9A\xD0\x95\r\n");
        // "ежик: ЕЩЕ жизнь, ёлка на заставке" in Windows-1251.
        Add("Russian/Mike.txt",
            "\xE5\xE6\xE8\xEA: \xC5\xD9\xC5 \xE6\xE8\xE7\xED\xFC, \xB8\xEB\xEA\xE0 \xED\xE0 "
            "\xE7\xE0\xF1\xF2\xE0\xE2\xEA\xE5\r\n");
        // A folder listed as an entry and a name that is never created are the two unreadable
        // entries on every system. Elsewhere than on Windows the pipe and the dangling link below
        // make it four.
        test_support::MakeFolder(root + "/English/Hotel folder");
        entries.emplace_back("English/Hotel folder");
        entries.emplace_back("English/Juliett removed.txt");
#ifndef _WIN32
        ASSERT_EQ(mkfifo((root + "/English/India.txt").c_str(), 0644), 0);
        entries.emplace_back("English/India.txt");
        std::filesystem::create_symlink(root + "/nowhere", root + "/English/Kilo.txt");
        entries.emplace_back("English/Kilo.txt");
#endif
    }

    // Writes the file and keeps its bytes for the reference check. A literal passed without the s
    // suffix ends at its first NUL, so a text that holds one must come in as a std::string.
    void Add(const std::string& path, std::string_view bytes) {
        test_support::WriteBytes(root + "/" + path, bytes);
        entries.push_back(path);
        texts.emplace_back(bytes);
    }

    // Each call has its own control, so counts do not add up across searches. The progress is
    // copied out after the search returns, because the control dies with this call.
    FullTextResult Find(std::string_view phrase, FullTextOptions options = {}) {
        FullTextControl control;
        FullTextResult result = FindTextInEntries(root, entries, phrase, control, options);
        progress = control.Progress();
        return result;
    }

    test_support::TempFolder temp;
    std::string root;
    std::vector<std::string> entries;
    std::vector<std::string> texts;  // of the readable entries, which come first
    FullTextProgress progress;
};

// These are positions in the order of the Add calls in SetUp and must move with them. Index 2,
// Charlie, has no constant because no row expects it.
constexpr int kAlpha = 0, kBravo = 1, kDelta = 3, kEcho = 4, kFoxtrot = 5, kGolf = 6, kLima = 7,
              kMike = 8;
#ifdef _WIN32
constexpr int kUnreadable = 2;  // no named pipes, and links need rights a test does not have
#else
constexpr int kUnreadable = 4;
#endif

// The games are listed in ascending order, since the vectors are compared element by element.
struct PhraseCase {
    std::string name;
    std::string phrase;
    std::vector<int> games;
};

class FullTextPhrases : public FullTextDatabase,
                        public ::testing::WithParamInterface<PhraseCase> {};

TEST_P(FullTextPhrases, ListsTheGamesWhoseShownTextHoldsIt) {
    const PhraseCase& row = GetParam();
    // Three thread counts and two buffer sizes give six runs that must agree. A buffer size of 1
    // asks for the smallest steps, so phrases and multi-byte letters fall across the boundary
    // between two reads.
    for (const int threads : {1, 2, 3}) {
        for (const size_t buffer : {size_t{8} << 20, size_t{1}}) {
            const FullTextResult result = Find(row.phrase, {threads, buffer});
            EXPECT_EQ(result.matches, row.games) << threads << " threads, buffer " << buffer;
            EXPECT_FALSE(result.cancelled);
        }
    }
    // The reference: the texts as the viewer shows them.
    std::vector<int> shown;
    // This second check tests the table itself: a wrong row fails here even if the search makes
    // the same mistake.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (ShownTextHolds(texts[i], row.phrase)) {
            shown.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(shown, row.games) << "the table disagrees with the viewer";
}

// Rows with an empty list matter as much as the others. "level\nselect" stands literally in Bravo
// and still finds nothing, because a phrase with a line end is refused. "level select" finds Alpha
// on its second line and Foxtrot after a lone CR, but neither Bravo nor Charlie.
INSTANTIATE_TEST_SUITE_P(
    Table, FullTextPhrases,
    ::testing::Values(
        PhraseCase{"AsciiLowerCase", "level select", {kAlpha, kFoxtrot}},
        PhraseCase{"AsciiUpperCase", "LEVEL SELECT", {kAlpha, kFoxtrot}},
        PhraseCase{"AsciiMixedCase", "lEvEl SeLeCt", {kAlpha, kFoxtrot}},
        PhraseCase{"CodeOfHexDigits", "5f636d4d+00000794", {kBravo}},
        PhraseCase{"OneLetter", "Z", {}}, PhraseCase{"AfterTheNul", "zebra", {}},
        PhraseCase{"AcrossTheNul", "level select;", {}},
        PhraseCase{"PhraseWithLf", "level\nselect", {}},
        PhraseCase{"PhraseWithCrLf", "level\r\nselect", {}}, PhraseCase{"Empty", "", {}},
        PhraseCase{
            "CyrillicLowerIn1251AndUtf8",
            "\xD0\xB2\xD1\x8B\xD0\xB1\xD0\xBE\xD1\x80 \xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBD"
            "\xD1\x8F",
            {kDelta, kEcho, kFoxtrot}},
        PhraseCase{
            "CyrillicUpperIn1251AndUtf8",
            "\xD0\x92\xD0\xAB\xD0\x91\xD0\x9E\xD0\xA0 \xD0\xA3\xD0\xA0\xD0\x9E\xD0\x92\xD0\x9D"
            "\xD0\xAF",
            {kDelta, kEcho, kFoxtrot}},
        // ё and е are one letter to the search, in either case and either encoding. Phrases
        // that start or end with one of them find any of its four forms there.
        PhraseCase{"SmallYo", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", {kDelta, kEcho, kMike}},
        PhraseCase{"CapitalYo", "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90", {kDelta, kEcho, kMike}},
        PhraseCase{"SmallYeFindsYo", "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0", {kDelta, kEcho, kMike}},
        PhraseCase{"CapitalYeFindsYo", "\xD0\x95\xD0\x9B\xD0\x9A\xD0\x90", {kDelta, kEcho, kMike}},
        PhraseCase{
            "SmallYeFindsCapitalYoAndSmallYe", "\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBA", {kLima, kMike}},
        PhraseCase{"CapitalYoFindsCapitalYoAndSmallYe",
                   "\xD0\x81\xD0\x96\xD0\x98\xD0\x9A",
                   {kLima, kMike}},
        PhraseCase{"SmallYoFindsCapitalYeAtBothEnds", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB5", {kLima}},
        PhraseCase{"StartsAndEndsWithSmallYe", "\xD0\xB5\xD1\x89\xD0\xB5", {kLima, kMike}},
        PhraseCase{"StartsAndEndsWithCapitalYo",
                   "\xD0\x81\xD0\x96\xD0\x98\xD0\x9A: \xD0\x95\xD0\xA9\xD0\x81",
                   {kLima, kMike}},
        PhraseCase{
            "YeIsNotALetterSharingTheLastByteOfYo", "\xD0\xB5\xD0\xB6\xD0\xB0\xD1\x82\xD1\x8C", {}},
        PhraseCase{"Utf8BytesThatLookLike1251", "\xD0\xB0\xD0\xB1", {kGolf}},
        PhraseCase{"1251ReadingOfAUtf8Text", "\xD1\x80\xD1\x92", {}},
        PhraseCase{"ReplacementForABadByte", "\xD1\x8F\xEF\xBF\xBD!", {kFoxtrot}},
        PhraseCase{"ByteOrderMarkIsNotText", "\xEF\xBB\xBF\xD0\xB2", {}}),
    test_support::CaseName());

// Cheat files are found by what their lists show: names, notes, authors, groups and codes as
// shown, decoded; never by the keys and tags the emulator reads, which a plain text is found by.
class FullTextCheatFiles : public ::testing::TestWithParam<PhraseCase> {
protected:
    void SetUp() override {
        root = temp / "files";
        test_support::MakeFolder(root);
        for (const char* section : {"Sony - PlayStation", "Sony - PlayStation 2", "PSP", "Notes"}) {
            test_support::MakeFolder(root + "/" + section);
        }
        Add("Sony - PlayStation/Racer.cht",
            "cheats = 3\ncheat0_desc = \"Infinite &quot;HP&quot;\"\ncheat0_code = "
            "\"80012345+0063\"\ncheat0_enable = false\ncheat1_desc = \"Weapons\"\n"
            "cheat2_desc = \"Max \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8\"\ncheat2_code = "
            "\"D0012345+0001\"\n");
        Add("Sony - PlayStation 2/Money.pnach",
            "gametitle=Money Game\n[Player\\Max money]\nauthor=Someone\n"
            "description=Sets money to 9999999\npatch=1,EE,2012ABCD,extended,0098967F\n");
        Add("PSP/Quest.ini",
            "_S ULUS-10041\n_G Puzzle Quest\n_C0 Infinite Gold\n_L 0x20123456 0x0001869F\n");
        Add("Notes/Keys.txt", "cheat0_enable = false\n_C0 and patch=1 explained\nmoney game\n");
    }

    void Add(const std::string& path, std::string_view bytes) {
        test_support::WriteBytes(root + "/" + path, bytes);
#ifdef _WIN32
        // As the listing gives them: the section's platform is read from the name before "\".
        std::string entry = path;
        std::replace(entry.begin(), entry.end(), '/', '\\');
        entries.push_back(entry);
#else
        entries.push_back(path);
#endif
    }

    test_support::TempFolder temp;
    std::string root;
    std::vector<std::string> entries;
};

TEST_P(FullTextCheatFiles, AreFoundByWhatTheirListShows) {
    const PhraseCase& row = GetParam();
    for (const int threads : {1, 2}) {
        FullTextControl control;
        EXPECT_EQ(FindTextInEntries(root, entries, row.phrase, control, {threads}).matches,
                  row.games)
            << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullTextCheatFiles,
    ::testing::Values(
        PhraseCase{"EngineKey", "cheat0_enable", {3}}, PhraseCase{"EngineKeysWord", "enable", {3}},
        PhraseCase{"CwCheatTag", "_C0", {3}}, PhraseCase{"EntityAsWritten", "&quot;", {}},
        PhraseCase{"EntityDecoded", "\"hp\"", {0}},
        PhraseCase{"TokensPairedAsShown", "80012345 0063", {0}},
        PhraseCase{"TokensAsWritten", "80012345+0063", {}},
        PhraseCase{"CyrillicNameAnyCase", "\xD0\x95\xD0\x9B\xD0\x9A\xD0\x98", {0}},
        PhraseCase{"HeadingName", "weapons", {0}}, PhraseCase{"Note", "money to 9999999", {1}},
        PhraseCase{"Author", "someone", {1}}, PhraseCase{"GroupPath", "player", {1}},
        PhraseCase{"CodeLinesAsWritten", "patch=1", {1, 3}},
        PhraseCase{"TitleIsNotInTheList", "money game", {3}},
        PhraseCase{"GameTitle", "puzzle quest", {2}}, PhraseCase{"GameId", "ulus-10041", {2}},
        PhraseCase{"CodeWord", "0x0001869f", {2}}),
    test_support::CaseName());

TEST(FullTextFolding, FoldsAsFoldLetterReads) {
    // ASCII takes a short way of its own: it must agree with the table.
    std::string ascii;
    std::string folded;
    for (char32_t cp = 1; cp < 0x80; ++cp) {
        ascii.push_back(static_cast<char>(cp));
        folded.push_back(static_cast<char>(FoldLetter(cp)));
    }
    std::string out;
    AppendFolded(ascii, out);
    EXPECT_EQ(out, folded);
    out.clear();
    // "ЁЖИК" and a byte that is no character.
    AppendFolded("\xD0\x81\xD0\x96\xD0\x98\xD0\x9A\xFF", out);
    EXPECT_EQ(out, "\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBA\xEF\xBF\xBD");
    EXPECT_EQ(FoldedPhrase("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0"), "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0");
    for (const char* nothing : {"", "a\nb", "a\rb"}) {
        EXPECT_EQ(FoldedPhrase(nothing), "") << nothing;
    }
}

TEST_F(FullTextDatabase, CountsWhatCannotBeReadAndSkipsIt) {
    const FullTextResult result = Find("level select");
    EXPECT_EQ(result.unreadable, kUnreadable);
    EXPECT_EQ(progress.unreadable, kUnreadable);
    // Unreadable entries count as scanned too, so the total reaches the full length of the list.
    // The two found are Alpha and Foxtrot.
    EXPECT_EQ(progress.scanned, static_cast<int>(entries.size()));
    EXPECT_EQ(progress.found, 2);
}

TEST_F(FullTextDatabase, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    // The list found with no forced failures is the baseline, so the test depends on agreement
    // between runs and not on particular indexes.
    const std::vector<int> all = Find("level select", {3}).matches;
    for (const unsigned failing : {1u, 2u}) {
        FailThreadStartsForTesting(failing);
        const FullTextResult result = Find("level select", {3});
        // Reset before the expectations, so that a forced failure cannot carry over into the next
        // round or a later test.
        FailThreadStartsForTesting(0);
        EXPECT_EQ(result.matches, all) << failing << " failing";
        EXPECT_FALSE(result.cancelled);
    }
}

TEST_F(FullTextDatabase, CancelledBeforeItStartsReadsNothing) {
    FullTextControl control;
    // The cancel is set before the search sees the control, so the search has to honour a request
    // made earlier and not clear it on entry.
    control.Cancel();
    const FullTextResult result = FindTextInEntries(root, entries, "level", control);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.matches.empty());
    EXPECT_EQ(control.Progress().scanned, 0);
}

TEST_F(FullTextDatabase, CancelFromAnotherThreadStopsTheScan) {
    // The same entries over and over: far more work than the few batches before the cancel.
    std::vector<std::string> many;
    many.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // The modulo walks the fixture's list again and again, which gives 100000 entries without
        // writing more files. The unreadable ones recur as well.
        many.push_back(entries[static_cast<size_t>(i) % entries.size()]);
    }
    FullTextControl control;
    // Waiting for the first scanned entry makes sure the cancel lands after work has begun, unlike
    // in the test above. If the count never left zero this loop would not end, and the join below
    // would hang. The join also keeps control alive for as long as the thread uses it.
    std::thread watcher([&control] {
        while (control.Progress().scanned == 0) {
            std::this_thread::yield();
        }
        control.Cancel();
    });
    const FullTextResult result = FindTextInEntries(root, many, "level select", control, {2});
    watcher.join();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.matches.empty()) << "a cancelled search lists nothing";
    // Stopping short of the full count shows that the scan was really cut off and did not just
    // drop its results at the end.
    EXPECT_LT(control.Progress().scanned, 100000);
}

// Random texts built from the pieces that matter (both encodings, both cases, line ends, NULs,
// byte-order marks, bytes that do not decode) against the viewer's reading of them: in memory,
// and from files read in steps smaller than the texts.
TEST(FullTextAgreement, WithTheShownTextOnRandomTexts) {
    // The first kUtf8Safe pieces keep a text valid UTF-8, so that half the texts read as UTF-8.
    // Among them are letters whose other forms are longer in UTF-8: K (Kelvin) and ſ for k and s,
    // ᲀ for в, ẞ for ß.
    constexpr size_t kUtf8Safe = 29;
    const std::vector<std::string> pieces = {"k",
                                             "\xE2\x84\xAA",
                                             "s",
                                             "\xC5\xBF",
                                             "\xE1\xB2\x80",
                                             "\xC3\x9F",
                                             "\xE1\xBA\x9E",
                                             "\xD2\x90",
                                             "\xD2\x91",
                                             "a",
                                             "A",
                                             "b",
                                             "B",
                                             " ",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             "\0"s,
                                             "\xD0\xB2",
                                             "\xD0\x92",
                                             "\xD0\x81",
                                             "\xD1\x91",
                                             "\xD0\xB5",
                                             "\xD0\x95",
                                             "\xC3\xA9",
                                             "\xC3\x89",
                                             "\xEF\xBF\xBD",
                                             "\xEF\xBB\xBF",
                                             "\xF0\x9F\x8E\xAE",
                                             "\xE2",
                                             "\xC2",
                                             "\xA8",
                                             "\xB8",
                                             "\xE5",
                                             "\xC5",
                                             "\x98",
                                             "\xFF",
                                             "\xD0",
                                             "\x80"};
    const std::vector<std::string> phrases = {
        "a", "Ab", "a b", "\xD0\xB2", "\xD0\x92\xD0\x92", "\xD0\xB2\xD1\x91", "\xD0\x81",
        "a\xD0\x92", "\xC3\xA9",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "\xC3\x89"
        "a",
        "\xEF\xBF\xBD", "a\xEF\xBF\xBD", "\xF0\x9F\x8E\xAE", "\xD1\x80\xD0\x82", "\xD0\xB2 ", "b\r",
        "\n", "\xD0\xB5", "\xD0\x81\xD0\xB2\xD0\x95", "\xD0\x95\xEF\xBF\xBD", "k", "sK", "as",
        "\xC5\xBF", "\xD0\x92\xD0\xB2", "a\xE1\xB2\x80", "\xE1\xBA\x9E\xC3\x9F", "\xD2\x90",
        "\xD2\x91\xD0\xB2"};
    std::mt19937 random(20240613);
    test_support::TempFolder temp;
    const std::string root = temp / "files";
    test_support::MakeFolder(root);
    std::vector<std::string> texts;
    std::vector<std::string> entries;
    for (int t = 0; t < 400; ++t) {
        const bool utf8 = t % 2 == 0;
        std::string text = random() % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const size_t length = random() % 120;
        for (size_t i = 0; i < length; ++i) {
            const std::string& piece = utf8 && random() % 8 != 0 ? pieces[random() % kUtf8Safe]
                                                                 : pieces[random() % pieces.size()];
            text += piece;
        }
        texts.push_back(text);
        entries.push_back("text " + std::to_string(t));
        test_support::WriteBytes(root + "/" + entries.back(), text);
    }
    for (const std::string& phrase : phrases) {
        std::vector<int> shown;
        for (size_t t = 0; t < texts.size(); ++t) {
            const bool expected = ShownTextHolds(texts[t], phrase);
            EXPECT_EQ(TextHoldsPhrase(texts[t], phrase), expected)
                << "phrase " << phrase << " text " << t;
            if (expected) {
                shown.push_back(static_cast<int>(t));
            }
        }
        FullTextControl control;
        const FullTextResult result = FindTextInEntries(root, entries, phrase, control, {2, 1});
        EXPECT_EQ(result.matches, shown) << "read in steps, phrase " << phrase;
    }
}

std::string CodePoint(char32_t cp) {
    std::ostringstream name;
    name << "U+" << std::hex << std::uppercase << static_cast<uint32_t>(cp);
    return name.str();
}

// Every letter of Unicode that has other forms, and every character of Windows-1251, as a phrase:
// a text holds it exactly when it holds one of its forms, in UTF-8 and in Windows-1251 alike.
TEST(FullTextLetters, EveryFormOfEveryLetterAndNoOtherCharacter) {
    const auto utf8 = [](char32_t cp) {
        char bytes[4];
        return std::string(bytes, PutUtf8(cp, bytes));
    };
    std::set<char32_t> letters;
    for (char32_t cp = 0x20; cp <= 0x10FFFF; ++cp) {
        if (const char32_t folded = FoldLetter(cp); folded != cp) {
            letters.insert({cp, folded});
        }
    }
    std::map<char32_t, std::string> bytesOf;  // what Windows-1251 writes, by the letter read
    for (int byte = 0x20; byte < 0x100; ++byte) {
        const char32_t cp = DecodeCp1251(static_cast<unsigned char>(byte));
        letters.insert(cp);
        bytesOf[FoldLetter(cp)].push_back(static_cast<char>(byte));
    }
    std::map<char32_t, std::vector<char32_t>> byFold;
    for (const char32_t letter : letters) {
        byFold[FoldLetter(letter)].push_back(letter);
    }
    // Every character on a line of its own, in both encodings, the forms of each letter on lines
    // next to each other: the rest is what a phrase must not find.
    std::string lines;
    std::string lines1251;
    std::map<char32_t, std::pair<size_t, size_t>> where;
    std::map<char32_t, std::pair<size_t, size_t>> where1251;
    for (const auto& [folded, forms] : byFold) {
        const size_t start = lines.size();
        for (const char32_t form : forms) {
            lines += utf8(form) + "\n";
        }
        where[folded] = {start, lines.size()};
        const size_t start1251 = lines1251.size();
        for (const char byte : bytesOf[folded]) {
            lines1251 += std::string(1, byte) + "\n";
        }
        where1251[folded] = {start1251, lines1251.size()};
    }
    const auto holdsOutside = [](const text_search::Phrase& phrase, std::string_view text,
                                 std::pair<size_t, size_t> inside) {
        return phrase.HoldsIn(text.substr(0, inside.first)) ||
               phrase.HoldsIn(text.substr(inside.second));
    };
    for (const auto& [folded, forms] : byFold) {
        for (const char32_t letter : forms) {
            const text_search::Phrase phrase(utf8(letter));
            for (const char32_t form : forms) {
                EXPECT_TRUE(phrase.HoldsIn(utf8(form)))
                    << CodePoint(letter) << " finds " << CodePoint(form);
            }
            for (const char byte : bytesOf[folded]) {
                EXPECT_TRUE(phrase.HoldsIn(std::string(1, byte)))
                    << CodePoint(letter) << " finds Windows-1251 "
                    << CodePoint(static_cast<unsigned char>(byte));
            }
            EXPECT_FALSE(holdsOutside(phrase, lines, where[folded])) << CodePoint(letter);
            EXPECT_FALSE(holdsOutside(phrase, lines1251, where1251[folded]))
                << CodePoint(letter) << " in Windows-1251";
        }
    }
}

// The real-shaped generator's output: one thread and several agree, and agree with the viewer.
TEST(FullTextAgreement, OnARealShapedDatabase) {
    test_support::TempFolder temp;
    const std::string root = temp / "files";
    test_support::RealDatabase shape;
    // Three sections of 150 make the 450 entries asserted below, the large one included. At 614400
    // bytes it takes 150 steps of 4096, the buffer size of the last option set.
    shape.sections = 3;
    shape.entriesPerSection = 150;
    shape.largeEntries = 1;
    shape.largeEntryBytes = size_t{600} * 1024;
    const std::vector<std::string> entries = test_support::WriteRealDatabase(root, shape);
    ASSERT_EQ(entries.size(), 450u);
    for (const std::string& phrase : {"level select"s,
                                      "\xD0\x92\xD0\xAB\xD0\x91\xD0\x9E\xD0\xA0"
                                      " \xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBD"
                                      "\xD1\x8F"s,
                                      "+0000"s}) {
        std::vector<int> shown;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The generator hands back paths and not texts, so the reference reads the files. Its
            // text is already normalized, and normalizing it again in ShownTextHolds changes
            // nothing: there is no NUL left and the lines already end in LF.
            const auto text = LoadEntryText(root + "/" + entries[i]);
            ASSERT_TRUE(text.has_value()) << entries[i];
            if (ShownTextHolds(*text, phrase)) {
                shown.push_back(static_cast<int>(i));
            }
        }
        // A phrase found nowhere would let a search that finds nothing pass the comparison below.
        EXPECT_FALSE(shown.empty()) << phrase;
        // The option sets differ in threads and, in the last, in buffer size; none of this may
        // change the matches. Each run gets a new control, so no state passes from one to the
        // next.
        for (const FullTextOptions options :
             {FullTextOptions{1}, FullTextOptions{2}, FullTextOptions{4, 4096}}) {
            FullTextControl control;
            const FullTextResult result =
                FindTextInEntries(root, entries, phrase, control, options);
            EXPECT_EQ(result.matches, shown) << phrase << ", " << options.threads << " threads";
            EXPECT_EQ(result.unreadable, 0);
        }
    }
}

// A listing's path table is searched as the paths its slots give: all of its rows, the first few
// or none, on one thread and on several.
TEST(FullTextAgreement, OnAListingsPathTable) {
    test_support::TempFolder temp;
    const std::string root = temp / "files";
    test_support::WriteRealDatabase(root,
                                    {.sections = 3, .entriesPerSection = 150, .largeEntries = 0});
    Catalogue catalogue(root);
    ASSERT_FALSE(catalogue.List({}).failure);
    const PathTable& table = catalogue.EntryPaths();
    const auto rows = static_cast<size_t>(catalogue.EntryCount());
    ASSERT_EQ(rows, 450u);
    std::vector<std::string> paths;
    for (size_t i = 0; i < rows; ++i) {
        paths.push_back(table[i]);
    }
    for (const size_t count : {rows, size_t{200}, size_t{0}}) {
        const std::span<const std::string> held(paths.data(), count);
        for (const int threads : {1, 3}) {
            FullTextControl heldControl;
            const FullTextResult expected =
                FindTextInEntries(root, held, "level select", heldControl, {threads});
            FullTextControl tableControl;
            const FullTextResult result =
                FindTextInEntries(root, table, count, "level select", tableControl, {threads});
            EXPECT_EQ(expected.matches.empty(), count == 0) << count;
            EXPECT_EQ(result.matches, expected.matches) << count << " slots, " << threads;
            EXPECT_EQ(result.unreadable, expected.unreadable) << count << " slots, " << threads;
            EXPECT_EQ(tableControl.Progress().scanned, static_cast<int>(held.size())) << count;
        }
    }
}

}  // namespace
}  // namespace varmelik
