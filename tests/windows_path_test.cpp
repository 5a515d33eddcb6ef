// Paths as the file system takes them: roots that stay roots, and on Windows the extended form
// that reaches names past MAX_PATH and names Win32 would rewrite.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "database_builder.h"
#include "directory.h"
#include "entry_text.h"
#include "full_text.h"
#include "listing_rows.h"
#include "temp_folder.h"
#include "text_encoding.h"
#include "wide_path.h"

#include "case_name.h"

namespace varmelik {
namespace {

using test_support::MakeFolder;
using test_support::TempFolder;
using test_support::WriteBytes;

struct SeparatorCase {
    std::string name;
    std::string path;
    std::string kept;  // after DropTrailingSeparators
};

class TrailingSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

// DropTrailingSeparators changes its argument in place, so it works on a copy of the row's path.
// "db//" loses both separators, while "//" keeps one, since an empty string would no longer name
// the root.
TEST_P(TrailingSeparatorTest, DropsThemButNeverTurnsARootIntoSomethingElse) {
    std::string path = GetParam().path;
    DropTrailingSeparators(path);
    EXPECT_EQ(path, GetParam().kept);
}

// The same text can have another answer on each platform. "E:/" stays whole on Windows, where "E:"
// alone means the current folder of that drive, but becomes "E:" on Linux, where it is an ordinary
// name. The array has to stand above the instantiation that reads it, as both are set up in order
// when the program starts.
const SeparatorCase kSeparatorCases[] = {
    SeparatorCase{"OneDropped", "db/", "db"},
    SeparatorCase{"SeveralDropped", "db//", "db"},
    SeparatorCase{"NoneToDrop", "db", "db"},
    SeparatorCase{"RootStays", "/", "/"},
    SeparatorCase{"DoubledRootIsOneRoot", "//", "/"},
#ifdef _WIN32
    SeparatorCase{"BackslashDropped", R"(E:\db\)", R"(E:\db)"},
    SeparatorCase{"DriveRootStays", R"(E:\)", R"(E:\)"},
    SeparatorCase{"DriveRootWithSlashStays", "E:/", "E:/"},
    SeparatorCase{"DoubledDriveRootIsTheRoot", R"(E:\\)", R"(E:\)"},
    SeparatorCase{"ExtendedDriveRootStays", R"(\\?\E:\)", R"(\\?\E:\)"},
    SeparatorCase{"ShareDropped", R"(\\server\share\)", R"(\\server\share)"}
#else
    // A colon is a letter like any other in a Linux name.
    SeparatorCase{"ColonIsNoDrive", "E:/", "E:"}
#endif
};

INSTANTIATE_TEST_SUITE_P(Folders, TrailingSeparatorTest, ::testing::ValuesIn(kSeparatorCases),
                         test_support::CaseName());

struct JoinCase {
    std::string name;
    std::string folder;
    std::string item;
    std::string joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

// JoinPath adds kPathSeparator where the folder does not end in a separator, and leaves an ending
// one as it was written: "E:/" and "Sec" give "E:/Sec" even on Windows, with no backslash put in.
TEST_P(JoinPathTest, PutsOneSeparatorBetween) {
    EXPECT_EQ(JoinPath(GetParam().folder, GetParam().item), GetParam().joined);
}

// A string rather than the plain character, because "db" + a char would be pointer arithmetic. It
// stands above kJoinCases, whose initialisers use it.
const std::string kSep(1, kPathSeparator);

const JoinCase kJoinCases[] = {
    JoinCase{"Folder", "db", "Sec", "db" + kSep + "Sec"}, JoinCase{"Root", "/", "Sec", "/Sec"},
#ifdef _WIN32
    JoinCase{"DriveRoot", R"(E:\)", "Sec", R"(E:\Sec)"},
    JoinCase{"DriveRootWithSlash", "E:/", "Sec", R"(E:/Sec)"},
#endif
    JoinCase{"FolderEndingInASeparator", "db" + kSep, "Sec", "db" + kSep + "Sec"}};

INSTANTIATE_TEST_SUITE_P(Paths, JoinPathTest, ::testing::ValuesIn(kJoinCases),
                         test_support::CaseName());

#ifdef _WIN32

struct DisplayCase {
    std::string name;
    std::string path;
    std::string shown;
};

class ExtendedDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// The share form needs more than cutting off the first four characters: "\\?\UNC\server\share"
// would become "UNC\server\share", so the "UNC" part has to turn back into the leading backslash
// pair of "\\server\share".
TEST_P(ExtendedDisplayTest, NeverShowsTheExtendedPrefix) {
    EXPECT_EQ(DisplayPath(GetParam().path), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedDisplayTest,
    ::testing::Values(
        DisplayCase{"Drive", R"(\\?\C:\x)", R"(C:\x)"},
        DisplayCase{"DriveRoot", R"(\\?\E:\)", R"(E:\)"},
        DisplayCase{"Share", R"(\\?\UNC\server\share)", R"(\\server\share)"},
        DisplayCase{"ShareFolder", R"(\\?\UNC\server\share\db\Sec)", R"(\\server\share\db\Sec)"},
        DisplayCase{"PlainShareStays", R"(\\server\share\db)", R"(\\server\share\db)"},
        DisplayCase{"PlainStays", R"(C:\db\Sec)", R"(C:\db\Sec)"}),
    test_support::CaseName());

// Asked for while a test runs, since the table cannot know the folder the tests are started in.
std::wstring CurrentFolder() {
    return std::filesystem::current_path().wstring();
}

struct ExtendedCase {
    std::string name;
    std::string folder;
    std::optional<std::string> relative;  // none: ExtendedPath(folder) alone
    std::wstring extended;
};

class ExtendedPathTest : public ::testing::TestWithParam<ExtendedCase> {};

// Covers both forms of ExtendedPath: a folder alone, and a folder with a name under it. In a row
// without a leading backslash, `extended` is completed from the current folder: started in
// C:\work, the row "files" expects "\\?\C:\work\files".
TEST_P(ExtendedPathTest, IsAbsoluteExtendedAndKeepsAppendedNames) {
    const ExtendedCase& row = GetParam();
    const std::wstring path =
        row.relative ? ExtendedPath(row.folder, *row.relative) : ExtendedPath(row.folder);
    // A relative row gives the part after the current folder.
    const std::wstring expected = row.extended.starts_with(L"\\")
                                      ? row.extended
                                      : L"\\\\?\\" + CurrentFolder() + L"\\" + row.extended;
    EXPECT_EQ(path, expected);
}

// Win32 does no clean-up of its own behind the "\\?\" prefix, so slashes and ".." in the folder
// have to be resolved before the prefix goes on. The name under the folder only has its slashes
// turned: "Sec/Game " keeps its blank and "Sec." its dot. A folder that already has the prefix is
// left as it is, with "name." intact.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedPathTest,
    ::testing::Values(
        ExtendedCase{"Drive", R"(C:\games\files)", std::nullopt, LR"(\\?\C:\games\files)"},
        ExtendedCase{"ForwardSlashes", "C:/games/files", std::nullopt, LR"(\\?\C:\games\files)"},
        ExtendedCase{"DotDot", R"(C:\games\old\..\files)", std::nullopt, LR"(\\?\C:\games\files)"},
        ExtendedCase{"Relative", "files", std::nullopt, L"files"},
        ExtendedCase{"RelativeWithSlash", "db/files", std::nullopt, LR"(db\files)"},
        ExtendedCase{"Share", R"(\\server\share\files)", std::nullopt,
                     LR"(\\?\UNC\server\share\files)"},
        ExtendedCase{"ShareWithSlashes", "//server/share/files", std::nullopt,
                     LR"(\\?\UNC\server\share\files)"},
        ExtendedCase{"AlreadyExtended", R"(\\?\C:\x\name.)", std::nullopt, LR"(\\?\C:\x\name.)"},
        ExtendedCase{"AlreadyExtendedShare", R"(\\?\UNC\server\share)", std::nullopt,
                     LR"(\\?\UNC\server\share)"},
        ExtendedCase{"DriveRoot", R"(E:\)", std::nullopt, LR"(\\?\E:\)"},
        ExtendedCase{"DriveRootWithSlash", "E:/", std::nullopt, LR"(\\?\E:\)"},
        ExtendedCase{"NamesAppendedAsTheyAre", R"(C:\db)", R"(Sec.\aux.txt)",
                     LR"(\\?\C:\db\Sec.\aux.txt)"},
        ExtendedCase{"TrailingBlankKept", R"(C:\db)", "Sec/Game ", LR"(\\?\C:\db\Sec\Game )"},
        ExtendedCase{"UnderADriveRoot", R"(E:\)", R"(Sec\con.txt)", LR"(\\?\E:\Sec\con.txt)"},
        ExtendedCase{"UnderAFolderEndingInASeparator", R"(C:\db\)", "Sec", LR"(\\?\C:\db\Sec)"},
        ExtendedCase{"UnderAShare", R"(\\server\share)", "Sec./x.",
                     LR"(\\?\UNC\server\share\Sec.\x.)"},
        ExtendedCase{"UnderARelativeFolder", "db", "Sec.", LR"(db\Sec.)"}),
    test_support::CaseName());

using test_support::ListingRows;

// A database deep enough that its sections' and entries' paths pass MAX_PATH, whose names Win32
// would rewrite: each beside the name it would become, holding another text, so opening the wrong
// one shows.
class OddNamesDatabase : public ::testing::Test {
protected:
    // The two levels add 202 characters and "/files" 6 more, so the root has at least 208 besides
    // the temporary path. The section kLong adds 89 with its separator, which makes 297 or more:
    // the section folder itself is past MAX_PATH (260), not just the entry in it.
    void SetUp() override {
        std::string folder = temp.path();
        for (const char letter : {'a', 'b'}) {
            folder += "/" + std::string(100, letter);
            MakeFolder(folder);
        }
        root = folder + "/files";
        MakeFolder(root);
        ASSERT_GT(root.size(), 200u);
        // The order of these calls matters to the tests, which use positions in `entries`: the
        // first must be the long path, and "Game." in "Dotted." must have index 2.
        Add(kLong, "Game " + std::string(120, 'g') + ".txt", "long");
        Add("Dotted", "Game", "plain");
        Add("Dotted.", "Game.", "dotted");
        Add("Dotted.", "Game", "plain in the other");
        Add("Dotted.", "Game ", "blank");
        Add("Dotted.", "aux.txt", "aux");
        Add("Dotted.", "con.txt", "con");
        Add("Dotted.", "Game..", "two dots");
    }

    // Makes the section on first use, writes the entry, and records its relative path and the text
    // a read should return. The file is written without a final newline, but the recorded text has
    // one, because reading adds it.
    void Add(const std::string& section, const std::string& name, const std::string& text) {
        // Asked through the extended path: for a plain "Dotted." Win32 would look at "Dotted",
        // find it, and the second section would not be made.
        if (!std::filesystem::exists(test_support::FixturePath(root + "/" + section))) {
            MakeFolder(root + "/" + section);
        }
        WriteBytes(root + "/" + section + "/" + name, text + " level select");
        entries.push_back(section + kSep + name);
        texts.push_back(text + " level select\n");
    }

    const std::string kLong = "Section " + std::string(80, 's');
    TempFolder temp;
    std::string root;
    std::vector<std::string> entries;  // as written
    // Runs parallel to `entries`: texts[i] is what reading entries[i] gives.
    std::vector<std::string> texts;
};

TEST_F(OddNamesDatabase, EveryNameIsListedAndOpensItsOwnFile) {
    ASSERT_GT((root + "/" + entries.front()).size(), size_t{MAX_PATH}) << "a path past MAX_PATH";
    Catalogue catalogue(root);
    // An empty query names no section and no search text, so it lists everything.
    const Listing listing = catalogue.List({});
    ASSERT_FALSE(listing.failure);
    EXPECT_EQ(listing.sections, (std::vector<std::string>{"Dotted", "Dotted.", kLong}));
    EXPECT_EQ(listing.gameSections, listing.sections);
    const std::vector<std::string> rows = ListingRows(listing);
    ASSERT_EQ(rows.size(), entries.size());
    // The row number serves both EntryPaths and ReadEntry. Rows come in the listing's order and
    // `entries` in the order written, so each row finds its expected text by path. Had Win32
    // rewritten a name, the neighbour's text would come back and the comparison would fail.
    for (int row = 0; row < catalogue.EntryCount(); ++row) {
        const std::string entry = catalogue.EntryPaths()[static_cast<size_t>(row)];
        const auto written = std::find(entries.begin(), entries.end(), entry);
        ASSERT_NE(written, entries.end()) << entry;
        const EntryRead read = catalogue.ReadEntry(row);
        EXPECT_FALSE(read.failure) << entry;
        EXPECT_EQ(read.text, texts[static_cast<size_t>(written - entries.begin())]) << entry;
    }
}

// Matches are indexes into the list given to the search. All 8 texts hold "level select". "dotted"
// is found only at index 2, although six entries lie in the section "Dotted.", so names do not
// count as text.
TEST_F(OddNamesDatabase, EveryTextIsSearched) {
    FullTextControl control;
    const FullTextResult result = FindTextInEntries(root, entries, "level select", control);
    EXPECT_EQ(result.unreadable, 0);
    EXPECT_EQ(result.matches.size(), entries.size());
    FullTextControl dotted;
    const FullTextResult one = FindTextInEntries(root, entries, "dotted", dotted);
    EXPECT_EQ(one.matches, std::vector<int>{2}) << "only \"Game.\" holds it, not \"Game\"";
}

// A folder holds a database when "files", in any case, is its only section; ".git" beside it does
// not count. Once "Other section" joins "FILES", the folder is itself taken for a database and the
// answer turns false. The last check cuts the 6 characters of "/files" off the root to get its
// holder.
TEST_F(OddNamesDatabase, AHolderFolderNamedFilesInAnyCaseHoldsTheDatabase) {
    const std::string holder = temp / "holder";
    MakeFolder(holder);
    MakeFolder(holder + "/Files");
    MakeFolder(holder + "/.git");
    EXPECT_TRUE(HoldsDatabase(holder));
    const std::string upper = temp / "upper";
    MakeFolder(upper);
    MakeFolder(upper + "/FILES");
    EXPECT_TRUE(HoldsDatabase(upper));
    MakeFolder(upper + "/Other section");
    EXPECT_FALSE(HoldsDatabase(upper)) << "a database one of whose sections is \"FILES\"";
    // The deep root's holder, past MAX_PATH once "files" is added.
    EXPECT_TRUE(HoldsDatabase(root.substr(0, root.size() - 6)));
}

// How another program may hold an entry open: an editor that lets others read, or one that lets
// others read and write.
struct WriterCase {
    std::string name;
    DWORD share;
};

// OddNamesDatabase already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class HeldForWritingTest : public OddNamesDatabase,
                           public ::testing::WithParamInterface<WriterCase> {};

// Windows checks sharing in both directions. The writer's share mode lets others read, but a
// reader must also allow writing in its own share mode, or its open fails while the writer's
// handle exists. Both overloads of LoadEntryText and the search are tried against the same held
// file.
TEST_P(HeldForWritingTest, EntryHeldOpenForWritingIsStillRead) {
    const std::string path = root + "/Dotted/Game";
    const HANDLE writer = CreateFileW(test_support::FixturePath(path).c_str(), GENERIC_WRITE,
                                      GetParam().share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadEntryText(path), std::optional<std::string>("plain level select\n"));
    EXPECT_EQ(LoadEntryText(root, "Dotted" + kSep + "Game"),
              std::optional<std::string>("plain level select\n"));
    FullTextControl control;
    const std::vector<std::string> held = {"Dotted" + kSep + "Game"};
    // The index counts within `held`, a list of one, so it is 0 here although the same entry has
    // index 1 in `entries`.
    EXPECT_EQ(FindTextInEntries(root, held, "plain", control).matches, std::vector<int>{0});
    // The checks after the open are EXPECTs, so a failed one still reaches this line. A handle
    // left open would keep the fixture from deleting the file.
    CloseHandle(writer);
}

INSTANTIATE_TEST_SUITE_P(Writers, HeldForWritingTest,
                         ::testing::Values(WriterCase{"SharingRead", FILE_SHARE_READ},
                                           WriterCase{"SharingReadAndWrite",
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE}),
                         test_support::CaseName());

// `file` stays open to the end of the test, so both attempts meet a live reader. They succeed only
// if EntryFile shares writing and deletion. The writer in turn shares reading, which it must, as
// the reader already has the file open.
TEST_F(OddNamesDatabase, AnEntryBeingReadNeverStandsInAnotherProgramsWay) {
    const std::string path = root + "/Dotted/Game";
    const EntryFile file(path);
    ASSERT_TRUE(file.IsOpen());
    const HANDLE writer = CreateFileW(test_support::FixturePath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "an editor saving it";
    // The writer does not share deletion, so it has to be closed first; otherwise DeleteFileW
    // would fail because of it and tell nothing about the reader.
    CloseHandle(writer);
    EXPECT_NE(DeleteFileW(test_support::FixturePath(path).c_str()), 0) << "deleting it";
}

TEST_F(OddNamesDatabase, TextsWhoseDataIsElsewhereAreSkippedByTheSearchButShownOnRequest) {
    const std::wstring offline = test_support::FixturePath(root + "/Dotted./Game.");
    ASSERT_NE(SetFileAttributesW(offline.c_str(), FILE_ATTRIBUTE_OFFLINE), 0);
    // A file system may accept the attribute and not store it, so it is read back before the test
    // relies on it.
    const DWORD attributes = GetFileAttributesW(offline.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_OFFLINE) == 0) {
        GTEST_SKIP() << "this file system does not keep the offline attribute";
    }
    FullTextControl control;
    const FullTextResult result = FindTextInEntries(root, entries, "level select", control);
    // The skipped entry is counted as unreadable rather than silently left out: of 8 entries, 7
    // match and 1 is unreadable. LoadEntryText still returns its text when asked for that entry
    // directly.
    EXPECT_EQ(result.unreadable, 1);
    EXPECT_EQ(result.matches.size(), entries.size() - 1);
    EXPECT_EQ(LoadEntryText(root, "Dotted." + kSep + "Game."),
              std::optional<std::string>("dotted level select\n"));
}

// A drive letter the test script maps to an empty folder (Wine: a link in dosdevices), named by
// VARMELIK_TEST_DRIVE_ROOT, "Q:\" say.
class DriveRootTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs and finds `made`
    // empty.
    void SetUp() override {
        const char* drive = std::getenv("VARMELIK_TEST_DRIVE_ROOT");
        if (drive == nullptr || *drive == '\0') {
            GTEST_SKIP() << "VARMELIK_TEST_DRIVE_ROOT names no drive mapped for the test";
        }
        root = drive;
    }
    // Removes what the test made and leaves the drive itself, so the next test finds it empty
    // again. DeleteFileW fails on a folder, which then goes to RemoveDirectoryW. That call takes
    // only empty folders, hence the order of `made`. A file the test has already deleted just
    // fails both calls.
    void TearDown() override {
        for (const std::string& path : made) {
            const std::wstring wide = test_support::FixturePath(path);
            if (DeleteFileW(wide.c_str()) == 0) {
                RemoveDirectoryW(wide.c_str());
            }
        }
    }
    // Without a text it makes a folder, with one a file. The first two characters of the root,
    // "Q:" say, are joined with a backslash, whichever separator the root ends in. Give a parent
    // folder its own call before its contents, so that it is in `made` and removed after them.
    void Make(const std::string& relative, std::optional<std::string> text = std::nullopt) {
        const std::string path = root.substr(0, 2) + "\\" + relative;
        text ? WriteBytes(path, *text) : MakeFolder(path);
        made.insert(made.begin(), path);
    }

    std::string root;
    std::vector<std::string> made;  // last made first
};

TEST_F(DriveRootTest, AnEmptyDriveRootIsAnEmptyDatabase) {
    // Both spellings, "Q:\" and "Q:/", have to keep their separator through
    // DropTrailingSeparators, since "Q:" would name the drive's current folder. Reading an empty
    // folder counts as success, and listing it gives no sections and no failure.
    for (const std::string& given : {root, root.substr(0, 2) + "/"}) {
        std::string kept = given;
        DropTrailingSeparators(kept);
        EXPECT_EQ(kept, given);
        EXPECT_TRUE(ReadFolder(given, ItemKinds::Classify, [](std::string_view, bool) {}));
        Catalogue catalogue(given);
        const Listing listing = catalogue.List({});
        EXPECT_FALSE(listing.failure) << given;
        EXPECT_TRUE(listing.sections.empty()) << given;
    }
}

TEST_F(DriveRootTest, ADriveRootListsAndReadsAsADatabase) {
    Make("Drive section");
    Make("Drive section\\Game.", "dotted");
    Make("Drive section\\gone.txt", "gone");
    Catalogue catalogue(root);
    const Listing listing = catalogue.List({});
    ASSERT_FALSE(listing.failure);
    EXPECT_EQ(listing.sections, std::vector<std::string>{"Drive section"});
    // Case is ignored in the order, so "Game." comes before "gone.txt"; the row numbers 0 and 1
    // read below depend on this.
    EXPECT_EQ(ListingRows(listing), (std::vector<std::string>{"Game.", "gone.txt"}));
    EXPECT_EQ(catalogue.ReadEntry(0).text, std::optional<std::string>("dotted\n"));
    // The file goes after the listing, so row 1 still names it and the read has to report a
    // failure. The path in that failure is the plain one, without the extended prefix.
    DeleteFileW(test_support::FixturePath(root.substr(0, 2) + "\\Drive section\\gone.txt").c_str());
    const EntryRead gone = catalogue.ReadEntry(1);
    ASSERT_TRUE(gone.failure);
    EXPECT_EQ(gone.failure->path, root.substr(0, 2) + "\\Drive section\\gone.txt");
    // The drive's one section is not named "files", so the root is a database itself and not the
    // holder of one.
    EXPECT_FALSE(HoldsDatabase(root));
}

// The folder is made as "Files" and opened as "files", which works because the file system ignores
// case. JoinPath must not double the separator the root already ends in: "Q:\" and "files" give
// "Q:\files".
TEST_F(DriveRootTest, ADriveRootHoldingFilesHoldsTheDatabase) {
    Make("Files");
    Make("Files\\Section", std::nullopt);
    EXPECT_TRUE(HoldsDatabase(root));
    const std::string files = JoinPath(root, "files");
    EXPECT_EQ(files, root.substr(0, 2) + "\\files");
    Catalogue catalogue(files);
    const Listing listing = catalogue.List({});
    ASSERT_FALSE(listing.failure);
    EXPECT_EQ(listing.sections, std::vector<std::string>{"Section"});
}

#endif  // _WIN32

}  // namespace
}  // namespace varmelik
