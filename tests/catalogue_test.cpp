/*
 * Builds small databases as real folders on disk, a root with section folders and entries inside
 * them, and checks what a Catalogue makes of them. A listing returns its rows as blocks of names,
 * each from one section, while the catalogue keeps the matching paths in a table of slots; a row
 * counted through the blocks is also the slot number, and it is what ReadEntry takes. The table
 * outlives a listing: slots past the new row count keep older paths, so a row number belongs to
 * the latest listing. Derived fixtures add search cases, foreign encodings or reading to the basic
 * one, and the thread tests compare with one thread's result.
 */
#include "catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database_builder.h"
#include "directory.h"
#include "english_titles.h"
#include "listing_rows.h"
#include "temp_folder.h"

#include "case_name.h"
#include "work_pool.h"

namespace varmelik {
namespace {

using test_support::MakeFolder;
using test_support::TempFolder;
using test_support::WriteBytes;

// A string rather than a char, so that "Alpha" + kSep joins text; a literal plus a char would be
// pointer arithmetic.
const std::string kSep(1, kPathSeparator);

using test_support::ListingRows;

// What the window asks for: the chosen section (none for every section), the search text and how
// it is matched.
ListingQuery Query(std::optional<std::string> section, std::string search = {},
                   NameMatch match = NameMatch::ExactCase) {
    // The values go into ListingQuery by position, so this order has to follow that type's own.
    return {std::move(section), std::move(search), match};
}

// Two listings of one database that must be the same, every field.
void ExpectSameListing(const Listing& actual, const Listing& expected, const std::string& what) {
    // Only the presence of a failure is compared, not its kind or path.
    EXPECT_EQ(actual.failure.has_value(), expected.failure.has_value()) << what;
    EXPECT_EQ(actual.sections, expected.sections) << what;
    EXPECT_EQ(actual.gameSections, expected.gameSections) << what;
    // Names are compared as flat rows, not as block pointers, because each catalogue may hold its
    // own blocks.
    EXPECT_EQ(ListingRows(actual), ListingRows(expected)) << what;
    EXPECT_EQ(actual.foldedMatchCount, expected.foldedMatchCount) << what;
}

// GoogleTest builds a new fixture for each test, so no folder or path table is carried from one
// test to the next.
class CatalogueTest : public ::testing::Test {
protected:
    // Members are initialised in this order and each needs the one before: the root path is formed
    // from temp, and the catalogue is given that path. The folder itself is made only later, in
    // SetUp, so the catalogue is constructed while its root does not exist yet.
    TempFolder temp;
    std::string root = temp / "files";
    Catalogue catalogue{root};

    void SetUp() override { MakeFolder(root); }

    void Section(const std::string& name) { MakeFolder(root + "/" + name); }
    // The section is pasted into the path as it is, so "PCs/Sub folder" reaches a folder nested in
    // a section. The default text serves tests that look only at names.
    void Entry(const std::string& section, const std::string& name, std::string_view text = "x") {
        WriteBytes(root + "/" + section + "/" + name, text);
    }
    // A listing that must succeed.
    static Listing List(Catalogue& c, const ListingQuery& query = {}) {
        Listing listing = c.List(query);
        // The failure is dereferenced only when the check fails, for then it is there; a passing
        // check does not evaluate the streamed message. EXPECT is used because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_FALSE(listing.failure) << listing.failure->path;
        return listing;
    }
    // Lists with the fixture's own catalogue; the static form above is for tests that make several
    // catalogues.
    Listing List(const ListingQuery& query = {}) { return List(catalogue, query); }
    // The row named `name` in `listing`.
    static int RowOf(const Listing& listing, const std::string& name) {
        // The index is counted through the blocks from first to last, which is the row number
        // ReadEntry expects. Of two equal names in different sections the first is found. A name
        // that is not there fails the check and gives the row just past the last one.
        const std::vector<std::string> rows = ListingRows(listing);
        const auto it = std::find(rows.begin(), rows.end(), name);
        EXPECT_NE(it, rows.end()) << name;
        return static_cast<int>(it - rows.begin());
    }
    // Every listed row has its own entry's path in the same slot: the section of its block, the
    // separator and its name. A block is one section's games, and no block is empty.
    static void ExpectRowsMatchPaths(const Listing& listing, const Catalogue& c) {
        ASSERT_EQ(listing.games.size(), listing.gameSections.size());
        // Runs on through the blocks without starting again. With blocks of one and two names, the
        // first covers row 0 and the second rows 1 and 2, the same numbers as their slots.
        size_t row = 0;
        for (size_t b = 0; b < listing.games.size(); ++b) {
            const SharedGameNames& block = listing.games[b];
            ASSERT_TRUE(block);
            EXPECT_GT(block->Size(), 0u) << "block " << b;
            for (size_t i = 0; i < block->Size(); ++i, ++row) {
                // Checked before the slot is read. The table may be larger than the listing, so
                // its size can bound a row but cannot be compared with the number of rows.
                ASSERT_LT(row, c.EntryPaths().Size());
                EXPECT_EQ(c.EntryPaths()[row],
                          listing.gameSections[b] + kSep + std::string(block->Name(i)))
                    << "row " << row;
            }
        }
        // The loop proves that each row has its path; this proves that the catalogue counts no row
        // beyond those in the blocks.
        EXPECT_EQ(static_cast<int>(row), c.EntryCount());
    }
};

// Sections and entries are made out of order, so the order found has to come from the listing.
// Rows are sorted within a section and sections follow one another: "game.txt" of Alpha precedes
// "Abc.txt" of beta, which one sort over all names would put first.
TEST_F(CatalogueTest, EmptySearchListsEveryEntryOfEverySectionInOrder) {
    Section("beta");
    Section("Alpha");
    Entry("beta", "zed.txt");
    Entry("beta", "Abc.txt");
    Entry("Alpha", "game.txt");
    const Listing listing = List();

    EXPECT_EQ(listing.sections, (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(listing.gameSections, (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(ListingRows(listing), (std::vector<std::string>{"game.txt", "Abc.txt", "zed.txt"}));
    EXPECT_EQ(listing.foldedMatchCount, 0);
    EXPECT_EQ(catalogue.EntryCount(), 3);
    EXPECT_EQ(catalogue.EntryPaths()[0], "Alpha" + kSep + "game.txt");
    EXPECT_EQ(catalogue.EntryPaths()[2], "beta" + kSep + "zed.txt");
    // The table already has its full starting size with three slots in use. It grows only when a
    // listing needs more than 10,000, so its size says nothing about the number of rows;
    // EntryCount does.
    EXPECT_EQ(catalogue.EntryPaths().Size(), 10000u);
    ExpectRowsMatchPaths(listing, catalogue);
}

TEST_F(CatalogueTest, ShortNamesPlainRootFilesAndNestedItemsAreLeftOut) {
    Section("PC");   // two bytes: not a section
    Section("PCs");  // three: a section
    Entry("PC", "hidden.txt");
    // The limit of three applies to entries as well as sections: "ab" is left out and "abc" is
    // listed.
    Entry("PCs", "ab");
    Entry("PCs", "abc");
    // A folder inside a section is listed as an entry under its own name, but is not entered, so
    // "deep.txt" does not appear.
    MakeFolder(root + "/PCs/Sub folder");
    Entry("PCs/Sub folder", "deep.txt");
    WriteBytes(root + "/readme.txt", "not a section");
    const Listing listing = List();

    EXPECT_EQ(listing.sections, std::vector<std::string>{"PCs"});
    // "abc" comes before "Sub folder" because the order ignores case; by plain bytes the capital S
    // would come first.
    EXPECT_EQ(ListingRows(listing), (std::vector<std::string>{"abc", "Sub folder"}));
    ExpectRowsMatchPaths(listing, catalogue);
}

// Every listing reads the root afresh and returns all its sections, whatever was listed before:
// a root that had none has them once they appear.
TEST_F(CatalogueTest, RootWithoutSectionsListsTheSectionsThatAppearLater) {
    WriteBytes(root + "/only a file.txt", "x");
    const Listing empty = List();
    EXPECT_TRUE(empty.sections.empty());
    EXPECT_TRUE(empty.games.empty());
    EXPECT_TRUE(empty.gameSections.empty());
    EXPECT_EQ(catalogue.EntryCount(), 0);

    // Added under the same catalogue object, so the second listing has to find it without a new
    // Catalogue being made.
    Section("Late section");
    Entry("Late section", "game.txt");
    const Listing later = List();
    EXPECT_EQ(later.sections, std::vector<std::string>{"Late section"});
    EXPECT_EQ(ListingRows(later), std::vector<std::string>{"game.txt"});
    ExpectRowsMatchPaths(later, catalogue);
}

TEST_F(CatalogueTest, SectionsAddedLaterAreListedWhileNoneIsChosen) {
    Section("First");
    Entry("First", "one.txt");
    // This listing gives the catalogue an earlier result, which the second one must not reuse.
    EXPECT_EQ(List().sections, std::vector<std::string>{"First"});
    Section("Second");
    Entry("Second", "two.txt");
    const Listing listing = List();

    EXPECT_EQ(listing.sections, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(ListingRows(listing), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(listing.gameSections, (std::vector<std::string>{"First", "Second"}));
    ExpectRowsMatchPaths(listing, catalogue);
}

// A chosen section is matched by containment, not equality. "Alpha" is contained in "Alpha" and
// "Alpha Two" and selects both, while "Alpha Two" is contained only in itself.
TEST_F(CatalogueTest, SectionChoiceSelectsEverySectionThatContainsTheChosenName) {
    Section("Alpha");
    Section("Alpha Two");
    Section("Beta");
    Entry("Alpha", "a1.txt");
    Entry("Alpha Two", "a2.txt");
    Entry("Beta", "b1.txt");
    const std::vector<std::string> every = {"Alpha", "Alpha Two", "Beta"};
    EXPECT_EQ(List().sections, every);

    const Listing alpha = List(Query("Alpha"));
    EXPECT_EQ(alpha.sections, every) << "every section, whatever the query";
    EXPECT_EQ(ListingRows(alpha), (std::vector<std::string>{"a1.txt", "a2.txt"}));
    EXPECT_EQ(alpha.gameSections, (std::vector<std::string>{"Alpha", "Alpha Two"}));
    ExpectRowsMatchPaths(alpha, catalogue);

    const Listing alphaTwo = List(Query("Alpha Two"));
    EXPECT_EQ(alphaTwo.sections, every);
    EXPECT_EQ(ListingRows(alphaTwo), std::vector<std::string>{"a2.txt"});
    EXPECT_EQ(alphaTwo.gameSections, std::vector<std::string>{"Alpha Two"});
    // Traces the table through three listings. The first fills slots 0 to 2 with a1, a2 and b1.
    // "Alpha" rewrites slots 0 and 1 with the same paths. "Alpha Two" rewrites slot 0 alone, so a2
    // now stands in both slot 0 and slot 1, and b1 is still in slot 2.
    EXPECT_EQ(catalogue.EntryCount(), 1);
    EXPECT_EQ(catalogue.EntryPaths()[0], "Alpha Two" + kSep + "a2.txt");
    EXPECT_EQ(catalogue.EntryPaths()[1], "Alpha Two" + kSep + "a2.txt")
        << "slots above EntryCount keep what an earlier rebuild wrote";
    EXPECT_EQ(catalogue.EntryPaths()[2], "Beta" + kSep + "b1.txt");
}

struct SearchCase {
    std::string name;
    std::string query;
    // In any order, since the test sorts both sides. Names that a Windows file system cannot hold
    // are written here too and taken out by the test.
    std::vector<std::string> expected;
};

// Joins the folder fixture with a parameter, so each SearchCase runs on its own newly written set
// of files.
class SearchTest : public CatalogueTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, MatchesNamesAsCaseSensitiveBytes) {
    Section("Games");
    // The names vary in case, in blanks, in where "txt" stands, in wildcard characters and in
    // script, so that each query in the table below separates some of them from the rest.
    for (const char* name : {"xabcx.txt", "ABC.txt", "Notes.doc", "has txt inside", "two words",
#ifndef _WIN32
                             "a*b?.txt",
#endif
                             "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt"}) {
        Entry("Games", name);
    }
    const Listing listing = List(Query(std::nullopt, GetParam().query));
    // Both sides are sorted by bytes, which leaves the listing order to the tests made for it. The
    // slots are still checked against the listing itself, in its own order.
    std::vector<std::string> rows = ListingRows(listing);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = GetParam().expected;
#ifdef _WIN32
    std::erase(expected, "a*b?.txt");  // "*" and "?" cannot be in a Windows name
#endif
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    ExpectRowsMatchPaths(listing, catalogue);
}

// A search is a plain substring test on the name alone. "abc" finds "xabcx.txt" and not "ABC.txt";
// "*b?" finds only the name holding those three characters. "../Games" finds nothing although the
// entries lie in Games, because the path takes no part in the match. The text of 1000 letters
// covers a search longer than the names it is compared with.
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
    test_support::CaseName());

TEST_F(CatalogueTest, EveryRebuildCountsTheMatchesIgnoringCaseAndListsThemOnRequest) {
    Section("Games");
    Section("Other");
    for (const char* name : {"Mario.txt", "mario kart.txt", "SUPER MARIO.txt", "Sonic.txt"}) {
        Entry("Games", name);
    }
    Entry("Other", "MARIO 2.txt");
    EXPECT_EQ(List().foldedMatchCount, 0) << "no search text, nothing counted";

    // An exact search also counts what ignoring case would find: one row is listed, but three
    // names in Games match, and that count is what lets the window offer the other case. "MARIO
    // 2.txt" lies in Other and is not counted.
    const Listing exact = List(Query("Games", "mario"));
    EXPECT_EQ(ListingRows(exact), std::vector<std::string>{"mario kart.txt"});
    EXPECT_EQ(exact.foldedMatchCount, 3) << "the chosen section's matches only";

    const Listing folded = List(Query("Games", "mario", NameMatch::IgnoreCase));
    // "mario kart.txt" precedes "Mario.txt" because with case ignored they first differ after
    // "mario", where a blank sorts before a full stop.
    EXPECT_EQ(ListingRows(folded),
              (std::vector<std::string>{"mario kart.txt", "Mario.txt", "SUPER MARIO.txt"}));
    EXPECT_EQ(folded.foldedMatchCount, 3);
    ExpectRowsMatchPaths(folded, catalogue);

    // Repeats the exact search after a listing that ignored case, to show that the way of matching
    // belongs to the query and is not kept by the catalogue.
    const Listing again = List(Query("Games", "mario"));
    EXPECT_EQ(ListingRows(again), std::vector<std::string>{"mario kart.txt"}) << "exact case again";
    ExpectRowsMatchPaths(again, catalogue);

    // Nothing matches even with case ignored, so there are no blocks at all, rather than empty
    // ones, and the row count drops to zero.
    const Listing none = List(Query(std::nullopt, "Zelda", NameMatch::IgnoreCase));
    EXPECT_TRUE(none.games.empty());
    EXPECT_TRUE(none.gameSections.empty());
    EXPECT_EQ(none.foldedMatchCount, 0);
    EXPECT_EQ(catalogue.EntryCount(), 0);
}

// The other-case offer reads letters as the search in every text does: case in every script, and
// ё as е.
TEST_F(CatalogueTest, TheOtherCaseOfferFoldsEveryLetterAndReadsYoAsYe) {
    Section("Games");
    for (const char* name :
         {"Ґрати.txt", "ґрати 2.txt", "Ёжик.txt", "ежик 2.txt", "ΣΟΦΊΑ.txt", "Other.txt"}) {
        Entry("Games", name);
    }
    // One typed text and the rows it gives in each way of matching. The size of `folded` is also
    // the count the exact listing has to report in advance.
    struct Offer {
        std::string typed;
        std::vector<std::string> exact;
        std::vector<std::string> folded;
    };
    // Covers a text with an exact match and one more in the other case, and texts with none.
    // "ЁЖИК" matches no name exactly, yet ignoring case it finds "ежик 2.txt" as well as
    // "Ёжик.txt", since ё and е are read as one letter.
    for (const Offer& offer :
         {Offer{"ґрати", {"ґрати 2.txt"}, {"ґрати 2.txt", "Ґрати.txt"}},
          Offer{"ежик", {"ежик 2.txt"}, {"ежик 2.txt", "Ёжик.txt"}},
          Offer{"ЁЖИК", {}, {"ежик 2.txt", "Ёжик.txt"}}, Offer{"σοφία", {}, {"ΣΟΦΊΑ.txt"}}}) {
        const Listing exact = List(Query("Games", offer.typed));
        EXPECT_EQ(ListingRows(exact), offer.exact) << offer.typed;
        EXPECT_EQ(exact.foldedMatchCount, static_cast<int>(offer.folded.size())) << offer.typed;
        const Listing folded = List(Query("Games", offer.typed, NameMatch::IgnoreCase));
        EXPECT_EQ(ListingRows(folded), offer.folded) << offer.typed;
        ExpectRowsMatchPaths(folded, catalogue);
    }
}

TEST_F(CatalogueTest, SimilarNamesAreCountedThenListedByTheSpellingOffered) {
    Section("Games");
    Section("Other");
    Entry("Games", "Spider-Man 2.txt");
    Entry("Games", "Marlon.txt");
    Entry("Other", "Mari-on.txt");
    Entry("Other", "Тетрис.txt");
    // No name contains "zz", so this listing has no rows. It leaves a known table and a count of
    // zero to compare with after each FindSimilar, and supplies the complete list of sections for
    // the checks further down.
    const Listing before = List(Query(std::nullopt, "zz"));
    const PathTable paths = catalogue.EntryPaths();

    // `shown` is the form a user reads and `count` the number promised. `listed` is what List must
    // return when given the offer's spelling with NameMatch::Similar.
    struct Offered {
        std::string shown;
        int count;
        std::vector<std::string> listed;
    };
    struct Row {
        std::string what;
        std::optional<std::string> section;
        std::string typed;
        std::vector<Offered> offers;
    };
    // "SPIDERMAN" reaches "Spider-Man 2.txt" once case and the hyphen are dropped. "marion" has
    // two forms: itself, from "Mari-on", and "marlon", one letter away. Choosing Games drops the
    // first, because "Mari-on.txt" lies in Other. "--" has nothing left once punctuation is
    // dropped, so it gets no offers.
    const std::vector<Row> rows = {
        {"punctuation ignored",
         std::nullopt,
         "SPIDERMAN",
         {{"SPIDERMAN", 1, {"Spider-Man 2.txt"}}}},
        {"the forms of every section counted together: the text and a typo",
         std::nullopt,
         "marion",
         {{"marion", 1, {"Mari-on.txt"}}, {"marlon", 1, {"Marlon.txt"}}}},
        {"the chosen section only: the typo", "Games", "marion", {{"marlon", 1, {"Marlon.txt"}}}},
        {"the other script", std::nullopt, "tetris", {{"тетрис", 1, {"Тетрис.txt"}}}},
        {"nothing alike", std::nullopt, "quake", {}},
        {"nothing to fold", std::nullopt, "--", {}},
    };
    std::vector<std::vector<SimilarNames>> offered;
    // The first pass only asks for offers, with no listing in between, so a change to the table or
    // the row count could come only from FindSimilar. The listings are kept for the second pass,
    // because they do change both.
    for (const Row& row : rows) {
        offered.push_back(catalogue.FindSimilar(Query(row.section, row.typed)));
        EXPECT_EQ(catalogue.EntryPaths(), paths) << row.what << ": counting lists nothing";
        EXPECT_EQ(catalogue.EntryCount(), static_cast<int>(ListingRows(before).size()));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const std::vector<SimilarNames>& found = offered[r];
        // Stops the test when the numbers differ, as the loop below reads both lists with one
        // index.
        ASSERT_EQ(found.size(), row.offers.size()) << row.what;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].shown, row.offers[i].shown) << row.what;
            EXPECT_EQ(found[i].count, row.offers[i].count) << row.what;
            // The offer's spelling, not its shown form, goes back as the search text, with the
            // same section the offer was counted in. The rows must then be those the count
            // promised.
            const Listing similar = List(Query(row.section, found[i].spelling, NameMatch::Similar));
            EXPECT_EQ(ListingRows(similar), row.offers[i].listed) << row.what;
            // The sections returned are those of the whole root, even where the row chose only
            // Games.
            EXPECT_EQ(similar.sections, before.sections) << row.what;
            ExpectRowsMatchPaths(similar, catalogue);
        }
    }
}

TEST_F(CatalogueTest, SimilarNamesAreListedInTheUsualOrder) {
    Section("Games");
    for (const char* name : {"Zelda 2.txt", "zelda.txt", "ZELDA (1986).txt", "Doom.txt"}) {
        Entry("Games", name);
    }
    // The typed text has a hyphen and mixed case, so it matches only after folding. Its rows are
    // compared with a search ignoring case for "zelda", which finds the same three names and sets
    // the usual order.
    const Listing similar = List(Query(std::nullopt, "ZEL-da", NameMatch::Similar));
    EXPECT_EQ(ListingRows(similar),
              ListingRows(List(Query(std::nullopt, "zelda", NameMatch::IgnoreCase))));
    // Guards against both listings being empty, which would satisfy the comparison above.
    EXPECT_EQ(ListingRows(similar).size(), 3u);
}

// What the empty list offers on a collection of English names as public ones are
// (english_titles.h): the case offer's count, then each similar form as shown, with its count.
class EnglishTitlesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Made once for the suite, not once for each test, so tests using it must leave the files
        // unchanged. A pointer is used because the folder has to begin and end with the suite's
        // set-up and tear-down, outside any single fixture object.
        temp_ = new TempFolder();
        test_support::WriteEnglishTitles(*temp_ / "files", {.fillers = 2000});
    }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }
    static TempFolder* temp_;
};
TempFolder* EnglishTitlesTest::temp_ = nullptr;

TEST_F(EnglishTitlesTest, EveryFormThatFindsGamesIsOfferedTheLargestFirst) {
    Catalogue catalogue(*temp_ / "files");
    // `otherCase` is the count of matches ignoring case that the exact listing reports. `offers`
    // holds only the forms that find more than that, in the order they are returned.
    struct Row {
        std::string typed;
        int otherCase;
        std::vector<std::pair<std::string, int>> offers;
    };
    // These counts are facts about the generated titles, so a change to that collection or to the
    // number of fillers changes them. "Дум" shows two readings of one text: the same keys on a
    // Latin layout type "Lev", with 41 games, and by sound it is "Doom", with 38; the larger comes
    // first.
    const std::vector<Row> rows = {
        // One or two letters: nothing in the other layout or alphabet, which holds them in
        // nearly every name.
        {"ы", 0, {}},
        {"я", 0, {}},
        {"да", 0, {}},
        {"Ну", 0, {}},
        // No spelling the offer does not show: not "iiiii" from "Double Dragon II & III".
        {"ыыыыы", 0, {}},
        // Every form counted, the largest first.
        {"Zeldaa", 0, {{"Zelda", 129}, {"Zeldaa", 1}}},
        {"spiderman", 2, {{"spiderman", 113}}},
        {"mortal combat", 1, {{"mortal kombat", 98}}},
        {"Дум", 0, {{"Lev", 41}, {"Doom", 38}}},
        // Russian spellings of English titles, and the other way round with a typo.
        {"Соник", 0, {{"Sonic", 60}}},
        {"Контра", 0, {{"Contra", 25}}},
        {"Спайдермен", 0, {{"Spiderman", 113}}},
        {"Vedmak", 0, {{"Ведьмак", 3}}},
        // The words as typed, not folded.
        {"Final Fantasy 7 Ever Crisis", 0, {{"Final Fantasy 7 Ever Crisis", 2}}},
        {"ежик в тумане часть", 0, {{"ежик в тумане часть", 2}}},
    };
    for (const Row& row : rows) {
#ifdef _WIN32
        // Some of the Russian names are kept in Windows-1251 bytes, which a Windows file name
        // (UTF-16) cannot hold: those counts are the Linux file system's.
        if (row.typed == "Vedmak" || row.typed == "ежик в тумане часть") {
            continue;
        }
#endif
        const ListingQuery query = Query(std::nullopt, row.typed);
        const Listing exact = catalogue.List(query);
        // Holds for each text in the table: the offers are for a list that came out empty.
        EXPECT_TRUE(exact.games.empty()) << row.typed;
        EXPECT_EQ(exact.foldedMatchCount, row.otherCase) << row.typed;
        std::vector<std::pair<std::string, int>> offers;
        // For "spiderman" the other case finds 2 and the similar form 113, so the form is kept.
        // With `otherCase` at 0, even a form that finds one game, such as "Zeldaa", is kept.
        for (const SimilarNames& offer : catalogue.FindSimilar(query)) {
            // The window offers a form beside the other case only when it finds more.
            if (offer.count > row.otherCase) {
                offers.emplace_back(offer.shown, offer.count);
            }
            // Done for each form returned, including one that the condition above left out of
            // `offers`: the promised count has to equal the number of rows its spelling lists.
            const Listing similar =
                catalogue.List(Query(std::nullopt, offer.spelling, NameMatch::Similar));
            EXPECT_EQ(ListingRows(similar).size(), static_cast<size_t>(offer.count))
                << row.typed << ": " << offer.shown;
        }
        EXPECT_EQ(offers, row.offers) << row.typed;
    }
}

#ifndef _WIN32
// Names as Windows keeps them, copied to this file system with their bytes: UTF-8, Windows-1251
// and DOS 866 side by side, in the order they are listed. (On Windows every name is in the ANSI
// code page, so none of this arises.)
struct ForeignName {
    std::string name;  // also the entry's text
    // The bytes the file is created with. Several names look alike when decoded, so only these
    // bytes tell the files apart.
    std::string bytes;
    std::u16string shown;
    // False for names of two characters. Entries that are listed have to come first in the table
    // and in listing order, because the reading test takes the row number as an index into it.
    bool listed;
};

// Length is counted in decoded characters, not in bytes. "Ян" takes four bytes in UTF-8 and two in
// either code page, and is left out in each form; "Яна" is three characters and is listed both as
// six bytes and as three.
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
        // Has to come first: it creates the root that the sections and entries are written under.
        CatalogueTest::SetUp();
        Section("Games");
        for (const ForeignName& name : ForeignNames()) {
            // Each file contains its own label, so reading a row reveals which file was opened.
            // The two entries shown as "Яна" could not be told apart by name.
            Entry("Games", name.bytes, name.name);
        }
        Section("ПК");  // two characters in four bytes: no section
        Entry("ПК", "hidden.txt");
        Section("\x88\xA3\xE0\xEB");  // "Игры" in DOS 866
        Entry("\x88\xA3\xE0\xEB", "game.txt");
    }
    // Decodes names for comparison. The rows themselves keep the raw bytes, since those are what
    // opens the file.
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
    const Listing listing = List();
    EXPECT_EQ(Shown(listing.sections), (std::vector<std::u16string>{u"Games", u"Игры"}));
    EXPECT_EQ(Shown(listing.gameSections), (std::vector<std::u16string>{u"Games", u"Игры"}));
    std::vector<std::u16string> expected;
    for (const ForeignName& name : ForeignNames()) {
        if (name.listed) {
            expected.emplace_back(name.shown);
        }
    }
    // The one entry of the DOS 866 section. That section sorts after Games, so this is the last
    // row.
    expected.emplace_back(u"game.txt");
    const std::vector<std::string> rows = ListingRows(listing);
    EXPECT_EQ(Shown(rows), expected);
    ExpectRowsMatchPaths(listing, catalogue);

    // Stops one row short: the last row is "game.txt" from the other section, which has no place
    // in ForeignNames. For the others, row N is the Nth name in the table.
    for (size_t row = 0; row + 1 < rows.size(); ++row) {
        const EntryRead read = catalogue.ReadEntry(static_cast<int>(row));
        EXPECT_FALSE(read.failure) << "row " << row;
        // The text written has no line end and the one read has: "Cp1251" comes back as "Cp1251"
        // followed by a newline.
        EXPECT_EQ(read.text, ForeignNames()[row].name + "\n") << "row " << row;
    }

    // A section is chosen by the bytes the listing returned for it, not by its decoded name.
    const Listing chosen = List(Query("\x88\xA3\xE0\xEB"));
    EXPECT_EQ(ListingRows(chosen), std::vector<std::string>{"game.txt"});
    EXPECT_EQ(chosen.gameSections, std::vector<std::string>{"\x88\xA3\xE0\xEB"});
}

struct ForeignSearchCase {
    std::string name;
    std::string typed;  // as the window gives it: UTF-8
    // Decoded names in listing order. Their raw bytes may be in any of the three encodings.
    std::vector<std::u16string> exact;
    std::vector<std::u16string> ignoringCase;
};

// Takes its files from ForeignNamesTest and the typed text from the parameter, so each search runs
// on the same mixture of encodings.
class ForeignSearchTest : public ForeignNamesTest,
                          public ::testing::WithParamInterface<ForeignSearchCase> {};

TEST_P(ForeignSearchTest, TypedTextIsFoundInEachNamesOwnEncoding) {
    // Comparing the typed UTF-8 bytes with the stored names would find only the UTF-8 ones. The
    // Windows-1251 and DOS 866 names expected here can be found only if text and name are brought
    // to a common encoding first.
    const Listing exact = List(Query("Games", GetParam().typed));
    EXPECT_EQ(Shown(ListingRows(exact)), GetParam().exact);
    // The exact listing has to give the same count, before any listing that ignores case has been
    // made.
    EXPECT_EQ(exact.foldedMatchCount, static_cast<int>(GetParam().ignoringCase.size()));
    ExpectRowsMatchPaths(exact, catalogue);

    const Listing folded = List(Query("Games", GetParam().typed, NameMatch::IgnoreCase));
    EXPECT_EQ(Shown(ListingRows(folded)), GetParam().ignoringCase);
    EXPECT_EQ(folded.foldedMatchCount, static_cast<int>(GetParam().ignoringCase.size()));
    ExpectRowsMatchPaths(folded, catalogue);
}

// The six names with "Игра" in some case, in listing order. The entries shown as "Яна" are not
// among them.
const std::vector<std::u16string> kEveryGame = {u"Игра 2.txt", u"Игра 3.txt", u"ИГРА 4.txt",
                                                u"игра 5.txt", u"Игра ☆.txt", u"Игра.txt"};

// "ИГРА" finds one name exactly and six ignoring case, across three encodings. "☆" exists in
// neither 8-bit code page and still finds its UTF-8 name. "Ян" finds the two names "Яна", but not
// the two-letter names that equal it. "Igra" finds nothing, because reading one script as another
// belongs to FindSimilar and not to these two ways of matching.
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
    test_support::CaseName());
#endif

// Built with the thread sanitizer (the tsan preset), it lists 100,002 entries on four threads.
TEST_F(CatalogueTest, ListingOnSeveralThreadsGivesTheOneThreadResult) {
    test_support::TempFolder big;
    const std::string bigRoot = big / "files";
#if defined(__SANITIZE_THREAD__)
    constexpr int kPerSection = 4762;  // 100,002 entries, where a race would be reported
#else
    constexpr int kPerSection = 1000;  // enough for more threads to be started
#endif
    test_support::WriteSyntheticDatabase(bigRoot, {.sections = 21,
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
        // New catalogues for each search, so both tables hold the result of exactly one listing
        // and can be compared slot by slot, including the slots past the last row.
        Catalogue one(bigRoot);
        Catalogue many(bigRoot);
        one.SetListingThreads(1);
        many.SetListingThreads(4);
        const ListingQuery query = Query(std::nullopt, search.text, search.match);
        const Listing oneListing = List(one, query);
        const Listing manyListing = List(many, query);

        constexpr int kTotal = 21 * kPerSection;
        // Rounds up, because the first entry counts as a needle: 21,000 entries give 210, and
        // 100,002 give 1001.
        constexpr int kNeedles = (kTotal + 99) / 100;
        // The generated names spell the word with a capital, so the exact search for "needle"
        // lists no rows while ignoring case lists each of them.
        const int rows = search.text.empty()                     ? kTotal
                         : search.match == NameMatch::IgnoreCase ? kNeedles
                                                                 : 0;
        // Compared with a number worked out beforehand, since two listings that were both wrong in
        // the same way would still equal each other.
        EXPECT_EQ(static_cast<int>(ListingRows(manyListing).size()), rows) << search.text;
        ExpectSameListing(manyListing, oneListing, search.text);
        EXPECT_EQ(many.EntryPaths(), one.EntryPaths()) << search.text;
        EXPECT_EQ(many.EntryCount(), one.EntryCount()) << search.text;
        // Counted for both ways of matching, and zero only where there is no search text.
        EXPECT_EQ(manyListing.foldedMatchCount, search.text.empty() ? 0 : kNeedles) << search.text;
        ExpectRowsMatchPaths(manyListing, many);
    }
}

TEST_F(CatalogueTest, ListingThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    test_support::TempFolder big;
    const std::string bigRoot = big / "files";
    test_support::WriteSyntheticDatabase(bigRoot, {.sections = 6, .entriesPerSection = 1000});
    Catalogue one(bigRoot);
    one.SetListingThreads(1);
    // The reference, listed on one thread before any thread start is made to fail.
    const Listing oneListing = List(one);
    for (const unsigned failing : {1u, 3u}) {
        Catalogue many(bigRoot);
        many.SetListingThreads(4);
        // The setting is not part of the catalogue, so it is put back to zero straight after the
        // listing; otherwise it could reach later listings.
        FailThreadStartsForTesting(failing);
        const Listing manyListing = List(many);
        FailThreadStartsForTesting(0);
        ExpectSameListing(manyListing, oneListing, std::to_string(failing) + " failing");
        EXPECT_EQ(many.EntryPaths(), one.EntryPaths()) << failing << " failing";
    }
}

// A large section's names are matched and sorted in blocks on several threads, and the blocks
// merged: the rows, their order, the counts and the similar names offered are one thread's,
// whatever the number of threads, also when some cannot start, and when a few large sections are
// listed one after another. Among thousands of names sharing a prefix are names in both Cyrillic
// encodings, with ё and е, differing only in case, so every block holds names that sort close.
TEST_F(CatalogueTest, LargeSectionsOnSeveralThreadsGiveTheOneThreadResult) {
    constexpr int kPerSection = 2500;
#ifdef _WIN32
    // Each of the 300 passes below writes seven names. Where "abc 5.txt" and "ABC 5.txt" are one
    // file, six remain: 6 × 300 = 1800 here, and 7 × 300 = 2100 elsewhere.
    constexpr int kOthers = 1800;  // names that differ only in case are one file there
#else
    constexpr int kOthers = 2100;
#endif
    // With one section the only work to share out is within it; with two, large sections also
    // follow one another.
    for (const int sections : {1, 2}) {
        test_support::TempFolder big;
        const std::string bigRoot = big / "files";
        test_support::WriteSyntheticDatabase(bigRoot, {.sections = sections,
                                                       .entriesPerSection = kPerSection,
                                                       .needleEvery = 7,
                                                       .sharedPrefixNames = true});
        for (int i = 0; i < 300; ++i) {
            // Appended, not " " + std::to_string(i): MinGW's GCC 12 warns falsely (-Wrestrict).
            std::string n(" ");
            n += std::to_string(i);
            for (const std::string& name :
                 {"Ёжик" + n, "ежик" + n, "\xA8\xE6\xE8\xEA" + n, "ЕЖИК needle" + n, "abc" + n,
                  "ABC" + n, "\xC8\xE3\xF0\xE0 needle" + n}) {
                // The extra names go into the first section only, among its generated ones. Two of
                // the seven contain "needle", which adds 600 matches to the totals checked at the
                // end.
                WriteBytes(bigRoot + "/Section 000/" + name + ".txt", "x");
            }
        }
        struct Search {
            std::string text;
            NameMatch match;
            bool similar;  // the similar names offered are compared too
        };
        // "Needle" finds the generated names and "needle" the ones added above; ignoring case
        // finds both. "ёжик" has to meet names spelt with ё and with е in two encodings. "neddle"
        // is a misspelling that only the similar match can find.
        const std::vector<Search> searches = {
            {"", NameMatch::ExactCase, false},       {"Needle", NameMatch::ExactCase, false},
            {"needle", NameMatch::ExactCase, false}, {"needle", NameMatch::IgnoreCase, false},
            {"ёжик", NameMatch::IgnoreCase, false},  {"neddle", NameMatch::Similar, true},
            {"игра", NameMatch::IgnoreCase, false}};
        struct Threads {
            unsigned listing;
            unsigned failing;  // starts that fail
        };
        for (const Search& search : searches) {
            // Each catalogue lists once: a listing keeps the slots past its rows as they were.
            Catalogue one(bigRoot);
            one.SetListingThreads(1);
            const ListingQuery query = Query(std::nullopt, search.text, search.match);
            const Listing oneListing = List(one, query);
            // Where similar names are not compared, both sides are empty lists and the checks
            // below pass without a special case.
            const std::vector<SimilarNames> oneSimilar =
                search.similar ? one.FindSimilar(query) : std::vector<SimilarNames>();
            // Different thread counts divide the same names into blocks in different ways, so a
            // fault in merging would show as a different order. The last case has two thread
            // starts fail.
            for (const Threads threads :
                 {Threads{2, 0}, Threads{4, 0}, Threads{7, 0}, Threads{4, 2}}) {
                const std::string what = std::to_string(sections) + " sections, \"" + search.text +
                                         "\", " + std::to_string(threads.listing) + " threads, " +
                                         std::to_string(threads.failing) + " failing";
                Catalogue many(bigRoot);
                many.SetListingThreads(threads.listing);
                // Stays in force for FindSimilar as well as for the listing, and is put back to
                // zero before anything is compared.
                FailThreadStartsForTesting(threads.failing);
                const Listing manyListing = List(many, query);
                const std::vector<SimilarNames> manySimilar =
                    search.similar ? many.FindSimilar(query) : std::vector<SimilarNames>();
                FailThreadStartsForTesting(0);
                ExpectSameListing(manyListing, oneListing, what);
                EXPECT_EQ(many.EntryPaths(), one.EntryPaths()) << what;
                ExpectRowsMatchPaths(manyListing, many);
                // Stops here if the numbers differ, as the loop reads both lists with one index.
                ASSERT_EQ(manySimilar.size(), oneSimilar.size()) << what;
                for (size_t i = 0; i < oneSimilar.size(); ++i) {
                    EXPECT_EQ(manySimilar[i].spelling, oneSimilar[i].spelling) << what;
                    EXPECT_EQ(manySimilar[i].count, oneSimilar[i].count) << what;
                }
            }
        }
        // What the searches found, so that each compared something.
        Catalogue one(bigRoot);
        // 2500 + 2100 = 4600 rows for one section and 7100 for two, or 300 fewer for each where
        // names ignore case.
        EXPECT_EQ(ListingRows(List(one)).size(), size_t{kPerSection} * sections + kOthers);
        // Every seventh generated name is a needle, rounded up: 2500 give 358 and 5000 give 715.
        // The 600 are the names added by hand, so the count is 958 or 1315.
        EXPECT_EQ(List(one, Query(std::nullopt, "needle", NameMatch::IgnoreCase)).foldedMatchCount,
                  (kPerSection * sections + 6) / 7 + 600);
        EXPECT_FALSE(one.FindSimilar(Query(std::nullopt, "neddle")).empty());
    }
}

TEST_F(CatalogueTest, MoreEntriesThanSlotsGrowTheTableAndANarrowerRebuildNeverShrinksIt) {
    test_support::TempFolder big;
    const std::string bigRoot = big / "files";
    test_support::WriteSyntheticDatabase(
        bigRoot, {.sections = 3, .entriesPerSection = 4000, .needleEvery = 1000});
    Catalogue large(bigRoot);
    const Listing every = List(large);
    // 12,000 rows do not fit the 10,000 slots a catalogue starts with, so the table has to grow,
    // and it grows to exactly the number needed.
    EXPECT_EQ(large.EntryCount(), 12000);
    EXPECT_EQ(ListingRows(every).size(), 12000u);
    EXPECT_EQ(large.EntryPaths().Size(), 12000u);
    ExpectRowsMatchPaths(every, large);

    // Each narrower listing rewrites the slots it lists, cutting into the runs of sections written
    // before, and leaves every later slot as it was.
    for (const auto& [search, listed] : std::vector<std::pair<std::string, int>>{
             {"Needle", 12}, {"Game 0040", 100}, {"Game 00", 10000}, {"Needle", 12}}) {
        // Kept from before the listing, because the listing changes the catalogue's table; this
        // shows what the later slots held.
        const PathTable before = large.EntryPaths();
        const Listing listing = List(large, Query(std::nullopt, search));
        EXPECT_EQ(large.EntryCount(), listed) << search;
        ASSERT_EQ(large.EntryPaths().Size(), 12000u);
        // Begins at the first slot the listing did not use. ASSERT ends the test at the first
        // difference instead of reporting thousands of them.
        for (size_t i = static_cast<size_t>(listed); i < 12000; ++i) {
            ASSERT_EQ(large.EntryPaths()[i], before[i]) << search << ", slot " << i;
        }
        ExpectRowsMatchPaths(listing, large);
    }

    // Games of another listing, as a search in the texts lists them: rows and slots agree, across
    // sections, and the later slots are kept. No sections are returned.
    Catalogue other(bigRoot);
    // Taken from a second catalogue over the same root, whose complete listing gives both the
    // paths and the names that the slot numbers in `found` refer to.
    const std::vector<std::string> otherRows = ListingRows(List(other));
    const PathTable before = large.EntryPaths();
    // With 4000 entries in a section, slots 5 and 3999 lie in the first, 4000 and 4001 are the
    // first two of the second, and 11999 is the last of the third. The section boundary therefore
    // falls between neighbouring slots.
    const std::vector<int> found = {5, 3999, 4000, 4001, 11999};
    // The slot numbers refer to the other catalogue's table, while the rows go into this one's
    // slots 0 to 4.
    const Listing listed = large.ListEntries(other.EntryPaths(), found);
    EXPECT_FALSE(listed.failure);
    EXPECT_TRUE(listed.sections.empty());
    EXPECT_EQ(listed.foldedMatchCount, 0);
    ASSERT_EQ(large.EntryCount(), 5);
    const std::vector<std::string> rows = ListingRows(listed);
    ASSERT_EQ(rows.size(), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(large.EntryPaths()[i], other.EntryPaths()[static_cast<size_t>(found[i])]);
        EXPECT_EQ(rows[i], otherRows[static_cast<size_t>(found[i])]);
    }
    // One block for each stretch of slots from one section: 5 and 3999, 4000 and 4001, 11999.
    EXPECT_EQ(listed.gameSections,
              (std::vector<std::string>{"Section 000", "Section 001", "Section 002"}));
    ExpectRowsMatchPaths(listed, large);
    EXPECT_EQ(large.EntryPaths().Size(), 12000u);
    // Slot 5 is the first one past the five rows and 11999 the last in the table; both keep what
    // the narrower listings left there.
    EXPECT_EQ(large.EntryPaths()[5], before[5]);
    EXPECT_EQ(large.EntryPaths()[11999], before[11999]);
    // No slots to list is a valid request: it gives no rows and no blocks, and the row count goes
    // to zero.
    const Listing nothing = large.ListEntries(other.EntryPaths(), {});
    EXPECT_EQ(large.EntryCount(), 0);
    EXPECT_TRUE(nothing.games.empty());
    EXPECT_TRUE(nothing.gameSections.empty());
}

// A root that cannot be read is a failure naming it, and the listing holds nothing else. Whatever
// the path table held is left as it was; no row is listed.
TEST_F(CatalogueTest, RootThatCannotBeReadIsAFailureNamingItAndListsNothing) {
    struct Case {
        std::string name;
        // Whether the catalogue lists successfully before its root goes, which decides if the
        // table holds an old path when the failure comes.
        bool listedBefore;
    };
    for (const Case& c : {Case{"missing", false}, Case{"replaced by a file", true}}) {
        SCOPED_TRACE(c.name);
        const std::string caseRoot = temp / c.name;
        MakeFolder(caseRoot);
        MakeFolder(caseRoot + "/Games");
        WriteBytes(caseRoot + "/Games/game.txt", "x");
        Catalogue caseCatalogue(caseRoot);
        if (c.listedBefore) {
            EXPECT_EQ(ListingRows(List(caseCatalogue)), std::vector<std::string>{"game.txt"});
            std::filesystem::remove_all(caseRoot);
            // Now the path exists but is not a folder, which has to fail in the same way as a path
            // where nothing is.
            WriteBytes(caseRoot, "a file now");
        } else {
            std::filesystem::remove_all(caseRoot);
        }
        const PathTable before = caseCatalogue.EntryPaths();
        // Calls the catalogue directly, since the fixture's List expects success.
        const Listing listing = caseCatalogue.List({});
        ASSERT_TRUE(listing.failure);
        EXPECT_EQ(listing.failure->kind, CatalogueFailure::Kind::RootUnreadable);
        EXPECT_EQ(listing.failure->path, caseRoot);
        EXPECT_TRUE(listing.sections.empty());
        EXPECT_TRUE(listing.games.empty());
        EXPECT_TRUE(listing.gameSections.empty());
        EXPECT_EQ(listing.foldedMatchCount, 0);
        EXPECT_EQ(caseCatalogue.EntryCount(), 0);
        EXPECT_EQ(caseCatalogue.EntryPaths(), before);
        // In the second case slot 0 still holds the path of "game.txt". Nothing may be read
        // through it, because what makes a row readable is the row count, which is now zero.
        EXPECT_FALSE(caseCatalogue.ReadEntry(0).text);
    }
}

#ifndef _WIN32
TEST_F(CatalogueTest, UnreadableSectionContributesNothing) {
    Section("Locked");
    Section("Open");
    Entry("Locked", "secret.txt");
    Entry("Open", "game.txt");
    chmod((root + "/Locked").c_str(), 0);
    // Returns one bool instead of using checks, so that the same test can be made here or in a
    // child process, which reports only through its exit code. The locked folder is still named
    // among the sections but has no block of games.
    const auto list = [this] {
        const Listing listing = List();
        return !listing.failure && listing.sections == std::vector<std::string>{"Locked", "Open"} &&
               ListingRows(listing) == std::vector<std::string>{"game.txt"} &&
               listing.gameSections == std::vector<std::string>{"Open"};
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(list());
        return;
    }
    // Root reads every folder, so the listing runs in a child that has become nobody.
    chmod(temp.path().c_str(), 0755);
    // The "fast" style forks without running the program again, so the child sees the folders this
    // test has already made and locked.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child ends with 0 when the listing is right, 1 when it is wrong and 2 when it could not
    // change user. The group has to be given up before the user, because after setuid the process
    // no longer has the right to change its group.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                std::_Exit(2);
            }
            std::_Exit(list() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CatalogueTest, SymbolicLinksToFoldersAreSectionsAndDanglingOnesAreNot) {
    // The link targets lie outside the root, so "Linked" can be listed only by following the link.
    // "Gone" is not created, which leaves the second link pointing at nothing.
    test_support::TempFolder elsewhere;
    MakeFolder(elsewhere / "Real");
    WriteBytes(elsewhere / "Real/game.txt", "x");
    std::filesystem::create_directory_symlink(elsewhere / "Real", root + "/Linked");
    std::filesystem::create_directory_symlink(elsewhere / "Gone", root + "/Dangling");
    const Listing listing = List();
    EXPECT_EQ(listing.sections, std::vector<std::string>{"Linked"});
    EXPECT_EQ(ListingRows(listing), std::vector<std::string>{"game.txt"});
    ExpectRowsMatchPaths(listing, catalogue);
}
#endif

TEST_F(CatalogueTest, ListingOrderIsTheNameOrderEvenWhereNamesShareLongPrefixes) {
    // Grouped by what makes them hard to order: long common beginnings, names equal but for case,
    // one name that is the beginning of another, Cyrillic in both cases, and bytes that are not
    // UTF-8 next to ones that are.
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
    const Listing listing = List();
    std::vector<std::string> expected = names;
#ifdef _WIN32
    // Windows names ignore case: a name that differs from an earlier one only in case rewrote that
    // file, which keeps the earlier name.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    expected.clear();
    // Keeps the first name of each group that differs only in case, so "abc" stays and "ABC" and
    // "aBc" are dropped, as one file is left for the three.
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
    // The expected order comes from CompareNames itself. This test shows that the listing agrees
    // with that function; it does not fix what the order is.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    EXPECT_EQ(ListingRows(listing), expected);
    ExpectRowsMatchPaths(listing, catalogue);
}

#ifndef _WIN32
// The listing order of names shaped like a real collection's: long shared prefixes, case
// variants, names equal but for case, Cyrillic in UTF-8 and in Windows-1251 side by side. The rows
// are in the order the program has always listed them, but for ё, which sits with е as Windows
// lists it; the files are written in reverse.
TEST_F(CatalogueTest, ListingOrderOfRealShapedNames) {
    // The list states the order outright, without CompareNames. "[" and "_" lie between capitals
    // and small letters in ASCII, so their place before "Abc" shows that letters are compared as
    // small ones. Names equal but for case follow with capitals first: "ABC.txt", "aBc.txt",
    // "abc.txt". A blank sorts before a full stop, which puts "Final Fantasy X-2.txt" ahead of
    // "Final Fantasy X.txt" only because the hyphen, too, is lower than the full stop.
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
        "\xA8\xE6.txt",  // Ёж.txt in Windows-1251
        "Ёжик.txt",
        "Ежик.txt",
        "ёжик.txt",
        "\xC6\xF3\xEA.txt",  // Жук.txt in Windows-1251
        "Жук.txt",
        // The literal is split so that the escape before "5" ends there.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "\xC8\xE3\xF0\xE0 \xB9"
        "5 \xAB\xD8\xE0\xF5\xEC\xE0\xF2\xFB\xBB.txt",  // Игра №5 «Шахматы».txt in Windows-1251
        "Яблоко.txt",
        // яблоко.txt in Windows-1251
        "\xFF\xE1\xEB\xEE\xEA\xEE.txt",
    };
    Section("Games");
    // Written last to first, so that the order listed is not the order written.
    for (size_t i = ordered.size(); i-- > 0;) {
        Entry("Games", ordered[i]);
    }
    const Listing listing = List();
    EXPECT_EQ(ListingRows(listing), ordered);
    ExpectRowsMatchPaths(listing, catalogue);
}
#endif

// Adds reading to the basic fixture, with one section, "Games", already made for the entries.
class ViewerTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Section("Games");
    }
    // Lists afresh and reads the row named `row`, which must read.
    std::string Read(const std::string& row) {
        // A row number holds only for the latest listing, so the name is looked up in a new one
        // before each read.
        const int index = RowOf(List(), row);
        const EntryRead read = catalogue.ReadEntry(index);
        EXPECT_FALSE(read.failure) << row;
        // When there is no text, the placeholder makes the caller's comparison fail with a
        // readable value instead of taking text that is not there.
        return read.text.value_or("(nothing)");
    }
};

TEST_F(ViewerTest, EveryReadOfARowReadsItsTextAfresh) {
    Entry("Games", "first.txt", "one\ntwo");
    Entry("Games", "second.txt", "2");
    // Line ends come out as plain newlines, with one at the end: "one\ntwo" gains a final newline,
    // and further down "changed\r\n" comes back as "changed\n".
    EXPECT_EQ(Read("first.txt"), "one\ntwo\n");
    Entry("Games", "first.txt", "changed\r\n");
    // Another row is read between the two reads of "first.txt", after that file was rewritten, so
    // the second read has to return the new text.
    EXPECT_EQ(Read("second.txt"), "2\n");
    EXPECT_EQ(Read("first.txt"), "changed\n");
}

TEST_F(ViewerTest, RowThatIsNotListedReadsNothing) {
    Entry("Games", "first.txt", "one");
    List();
    // One entry makes row 0 the only valid one. The values are just below it, just above it, and
    // past the 10,000 slots of the table. Such a row is not a failure: both text and failure stay
    // empty.
    for (const int row : {-1, 1, 10000}) {
        const EntryRead read = catalogue.ReadEntry(row);
        EXPECT_FALSE(read.text) << row;
        EXPECT_FALSE(read.failure) << row;
    }
}

TEST_F(ViewerTest, EntryThatCannotBeOpenedIsAFailureNamingItsPathAndHasNoText) {
    // Two ways for a listed row to be unreadable: a folder, which is listed like any entry but has
    // no text, and a file removed after the listing was made.
    MakeFolder(root + "/Games/A folder");
    Entry("Games", "gone.txt");
    const Listing listing = List();
    std::filesystem::remove(root + "/Games/gone.txt");
    for (const std::string row : {"A folder", "gone.txt"}) {
        const EntryRead read = catalogue.ReadEntry(RowOf(listing, row));
        ASSERT_TRUE(read.failure) << row;
        EXPECT_EQ(read.failure->kind, CatalogueFailure::Kind::EntryUnreadable);
        // The failure gives the full path, with the root in front; the path table holds only the
        // section and the name.
        EXPECT_EQ(read.failure->path, root + kSep + "Games" + kSep + row);
        EXPECT_FALSE(read.text) << row;
    }
}

TEST_F(ViewerTest, NamesOfAnyScriptListSortAndOpen) {
    // ☆, CJK and Cyrillic side by side: on Windows they reach the catalogue only through the wide
    // functions; through the ANSI code page they read as "?" and do not open.
    Section("\xE2\x98\x86 Star");
    Entry("Games", "\xE5\xA4\xA9\xE5\xA4\x96.txt", "cjk");               // "天外"
    Entry("Games", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt", "cyrillic");  // "Игра"
    Entry("Games", "Star \xE2\x98\x86.txt", "star");
    const Listing listing = List();
    // The star section has no entries, so it appears among the sections and adds no rows.
    EXPECT_EQ(listing.sections, (std::vector<std::string>{"Games", "\xE2\x98\x86 Star"}));
    // In the order expected: Latin, then Cyrillic, then CJK. The loop below relies on it, pairing
    // rows 0, 1 and 2 with the text written to each file.
    const std::vector<std::string> rows = {"Star \xE2\x98\x86.txt",
                                           "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt",
                                           "\xE5\xA4\xA9\xE5\xA4\x96.txt"};
    EXPECT_EQ(ListingRows(listing), rows);
    ExpectRowsMatchPaths(listing, catalogue);
    for (const auto& [row, text] : {std::pair{0, "star"}, {1, "cyrillic"}, {2, "cjk"}}) {
        const EntryRead read = catalogue.ReadEntry(row);
        EXPECT_FALSE(read.failure) << row;
        EXPECT_EQ(read.text, std::string(text) + "\n") << row;
    }
}

#ifndef _WIN32
TEST_F(ViewerTest, EntryThatCannotBeOpenedIsNamedAsTheListShowsItsName) {
    MakeFolder(root + "/Games/\xCF\xE0\xEF\xEA\xE0");  // "Папка" in Windows-1251
    List();
    const EntryRead read = catalogue.ReadEntry(0);
    ASSERT_TRUE(read.failure);
    EXPECT_FALSE(read.text);
    // The failure holds the path in the file's own bytes; DisplayPath turns it into the UTF-8 name
    // compared here.
    EXPECT_EQ(DisplayPath(read.failure->path), root + kSep + "Games" + kSep + "Папка");
}
#endif

}  // namespace
#ifndef _WIN32
// A folder's one path: what the favourites of a database are kept under, however it was reached.
TEST(CanonicalPathTest, ResolvesLinksDotsAndRelativePathsAndFindsNothingWhereNothingIs) {
    const TempFolder temp;
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // on its resolved form and not on temp.path().
    const std::string real = *CanonicalPath(temp.path());
    std::filesystem::create_directories(temp / "db/files");
    std::filesystem::create_directory_symlink(temp / "db", temp / "link");
    EXPECT_EQ(CanonicalPath(temp / "link/files"), real + "/db/files");
    // The dots are resolved and the slash at the end is dropped, so different spellings of one
    // folder give the same text.
    EXPECT_EQ(CanonicalPath(temp / "db/./files/../files/"), real + "/db/files");
    // Bytes that are not UTF-8 are the name's own.
    std::filesystem::create_directories(temp / "\xC8\xE3\xF0\xFB");
    EXPECT_EQ(CanonicalPath(temp / "\xC8\xE3\xF0\xFB"), real + "/\xC8\xE3\xF0\xFB");
    EXPECT_EQ(CanonicalPath(temp / "gone"), std::nullopt);
    // The current folder belongs to the whole process, so it is kept and set back after the
    // relative path has been resolved; later tests would otherwise run inside the temporary
    // folder.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    EXPECT_EQ(CanonicalPath("link"), real + "/db");
    std::filesystem::current_path(cwd);
}
#endif

}  // namespace varmelik
