#include "catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "database_builder.h"
#include "directory.h"
#include "fake_window.h"
#include "temp_folder.h"

#include "case_name.h"
#include "work_pool.h"

namespace varmelik {
namespace {

using testing::FakeWindow;
using testing::MakeFolder;
using testing::TempFolder;
using testing::WindowedCatalogue;
using testing::WriteBytes;

const std::string kSep(1, kPathSeparator);

class CatalogueTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string root = temp / "files";
    FakeWindow window;

    void SetUp() override { MakeFolder(root); }

    void Section(const std::string& name) { MakeFolder(root + "/" + name); }
    void Entry(const std::string& section, const std::string& name, std::string_view text = "x") {
        WriteBytes(root + "/" + section + "/" + name, text);
    }
    WindowedCatalogue Rebuilt() {
        WindowedCatalogue catalogue(window, root);
        EXPECT_FALSE(catalogue.RebuildCatalogue());
        return catalogue;
    }
    // Every listed row must have the path of its own entry in the same slot.
    static void ExpectRowsMatchPaths(const FakeWindow& w, const WindowedCatalogue& c) {
        ASSERT_EQ(static_cast<int>(w.rows.size()), c.EntryCount());
        for (size_t i = 0; i < w.rows.size(); ++i) {
            const std::string& path = c.EntryPaths()[i];
            EXPECT_TRUE(path.ends_with(kSep + w.rows[i])) << "row " << i << ": " << path;
        }
    }
};

TEST_F(CatalogueTest, EmptySearchListsEveryEntryOfEverySectionInOrder) {
    Section("beta");
    Section("Alpha");
    Entry("beta", "zed.txt");
    Entry("beta", "Abc.txt");
    Entry("Alpha", "game.txt");
    const WindowedCatalogue catalogue = Rebuilt();

    EXPECT_EQ(window.sections, (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(window.sectionIndex, -1);
    EXPECT_EQ(window.rows, (std::vector<std::string>{"game.txt", "Abc.txt", "zed.txt"}));
    EXPECT_EQ(catalogue.EntryCount(), 3);
    EXPECT_EQ(catalogue.EntryPaths()[0], "Alpha" + kSep + "game.txt");
    EXPECT_EQ(catalogue.EntryPaths()[2], "beta" + kSep + "zed.txt");
    EXPECT_EQ(catalogue.EntryPaths().Size(), 10000u);
    EXPECT_EQ(window.text, "welcome") << "a rebuild leaves the text view alone";
}

TEST_F(CatalogueTest, ShortNamesPlainRootFilesAndNestedItemsAreLeftOut) {
    Section("PC");   // two bytes: not a section
    Section("PCs");  // three: a section
    Entry("PC", "hidden.txt");
    Entry("PCs", "ab");
    Entry("PCs", "abc");
    MakeFolder(root + "/PCs/Sub folder");
    Entry("PCs/Sub folder", "deep.txt");
    WriteBytes(root + "/readme.txt", "not a section");
    const WindowedCatalogue catalogue = Rebuilt();

    EXPECT_EQ(window.sections, std::vector<std::string>{"PCs"});
    EXPECT_EQ(window.rows, (std::vector<std::string>{"abc", "Sub folder"}));
    ExpectRowsMatchPaths(window, catalogue);
}

TEST_F(CatalogueTest, RootWithoutSectionsRetriesFillingTheChooserOnEveryRebuild) {
    WriteBytes(root + "/only a file.txt", "x");
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_TRUE(window.sections.empty());
    EXPECT_TRUE(window.rows.empty());

    Section("Late section");
    Entry("Late section", "game.txt");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.sections, std::vector<std::string>{"Late section"});
    EXPECT_EQ(window.rows, std::vector<std::string>{"game.txt"});
}

TEST_F(CatalogueTest, ChooserIsFilledOnceButNewSectionsStillListWhileNothingIsChosen) {
    Section("First");
    Entry("First", "one.txt");
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    Section("Second");
    Entry("Second", "two.txt");
    EXPECT_FALSE(catalogue.RebuildCatalogue());

    EXPECT_EQ(window.sections, std::vector<std::string>{"First"});
    EXPECT_EQ(window.rows, (std::vector<std::string>{"one.txt", "two.txt"}));
}

TEST_F(CatalogueTest, SectionChoiceSelectsEverySectionThatContainsTheChosenName) {
    Section("Alpha");
    Section("Alpha Two");
    Section("Beta");
    Entry("Alpha", "a1.txt");
    Entry("Alpha Two", "a2.txt");
    Entry("Beta", "b1.txt");
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());

    window.Choose("Alpha");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.rows, (std::vector<std::string>{"a1.txt", "a2.txt"}));

    window.Choose("Alpha Two");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.rows, std::vector<std::string>{"a2.txt"});
    EXPECT_EQ(catalogue.EntryPaths()[0], "Alpha Two" + kSep + "a2.txt");
    EXPECT_EQ(catalogue.EntryPaths()[1], "Alpha Two" + kSep + "a2.txt")
        << "slots above EntryCount keep what an earlier rebuild wrote";
    EXPECT_EQ(catalogue.EntryPaths()[2], "Beta" + kSep + "b1.txt");
}

struct SearchCase {
    std::string name;
    std::string query;
    std::vector<std::string> expected;
};

class SearchTest : public CatalogueTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, MatchesNamesAsCaseSensitiveBytes) {
    Section("Games");
    for (const char* name : {"xabcx.txt", "ABC.txt", "Notes.doc", "has txt inside", "two words",
#ifndef _WIN32
                             "a*b?.txt",
#endif
                             "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt"}) {
        Entry("Games", name);
    }
    window.search = GetParam().query;
    const WindowedCatalogue catalogue = Rebuilt();
    std::vector<std::string> rows = window.rows;
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = GetParam().expected;
#ifdef _WIN32
    std::erase(expected, "a*b?.txt");  // "*" and "?" cannot be in a Windows name
#endif
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    ExpectRowsMatchPaths(window, catalogue);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SearchTest,
    ::testing::Values(SearchCase{"Empty",
                                 "",
                                 {"xabcx.txt", "ABC.txt", "Notes.doc", "has txt inside",
                                  "two words", "a*b?.txt", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt"}},
                      SearchCase{"LowerCase", "abc", {"xabcx.txt"}},
                      SearchCase{"UpperCase", "ABC", {"ABC.txt"}},
                      SearchCase{"Extension",
                                 "txt",
                                 {"xabcx.txt", "ABC.txt", "has txt inside", "a*b?.txt",
                                  "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt"}},
                      SearchCase{"OneBlank", " ", {"has txt inside", "two words"}},
                      SearchCase{"WildcardsAreLiteral", "*b?", {"a*b?.txt"}},
                      SearchCase{"StarMatchesOnlyAStar", "*", {"a*b?.txt"}},
                      SearchCase{"PathLikeTextMatchesNothing", "../Games", {}},
                      SearchCase{"Cyrillic",
                                 "\xD0\x98\xD0\xB3\xD1\x80",
                                 {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt"}},
                      SearchCase{"LongerThanAnyName", std::string(1000, 'a'), {}}),
    testing::CaseName());

TEST_F(CatalogueTest, EveryRebuildCountsTheMatchesIgnoringCaseAndListsThemOnRequest) {
    Section("Games");
    Section("Other");
    for (const char* name : {"Mario.txt", "mario kart.txt", "SUPER MARIO.txt", "Sonic.txt"}) {
        Entry("Games", name);
    }
    Entry("Other", "MARIO 2.txt");
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(catalogue.FoldedMatchCount(), 0) << "no search text, nothing counted";

    window.search = "mario";
    window.Choose("Games");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.rows, std::vector<std::string>{"mario kart.txt"});
    EXPECT_EQ(catalogue.FoldedMatchCount(), 3) << "the chosen section's matches only";

    EXPECT_FALSE(catalogue.RebuildCatalogue(NameMatch::IgnoreCase));
    EXPECT_EQ(window.rows,
              (std::vector<std::string>{"mario kart.txt", "Mario.txt", "SUPER MARIO.txt"}));
    EXPECT_EQ(catalogue.FoldedMatchCount(), 3);
    ExpectRowsMatchPaths(window, catalogue);

    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.rows, std::vector<std::string>{"mario kart.txt"}) << "exact case again";

    window.search = "Zelda";
    window.Choose("");
    EXPECT_FALSE(catalogue.RebuildCatalogue(NameMatch::IgnoreCase));
    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(catalogue.FoldedMatchCount(), 0);
}

#ifndef _WIN32
// Names as Windows keeps them, copied to this file system with their bytes: UTF-8, Windows-1251
// and DOS 866 side by side, in the order they are listed. (On Windows every name is in the ANSI
// code page, so none of this arises.)
struct ForeignName {
    std::string name;  // also the entry's text
    std::string bytes;
    std::u16string shown;
    bool listed;
};

const std::vector<ForeignName>& ForeignNames() {
    static const std::vector<ForeignName> kNames = {
        {"Cp1251", "\xC8\xE3\xF0\xE0 2.txt", u"Игра 2.txt", true},
        {"Cp866", "\x88\xA3\xE0\xA0 3.txt", u"Игра 3.txt", true},
        {"Cp1251Capitals", "\xC8\xC3\xD0\xC0 4.txt", u"ИГРА 4.txt", true},
        {"Cp866LowerCase", "\xA8\xA3\xE0\xA0 5.txt", u"игра 5.txt", true},
        {"Utf8WithStar", "Игра ☆.txt", u"Игра ☆.txt", true},
        {"Utf8", "Игра.txt", u"Игра.txt", true},
        {"Utf8ThreeLetters", "Яна", u"Яна", true},
        {"Cp1251ThreeLetters", "\xDF\xED\xE0", u"Яна", true},
        {"Utf8TwoLetters", "Ян", u"Ян", false},
        {"Cp1251TwoLetters", "\xDF\xED", u"Ян", false},
        {"Cp866TwoLetters", "\x9F\xAD", u"Ян", false},
    };
    return kNames;
}

class ForeignNamesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Section("Games");
        for (const ForeignName& name : ForeignNames()) {
            Entry("Games", name.bytes, name.name);
        }
        Section("ПК");  // two characters in four bytes: no section
        Entry("ПК", "hidden.txt");
        Section("\x88\xA3\xE0\xEB");  // "Игры" in DOS 866
        Entry("\x88\xA3\xE0\xEB", "game.txt");
    }
    static std::vector<std::u16string> Shown(const std::vector<std::string>& names) {
        std::vector<std::u16string> shown;
        shown.reserve(names.size());
        for (const std::string& name : names) {
            shown.push_back(DisplayName(name));
        }
        return shown;
    }
};

TEST_F(ForeignNamesTest, ListedDecodedInLetterOrderAndOpenedByTheirBytes) {
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(Shown(window.sections), (std::vector<std::u16string>{u"Games", u"Игры"}));
    std::vector<std::u16string> expected;
    for (const ForeignName& name : ForeignNames()) {
        if (name.listed) {
            expected.emplace_back(name.shown);
        }
    }
    expected.emplace_back(u"game.txt");
    EXPECT_EQ(Shown(window.rows), expected);
    ExpectRowsMatchPaths(window, catalogue);

    for (size_t row = 0; row + 1 < window.rows.size(); ++row) {
        window.selectedRow = static_cast<int>(row);
        EXPECT_FALSE(catalogue.ShowEntry());
        EXPECT_EQ(window.text, ForeignNames()[row].name + "\n") << "row " << row;
    }

    window.Choose("\x88\xA3\xE0\xEB");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.rows, std::vector<std::string>{"game.txt"});
}

struct ForeignSearchCase {
    std::string name;
    std::string typed;  // as the window gives it: UTF-8
    std::vector<std::u16string> exact;
    std::vector<std::u16string> ignoringCase;
};

class ForeignSearchTest : public ForeignNamesTest,
                          public ::testing::WithParamInterface<ForeignSearchCase> {};

TEST_P(ForeignSearchTest, TypedTextIsFoundInEachNamesOwnEncoding) {
    window.search = GetParam().typed;
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    window.Choose("Games");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(Shown(window.rows), GetParam().exact);
    EXPECT_EQ(catalogue.FoldedMatchCount(), static_cast<int>(GetParam().ignoringCase.size()));
    ExpectRowsMatchPaths(window, catalogue);

    EXPECT_FALSE(catalogue.RebuildCatalogue(NameMatch::IgnoreCase));
    EXPECT_EQ(Shown(window.rows), GetParam().ignoringCase);
    ExpectRowsMatchPaths(window, catalogue);
}

const std::vector<std::u16string> kEveryGame = {u"Игра 2.txt", u"Игра 3.txt", u"ИГРА 4.txt",
                                                u"игра 5.txt", u"Игра ☆.txt", u"Игра.txt"};

INSTANTIATE_TEST_SUITE_P(
    Typed, ForeignSearchTest,
    ::testing::Values(
        ForeignSearchCase{"Capitalised",
                          "Игра",
                          {u"Игра 2.txt", u"Игра 3.txt", u"Игра ☆.txt", u"Игра.txt"},
                          kEveryGame},
        ForeignSearchCase{"Capitals", "ИГРА", {u"ИГРА 4.txt"}, kEveryGame},
        ForeignSearchCase{"LowerCase", "игра", {u"игра 5.txt"}, kEveryGame},
        ForeignSearchCase{"NotIn8BitCodePages", "☆", {u"Игра ☆.txt"}, {u"Игра ☆.txt"}},
        ForeignSearchCase{"Cp866Digit", "а 3", {u"Игра 3.txt"}, {u"Игра 3.txt"}},
        ForeignSearchCase{"ShortNamesStayOut", "Ян", {u"Яна", u"Яна"}, {u"Яна", u"Яна"}},
        ForeignSearchCase{"LatinIsNotCyrillic", "Igra", {}, {}}),
    testing::CaseName());
#endif

// Built with the thread sanitizer (the tsan preset), it lists 100,002 entries on four threads.
TEST_F(CatalogueTest, ListingOnSeveralThreadsGivesTheOneThreadResult) {
    testing::TempFolder big;
    const std::string bigRoot = big / "files";
#if defined(__SANITIZE_THREAD__)
    constexpr int kPerSection = 4762;  // 100,002 entries, where a race would be reported
#else
    constexpr int kPerSection = 1000;  // enough for more threads to be started
#endif
    testing::WriteSyntheticDatabase(bigRoot, {.sections = 21,
                                              .entriesPerSection = kPerSection,
                                              .needleEvery = 100,
                                              .sharedPrefixNames = true});
    struct Search {
        std::string text;
        NameMatch match;
    };
    for (const Search& search :
         {Search{"", NameMatch::ExactCase}, Search{"needle", NameMatch::ExactCase},
          Search{"needle", NameMatch::IgnoreCase}}) {
        FakeWindow oneWindow;
        FakeWindow manyWindow;
        oneWindow.search = manyWindow.search = search.text;
        WindowedCatalogue one(oneWindow, bigRoot);
        WindowedCatalogue many(manyWindow, bigRoot);
        one.SetListingThreads(1);
        many.SetListingThreads(4);
        EXPECT_FALSE(one.RebuildCatalogue(search.match));
        EXPECT_FALSE(many.RebuildCatalogue(search.match));

        constexpr int kTotal = 21 * kPerSection;
        constexpr int kNeedles = (kTotal + 99) / 100;
        const int rows = search.text.empty()                     ? kTotal
                         : search.match == NameMatch::IgnoreCase ? kNeedles
                                                                 : 0;
        EXPECT_EQ(static_cast<int>(manyWindow.rows.size()), rows) << search.text;
        EXPECT_EQ(manyWindow.rows, oneWindow.rows) << search.text;
        EXPECT_EQ(many.EntryPaths(), one.EntryPaths()) << search.text;
        EXPECT_EQ(many.FoldedMatchCount(), one.FoldedMatchCount()) << search.text;
        EXPECT_EQ(many.FoldedMatchCount(), search.text.empty() ? 0 : kNeedles) << search.text;
    }
}

TEST_F(CatalogueTest, ListingThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    testing::TempFolder big;
    const std::string bigRoot = big / "files";
    testing::WriteSyntheticDatabase(bigRoot, {.sections = 6, .entriesPerSection = 1000});
    FakeWindow oneWindow;
    WindowedCatalogue one(oneWindow, bigRoot);
    one.SetListingThreads(1);
    EXPECT_FALSE(one.RebuildCatalogue());
    for (const unsigned failing : {1u, 3u}) {
        FakeWindow manyWindow;
        WindowedCatalogue catalogue(manyWindow, bigRoot);
        catalogue.SetListingThreads(4);
        FailThreadStartsForTesting(failing);
        EXPECT_FALSE(catalogue.RebuildCatalogue());
        FailThreadStartsForTesting(0);
        EXPECT_EQ(manyWindow.rows, oneWindow.rows) << failing << " failing";
        EXPECT_EQ(catalogue.EntryPaths(), one.EntryPaths()) << failing << " failing";
    }
}

TEST_F(CatalogueTest, MoreEntriesThanSlotsGrowTheTableAndANarrowerRebuildNeverShrinksIt) {
    testing::TempFolder big;
    const std::string bigRoot = big / "files";
    testing::WriteSyntheticDatabase(
        bigRoot, {.sections = 3, .entriesPerSection = 4000, .needleEvery = 1000});
    WindowedCatalogue catalogue(window, bigRoot);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(catalogue.EntryCount(), 12000);
    EXPECT_EQ(window.rows.size(), 12000u);
    EXPECT_EQ(catalogue.EntryPaths().Size(), 12000u);
    ExpectRowsMatchPaths(window, catalogue);

    // Each narrower listing rewrites the slots it lists, cutting into the runs of sections written
    // before, and leaves every later slot as it was.
    for (const auto& [search, listed] : std::vector<std::pair<std::string, int>>{
             {"Needle", 12}, {"Game 0040", 100}, {"Game 00", 10000}, {"Needle", 12}}) {
        const PathTable before = catalogue.EntryPaths();
        window.search = search;
        EXPECT_FALSE(catalogue.RebuildCatalogue());
        EXPECT_EQ(catalogue.EntryCount(), listed) << search;
        ASSERT_EQ(catalogue.EntryPaths().Size(), 12000u);
        for (size_t i = static_cast<size_t>(listed); i < 12000; ++i) {
            ASSERT_EQ(catalogue.EntryPaths()[i], before[i]) << search << ", slot " << i;
        }
        ExpectRowsMatchPaths(window, catalogue);
    }

    // Games of another listing, as a search in the texts lists them: rows and slots agree, across
    // sections, and the later slots are kept.
    window.search.clear();
    FakeWindow otherWindow;
    WindowedCatalogue other(otherWindow, bigRoot);
    EXPECT_FALSE(other.RebuildCatalogue());
    const PathTable before = catalogue.EntryPaths();
    const std::vector<int> found = {5, 3999, 4000, 4001, 11999};
    catalogue.ListEntries(other.EntryPaths(), found);
    ASSERT_EQ(catalogue.EntryCount(), 5);
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(catalogue.EntryPaths()[i], other.EntryPaths()[static_cast<size_t>(found[i])]);
        EXPECT_EQ(window.rows[i], otherWindow.rows[static_cast<size_t>(found[i])]);
    }
    EXPECT_EQ(catalogue.EntryPaths().Size(), 12000u);
    EXPECT_EQ(catalogue.EntryPaths()[5], before[5]);
    EXPECT_EQ(catalogue.EntryPaths()[11999], before[11999]);
    catalogue.ListEntries(other.EntryPaths(), {});
    EXPECT_EQ(catalogue.EntryCount(), 0);
    EXPECT_TRUE(window.rows.empty());
}

TEST_F(CatalogueTest, MissingRootIsAFailureNamingTheRootAndLeavesTheWindowAsItWas) {
    window.rows = {"kept"};
    WindowedCatalogue catalogue(window, root + "/absent");
    const std::optional<CatalogueFailure> failure = catalogue.RebuildCatalogue();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, CatalogueFailure::Kind::RootUnreadable);
    EXPECT_EQ(failure->path, root + "/absent");
    EXPECT_EQ(window.rows, std::vector<std::string>{"kept"});
}

TEST_F(CatalogueTest, RootReplacedByAFileBetweenRebuildsIsAFailure) {
    Section("Games");
    WindowedCatalogue catalogue(window, root);
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    std::filesystem::remove_all(root);
    WriteBytes(root, "a file now");
    const std::optional<CatalogueFailure> failure = catalogue.RebuildCatalogue();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, CatalogueFailure::Kind::RootUnreadable);
}

#ifndef _WIN32
TEST_F(CatalogueTest, UnreadableSectionContributesNothing) {
    Section("Locked");
    Section("Open");
    Entry("Locked", "secret.txt");
    Entry("Open", "game.txt");
    chmod((root + "/Locked").c_str(), 0);
    const auto rebuild = [this] {
        Rebuilt();
        return window.sections == std::vector<std::string>{"Locked", "Open"} &&
               window.rows == std::vector<std::string>{"game.txt"};
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(rebuild());
        return;
    }
    // Root reads every folder, so the rebuild runs in a child that has become nobody.
    chmod(temp.path().c_str(), 0755);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                std::_Exit(2);
            }
            std::_Exit(rebuild() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CatalogueTest, SymbolicLinksToFoldersAreSectionsAndDanglingOnesAreNot) {
    testing::TempFolder elsewhere;
    MakeFolder(elsewhere / "Real");
    WriteBytes(elsewhere / "Real/game.txt", "x");
    std::filesystem::create_directory_symlink(elsewhere / "Real", root + "/Linked");
    std::filesystem::create_directory_symlink(elsewhere / "Gone", root + "/Dangling");
    const WindowedCatalogue catalogue = Rebuilt();
    EXPECT_EQ(window.sections, std::vector<std::string>{"Linked"});
    EXPECT_EQ(window.rows, std::vector<std::string>{"game.txt"});
}
#endif

TEST_F(CatalogueTest, ListingOrderIsTheNameOrderEvenWhereNamesShareLongPrefixes) {
    const std::vector<std::string> names = {"Game 000010 longer.txt",
                                            "game 000010 Longer.txt",
                                            "GAME 000010 long.txt",
                                            "Game 000001.txt",
                                            "Game 00000.txt",
                                            "Zebra",
                                            "\xD0\xAF\xD0\xB1\xD0\xBB",
                                            "\xD0\xB0\xD0\xB1\xD0\xB2",
                                            "abc",
                                            "ABC",
                                            "aBc",
                                            "Same twelve bytes A",
                                            "Same twelve bytes b",
                                            "Same twelve bytes",
                                            "x\xFF\xFE bad bytes",
                                            "x\xC3\xBF!"};
    Section("Games");
    for (const std::string& name : names) {
        Entry("Games", name);
    }
    Rebuilt();
    std::vector<std::string> expected = names;
#ifdef _WIN32
    // Windows names ignore case: a name that differs from an earlier one only in case rewrote that
    // file, which keeps the earlier name.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    expected.clear();
    for (const std::string& name : names) {
        if (std::none_of(expected.begin(), expected.end(), [&](const std::string& earlier) {
                return std::equal(name.begin(), name.end(), earlier.begin(), earlier.end(),
                                  [&](char a, char b) { return fold(a) == fold(b); });
            })) {
            expected.push_back(name);
        }
    }
    // Windows keeps names in UTF-16: bytes that are not UTF-8 became U+FFFD on the way in.
    std::replace(expected.begin(), expected.end(), std::string("x\xFF\xFE bad bytes"),
                 std::string("x\xEF\xBF\xBD\xEF\xBF\xBD bad bytes"));
#endif
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    EXPECT_EQ(window.rows, expected);
}

#ifndef _WIN32
// The listing order of names shaped like a real collection's: long shared prefixes, case
// variants, names equal but for case, Cyrillic in UTF-8 and in Windows-1251 side by side. The rows
// are in the order the program has always listed them; the files are written in reverse.
TEST_F(CatalogueTest, ListingOrderOfRealShapedNamesStaysAsItWas) {
    const std::vector<std::string> ordered = {
        "123.txt",
        "[Hack] Mario.txt",
        "_underscore.txt",
        "Abc",
        "abc",
        "ABC.txt",
        "aBc.txt",
        "abc.txt",
        "Final Fantasy 10.txt",
        "Final Fantasy VII.txt",
        "Final Fantasy vii.txt",
        "FINAL FANTASY X-2.txt",
        "Final Fantasy X.txt",
        "Game title number 000012.txt",
        "Game title number 000123 (Part 1).txt",
        "Game title number 000123 (part 2).txt",
        "Game title number 000123.txt",
        "Game title number 0001234.txt",
        "Mario's Tennis.txt",
        "Mario, Luigi.txt",
        "Mario.txt",
        "POKEMON - Blue Version.txt",
        "Pokemon - Blue Version.txt",
        "pokemon - blue version.txt",
        "Pokemon - Blue.txt",
        "Pokemon - red version (Rev 1).txt",
        "Pokemon - Red Version.txt",
        "Pokemon - Yellow Version (USA, Europe).txt",
        "Pokemon - Yellow Version [!].txt",
        "Pokemon - Yellow Version ☆ Special.txt",
        "Pokemon - Yellow Version, The.txt",
        "Pokemon's Adventure.txt",
        "Pokemon.txt",
        "Zelda.txt",
        "zelda.txt",
        "Éclair.txt",
        "éclair.txt",
        "\xC0\xEB\xEB\xEE\xE4\xFB 2.txt",  // Аллоды 2.txt in Windows-1251
        "Аллоды.txt",
        "аллоды.txt",
        "\xE0\xEB\xEB\xEE\xE4\xFB.txt",  // аллоды.txt in Windows-1251
        "Дальнобойщики 2.txt",
        "\xC4\xE0\xEB\xFC\xED\xEE\xE1\xEE\xE9\xF9\xE8\xEA\xE8 3.txt",  // Дальнобойщики 3.txt in
                                                                       // Windows-1251
        "\xC4\xC0\xCB\xDC\xCD\xCE\xC1\xCE\xC9\xD9\xC8\xCA\xC8.txt",  // ДАЛЬНОБОЙЩИКИ.txt in
                                                                     // Windows-1251
        "дальнобойщики.txt",
        "Ежик.txt",
        "\xC6\xF3\xEA.txt",  // Жук.txt in Windows-1251
        "Жук.txt",
        // The literal is split so that the escape before "5" ends there.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "\xC8\xE3\xF0\xE0 \xB9"
        "5 \xAB\xD8\xE0\xF5\xEC\xE0\xF2\xFB\xBB.txt",  // Игра №5 «Шахматы».txt in Windows-1251
        "Яблоко.txt",
        "\xFF\xE1\xEB\xEE\xEA\xEE.txt",  // яблоко.txt in Windows-1251
        "\xA8\xE6.txt",                  // Ёж.txt in Windows-1251
        "Ёжик.txt",
        "ёжик.txt",
    };
    Section("Games");
    // Written last to first, so that the order listed is not the order written.
    for (size_t i = ordered.size(); i-- > 0;) {
        Entry("Games", ordered[i]);
    }
    const WindowedCatalogue catalogue = Rebuilt();
    EXPECT_EQ(window.rows, ordered);
    ExpectRowsMatchPaths(window, catalogue);
}
#endif

class ViewerTest : public CatalogueTest {
protected:
    WindowedCatalogue catalogue{window, root};

    void SetUp() override {
        CatalogueTest::SetUp();
        Section("Games");
    }
    void Select(const std::string& row) {
        EXPECT_FALSE(catalogue.RebuildCatalogue());
        const auto it = std::find(window.rows.begin(), window.rows.end(), row);
        ASSERT_NE(it, window.rows.end()) << row;
        window.selectedRow = static_cast<int>(it - window.rows.begin());
        EXPECT_FALSE(catalogue.ShowEntry());
    }
};

TEST_F(ViewerTest, SelectingARowShowsItsTextReadAfreshEachTime) {
    Entry("Games", "first.txt", "one\ntwo");
    Entry("Games", "second.txt", "2");
    Select("first.txt");
    EXPECT_EQ(window.text, "one\ntwo\n");
    Entry("Games", "first.txt", "changed\r\n");
    Select("second.txt");
    EXPECT_EQ(window.text, "2\n");
    Select("first.txt");
    EXPECT_EQ(window.text, "changed\n");
}

TEST_F(ViewerTest, NoSelectedRowDoesNothing) {
    Entry("Games", "first.txt", "one");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    window.selectedRow = -1;
    EXPECT_FALSE(catalogue.ShowEntry());
    EXPECT_EQ(window.text, "welcome");
}

TEST_F(ViewerTest, EntryThatCannotBeOpenedReportsItsPathAndKeepsTheText) {
    MakeFolder(root + "/Games/A folder");
    Entry("Games", "gone.txt");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    std::filesystem::remove(root + "/Games/gone.txt");
    for (const std::string row : {"A folder", "gone.txt"}) {
        window.selectedRow = static_cast<int>(
            std::find(window.rows.begin(), window.rows.end(), row) - window.rows.begin());
        const std::optional<CatalogueFailure> failure = catalogue.ShowEntry();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, CatalogueFailure::Kind::EntryUnreadable);
        EXPECT_EQ(failure->path, root + kSep + "Games" + kSep + row);
        EXPECT_EQ(window.text, "welcome");
    }
}

TEST_F(ViewerTest, NamesOfAnyScriptListSortAndOpen) {
    // ☆, CJK and Cyrillic side by side: on Windows they reach the catalogue only through the wide
    // functions; through the ANSI code page they read as "?" and do not open.
    Section("\xE2\x98\x86 Star");
    Entry("Games", "\xE5\xA4\xA9\xE5\xA4\x96.txt", "cjk");               // "天外"
    Entry("Games", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt", "cyrillic");  // "Игра"
    Entry("Games", "Star \xE2\x98\x86.txt", "star");
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    EXPECT_EQ(window.sections, (std::vector<std::string>{"Games", "\xE2\x98\x86 Star"}));
    const std::vector<std::string> rows = {"Star \xE2\x98\x86.txt",
                                           "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt",
                                           "\xE5\xA4\xA9\xE5\xA4\x96.txt"};
    EXPECT_EQ(window.rows, rows);
    for (const auto& [row, text] : {std::pair{0, "star"}, {1, "cyrillic"}, {2, "cjk"}}) {
        window.selectedRow = row;
        EXPECT_FALSE(catalogue.ShowEntry()) << row;
        EXPECT_EQ(window.text, std::string(text) + "\n") << row;
    }
}

#ifndef _WIN32
TEST_F(ViewerTest, EntryThatCannotBeOpenedIsNamedAsTheListShowsItsName) {
    MakeFolder(root + "/Games/\xCF\xE0\xEF\xEA\xE0");  // "Папка" in Windows-1251
    EXPECT_FALSE(catalogue.RebuildCatalogue());
    window.selectedRow = 0;
    const std::optional<CatalogueFailure> failure = catalogue.ShowEntry();
    ASSERT_TRUE(failure);
    EXPECT_EQ(DisplayPath(failure->path), root + kSep + "Games" + kSep + "Папка");
}
#endif

}  // namespace
}  // namespace varmelik
