// Databases kept in archives: listed, read and searched as the same database in a folder is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "case_name.h"
#include "catalogue.h"
#include "database_builder.h"
#include "full_text.h"
#include "listing_rows.h"
#include "temp_folder.h"
#include "text_encoding.h"

namespace varmelik {
namespace {

using test_support::ArchivedFile;
using test_support::ArchiveExtension;
using test_support::ArchiveKind;
using test_support::ArchiveOptions;
using test_support::TempFolder;
using test_support::WriteArchive;

using Kind = CatalogueFailure::Kind;

// Encodes each UTF-16 unit by itself, which is right only without surrogate pairs: ☆, U+2606,
// becomes three bytes. Used wherever names are compared as the user reads them and not as stored
// bytes.
std::string DisplayUtf8(std::string_view name) {
    const std::u16string shown = DisplayName(name);
    std::string utf8;
    for (const char16_t unit : shown) {  // the fixtures' names stay in the BMP
        char bytes[4];
        utf8.append(bytes, PutUtf8(unit, bytes));
    }
    return utf8;
}

// Everything a user sees of a database: sections, rows, every row's text and what the search in
// every text finds.
struct Seen {
    std::vector<std::string> sections;
    std::vector<std::string> rows;
    // One text for each row, in row order.
    std::vector<std::string> texts;
    // One list of matches for each phrase, in the order of kPhrases.
    std::vector<std::vector<int>> found;
    bool operator==(const Seen&) const = default;
};

// Latin and Cyrillic phrases, a symbol outside both alphabets and a single character. A text that
// holds "выбор уровня" also holds "уровня", so those two lists overlap.
const std::vector<std::string> kPhrases = {"level select", "выбор уровня", "☆", "infinite",
                                           "уровня",       "code",         "+"};

// Lists the catalogue first, then walks its rows, and last runs the search that suits its kind.
// The root is used only for a folder; an archive is searched through its open object.
Seen SeenIn(Catalogue& catalogue, const std::string& root) {
    Seen seen;
    const Listing listing = catalogue.List({});
    EXPECT_FALSE(listing.failure);
    seen.sections = listing.sections;
    // Names as the user reads them: a 7z holds in UTF-16 what a folder may hold in Windows-1251.
    for (const std::string& row : test_support::ListingRows(listing)) {
        seen.rows.push_back(DisplayUtf8(row));
    }
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int row = 0; row < catalogue.EntryCount(); ++row) {
        const EntryRead read = catalogue.ReadEntry(row);
        // An unreadable row keeps its place through the marker, so the texts stay aligned with the
        // rows, and a row readable in only one of the two forms shows as a difference.
        seen.texts.push_back(read.text.value_or("<unreadable>"));
        // Paths and entries are both gathered in row order, so the matches of the folder search
        // and of the archive search can be compared directly.
        paths.push_back(catalogue.EntryPaths()[static_cast<size_t>(row)]);
        const EntryRef ref = *catalogue.EntryAt(row);
        entries.emplace_back(ref.section, ref.name);
    }
    for (const std::string& phrase : kPhrases) {
        // A new control for each phrase, so no state passes from one search to the next.
        FullTextControl control;
        const FullTextResult result =
            catalogue.Archive() ? FindTextInArchive(*catalogue.Archive(), entries, phrase, control)
                                : FindTextInEntries(root, paths, phrase, control);
        seen.found.push_back(result.matches);
    }
    return seen;
}

// One way of packing the same database. An empty prefix puts the sections at the top of the
// archive.
struct FormCase {
    std::string name;
    ArchiveKind kind;
    std::string prefix;   // what wraps the database inside the archive
    std::string besides;  // a file beside the database, at the wrapper's level
};

// GoogleTest finds this by its name and prints the case's name in messages in place of the
// struct's raw bytes.
void PrintTo(const FormCase& form, std::ostream* out) {
    *out << form.name;
}

// Holds no state; it only binds the test to its parameter.
class ArchiveAsFolder : public testing::TestWithParam<FormCase> {};

// One table, both forms: the archive lists, shows and finds what the folder does.
TEST_P(ArchiveAsFolder, ShowsWhatTheFolderShows) {
    const FormCase& form = GetParam();
    // Some forms depend on an archiver being there, so without one the case is skipped and does
    // not fail.
    if (!test_support::CanWrite(form.kind)) {
        GTEST_SKIP() << "no archiver for " << form.name;
    }
    const TempFolder temp;
    const std::string folder = temp / "files";
    test_support::RealDatabase shape;
    shape.sections = 4;
    shape.entriesPerSection = 30;
    // A stream is read from its start for each entry shown, so its texts stay small here.
    shape.largeEntries = form.kind == ArchiveKind::Zip ? 1 : 0;
    // 2 MiB, which also shows that a zip entry of this size is still within what may be unpacked.
    shape.largeEntryBytes = size_t{2} << 20;
    test_support::WriteRealDatabase(folder, shape);
    test_support::ChtDatabase cheats;
    cheats.sections = 1;
    cheats.entriesPerSection = 5;
    cheats.largeEntry = false;
    const std::string chtRoot = temp / "cht";
    test_support::WriteChtDatabase(chtRoot, cheats);
    // The cheat sections are built in a folder of their own and moved in beside the others. Both
    // folders lie under the same temporary one, so a rename is enough, and it throws if a section
    // cannot be moved.
    for (const auto& section : std::filesystem::directory_iterator(chtRoot)) {
        std::filesystem::rename(section.path(),
                                std::filesystem::path(folder) / section.path().filename());
    }

    // Taken after the moves, so the archive gets the cheat sections too.
    std::vector<ArchivedFile> files = test_support::FilesOfFolder(folder, form.prefix);
    // The extra file goes into the archive but not into the folder, so listing it as a row or a
    // section would break the comparison.
    if (!form.besides.empty()) {
        files.push_back({form.besides, "not a game"});
    }
    const std::string archivePath = temp / ("db" + std::string(ArchiveExtension(form.kind)));
    WriteArchive(archivePath, form.kind, files);

    const ArchiveOpening opening = OpenArchive(archivePath);
    ASSERT_TRUE(opening.archive) << "not opened";
    // An opening can carry both an archive and a failure, as a damaged file does, so having an
    // archive does not yet mean that it was read whole.
    EXPECT_FALSE(opening.failure);
    Catalogue inFolder(folder);
    Catalogue inArchive(archivePath, opening.archive);
    const Seen expected = SeenIn(inFolder, folder);
    const Seen seen = SeenIn(inArchive, archivePath);
    // Guards against two empty listings agreeing: four sections of 30 entries and one of five make
    // some 125 rows.
    ASSERT_GT(expected.rows.size(), 100u);
    EXPECT_EQ(seen.sections, expected.sections);
    EXPECT_EQ(seen.rows, expected.rows);
    // Compared inside EXPECT_TRUE so that a mismatch does not print every text, one of which may
    // be megabytes long.
    EXPECT_TRUE(seen.texts == expected.texts);
    EXPECT_EQ(seen.found, expected.found);
    // Two searches that find nothing would agree as well, so at least four of the seven phrases
    // must match something in the folder.
    EXPECT_GE(std::count_if(expected.found.begin(), expected.found.end(),
                            [](const std::vector<int>& found) { return !found.empty(); }),
              4)
        << "the fixture holds too few of the phrases";
}

// The first eight cases vary the format with the sections at the top; the last three vary what
// wraps them: two folders, one folder named "files", and one folder with another name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArchiveAsFolder,
    testing::Values(
        FormCase{"zip", ArchiveKind::Zip, "", ""}, FormCase{"zip64", ArchiveKind::Zip64, "", ""},
        FormCase{"solid7z", ArchiveKind::SevenZip, "", ""},
        FormCase{"notSolid7z", ArchiveKind::SevenZipNotSolid, "", ""},
        FormCase{"tar", ArchiveKind::Tar, "", ""}, FormCase{"targz", ArchiveKind::TarGz, "", ""},
        FormCase{"tarxz", ArchiveKind::TarXz, "", ""},
        FormCase{"tarbz2", ArchiveKind::TarBz2, "", ""},
        // A code host's zip: everything in one folder, the database as "files".
        FormCase{"zipWrappedFiles", ArchiveKind::Zip, "cheats-main/files", "cheats-main/README.md"},
        FormCase{"zipFilesAtTop", ArchiveKind::Zip, "files", "README.md"},
        FormCase{"tarWrappedSections", ArchiveKind::TarGz, "collection", ""}),
    test_support::CaseName());

// Returns at most the given number of bytes. The cut to gcount drops the padding when the file is
// shorter, and leaves an empty string when it cannot be read. The tests use it to halve archives
// and, given the full size, to read a whole one.
std::string Head(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// A flat archive, as MAME keeps its cheats, is one section named after it.
TEST(ArchiveLayout, FlatArchiveIsOneSectionNamedAfterIt) {
    const TempFolder temp;
    const std::string path = temp / "cheat.7z";
    // Packed with pacman first, so the order expected below comes from the listing and not from
    // the archive.
    WriteArchive(path, ArchiveKind::SevenZip,
                 {{"pacman.xml", "<mamecheat/>"}, {"galaga.xml", "<mamecheat/>"}});
    const ArchiveOpening opening = OpenArchive(path);
    ASSERT_TRUE(opening.archive);
    Catalogue catalogue(path, opening.archive);
    const Listing listing = catalogue.List({});
    // The section takes the file's name without its extension.
    EXPECT_EQ(listing.sections, std::vector<std::string>{"cheat"});
    EXPECT_EQ(test_support::ListingRows(listing),
              (std::vector<std::string>{"galaga.xml", "pacman.xml"}));
    // The stored text has no line end; reading adds the one at the end.
    EXPECT_EQ(catalogue.ReadEntry(0).text, "<mamecheat/>\n");
}

// Names stay the header's bytes and are decoded by the rules folder names are; a name that
// reads as a path elsewhere is a name here, and nothing is ever written.
TEST(ArchiveLayout, NamesAreTheHeadersBytes) {
    const TempFolder temp;
    const std::string cp866 = "\x88\xA3\xE0\xA0";  // "Игра" in DOS 866
    const std::string cp1251 = test_support::Cp1251FromUtf8("Игра");
    struct NameCase {
        ArchiveKind kind;
        bool utf8Flag;
    };
    // The zip is tried with and without its UTF-8 flag, since the flag decides whether names in
    // other encodings can be added below.
    for (const NameCase& c :
         {NameCase{ArchiveKind::Zip, false}, NameCase{ArchiveKind::Zip, true},
          NameCase{ArchiveKind::SevenZip, false}, NameCase{ArchiveKind::TarGz, false}}) {
        SCOPED_TRACE(std::string(ArchiveExtension(c.kind)) + (c.utf8Flag ? " utf8" : ""));
        // Only "/" separates folders here, so names with a backslash stay single names in the
        // section. "deeper/hidden.txt" and "../escape.txt" lie a level further down and are not
        // expected as rows.
        std::vector<ArchivedFile> files = {
            {"Sony PSP/../escape.txt", "a"},
            {"Sony PSP/C:\\Windows\\win.ini", "b"},
            {"Sony PSP/..\\..\\up.txt", "c"},
            {"Sony PSP/Игра ☆ 星.txt", "d"},
            {"Sony PSP/deeper/hidden.txt", "not listed"},
            {"/absolute/name.txt", "e"},
            {"../outside/name.txt", "f"},
        };
        // These bytes are not valid UTF-8, so they fit only a zip that does not claim its names
        // are. Both names begin with the same word in different encodings, so each has to be
        // decoded by itself.
        if (c.kind == ArchiveKind::Zip && !c.utf8Flag) {
            files.push_back({"Sony PSP/" + cp866 + " 866.txt", "g"});
            files.push_back({"Sony PSP/" + cp1251 + " 1251.txt", "h"});
        }
        // The kind's number and the "u" keep the two zips apart; with one shared name the second
        // would replace the first and the count of files at the end would be wrong.
        const std::string path =
            temp / ("names" + std::to_string(static_cast<int>(c.kind)) + (c.utf8Flag ? "u" : "") +
                    std::string(ArchiveExtension(c.kind)));
        ArchiveOptions options;
        options.utf8Flag = c.utf8Flag;
        WriteArchive(path, c.kind, files, options);
        const ArchiveOpening opening = OpenArchive(path);
        ASSERT_TRUE(opening.archive);
        Catalogue catalogue(path, opening.archive);
        // Asks for one section only, so the entries under "absolute" and "outside" play no part in
        // the rows compared.
        const Listing listing =
            catalogue.List({.section = "Sony PSP", .search = {}, .match = NameMatch::ExactCase});
        std::vector<std::string> shown;
        for (const std::string& row : test_support::ListingRows(listing)) {
            shown.push_back(DisplayUtf8(row));
        }
        std::vector<std::string> expected = {"..\\..\\up.txt", "C:\\Windows\\win.ini",
                                             "Игра ☆ 星.txt"};
        if (c.kind == ArchiveKind::Zip && !c.utf8Flag) {
            // The order follows the shown names, character by character: "1251" comes before "866"
            // because 1 is less than 8. By stored bytes the 866 name, starting with 0x88, would
            // come before the 1251 one, starting with 0xC8.
            expected = {"..\\..\\up.txt", "C:\\Windows\\win.ini", "Игра 1251.txt", "Игра 866.txt",
                        "Игра ☆ 星.txt"};
        }
#ifdef _WIN32
        // libarchive's tar writer on Windows turns "\\" into "/", so its fixture holds them as
        // folders, which are not listed.
        if (c.kind == ArchiveKind::TarGz) {
            expected = {"Игра ☆ 星.txt"};
        }
#endif
        EXPECT_EQ(shown, expected);
        // A row has to lead back to its entry as well, whatever bytes its name holds.
        for (int row = 0; row < catalogue.EntryCount(); ++row) {
            EXPECT_TRUE(catalogue.ReadEntry(row).text) << row;
        }
    }
    // The only things in the folder are the archives the test wrote.
    size_t items = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(temp.path())) {
        ++items;
    }
    // One archive for each of the four cases; an entry unpacked into this folder would raise the
    // count.
    EXPECT_EQ(items, 4u);
}

// A zip from an old Russian archiver keeps its names in DOS 866, unmarked: they read as 866.
TEST(ArchiveLayout, NamesInDos866ReadAsSuch) {
    // This kind needs bsdtar to write its names in DOS 866.
    if (!test_support::CanWrite(ArchiveKind::ZipCp866)) {
        GTEST_SKIP() << "no bsdtar";
    }
    const TempFolder temp;
    const std::string path = temp / "old.zip";
    // Names are given in UTF-8 here; the writer turns them into 866, as the section's bytes
    // checked below show.
    WriteArchive(path, ArchiveKind::ZipCp866,
                 {{"Денди/Танчики.txt", "коды\r\n"}, {"Денди/Чип и Дейл.txt", "жизни\r\n"}});
    const ArchiveOpening opening = OpenArchive(path);
    ASSERT_TRUE(opening.archive);
    Catalogue catalogue(path, opening.archive);
    const Listing listing = catalogue.List({});
    ASSERT_EQ(listing.sections.size(), 1u);
    EXPECT_EQ(listing.sections.front(), "\x84\xA5\xAD\xA4\xA8");  // the header's own bytes
    EXPECT_EQ(DisplayUtf8(listing.sections.front()), "Денди");
    std::vector<std::string> shown;
    for (const std::string& row : test_support::ListingRows(listing)) {
        shown.push_back(DisplayUtf8(row));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Танчики.txt", "Чип и Дейл.txt"}));
    // Row 0 is "Танчики.txt", as Т sorts before Ч; its CR LF is read back as LF.
    EXPECT_EQ(catalogue.ReadEntry(0).text, "коды\n");
}

// Entries that are bombs or locked are refused when shown, with what the window words.
TEST(ArchiveEntries, BombsAndLockedEntriesAreRefused) {
    const TempFolder temp;
    const std::string zip = temp / "bad.zip";
    // The first entry is 4 MiB of one character, which packs small, so the refusal has to come
    // from what it unpacks to. The second shows that its neighbour stays readable.
    WriteArchive(
        zip, ArchiveKind::Zip,
        {{"Section/zeros.txt", std::string(size_t{4} << 20, '0')}, {"Section/fine.txt", "fine"}});
    const std::string locked = temp / "locked.zip";
    // The archive still opens without the password and its entry can be asked for; the refusal
    // comes only when the text is read.
    WriteArchive(locked, ArchiveKind::Zip, {{"Section/secret.txt", "codes"}},
                 ArchiveOptions{.utf8Flag = false, .password = "pass"});
    // A tar header stating 300 MiB, its data never written: the header alone refuses it.
    std::string header(512, '\0');
    // Overwrites in place: as many bytes are replaced as the text has, so the header stays 512
    // bytes and fields not set stay NUL.
    const auto put = [&header](size_t at, std::string_view text) {
        header.replace(at, text.size(), text);
    };
    put(0, "Section/huge.txt");
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    // Octal 2260 is 1200, and the six zeros after it multiply by 262144: 1200 times 256 KiB is 300
    // MiB.
    put(124, "02260000000");  // 300 MiB in octal
    put(136, "14000000000");
    put(156, "0");
    // The length is given because the text contains a NUL, which would otherwise end it. The
    // literal is split because "\000" would be read as one octal escape, losing both zeros of the
    // version.
    put(257, std::string_view("ustar\0"
                              "00",
                              8));
    // A tar checksum is taken with its own eight bytes counted as spaces, so they have to be in
    // place before the sum.
    put(148, "        ");
    unsigned sum = 0;
    for (const char c : header) {
        sum += static_cast<unsigned char>(c);
    }
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%06o", sum);
    // Six octal digits and the NUL that snprintf adds make seven bytes; the eighth remains a space
    // from the step before.
    put(148, std::string_view(checksum, 7));
    const std::string tar = temp / "huge.tar";
    // Two zero blocks of 512 bytes end a tar. They stand where the entry's data would begin, so
    // the expected kind, too large and not unreadable, shows that the stated size is judged first.
    test_support::WriteBytes(tar, header + std::string(1024, '\0'));

    struct RefusalCase {
        std::string path;
        std::string name;
        // No value means that the entry must be read.
        std::optional<Kind> failure;
    };
    for (const RefusalCase& c : {RefusalCase{zip, "zeros.txt", Kind::EntryTooLarge},
                                 RefusalCase{zip, "fine.txt", std::nullopt},
                                 RefusalCase{locked, "secret.txt", Kind::EntryEncrypted},
                                 RefusalCase{tar, "huge.txt", Kind::EntryTooLarge}}) {
        SCOPED_TRACE(c.path + " " + c.name);
        const ArchiveOpening opening = OpenArchive(c.path);
        ASSERT_TRUE(opening.archive);
        const Catalogue catalogue(c.path, opening.archive);
        // An entry is read here by section and name with no List call before it; the other tests
        // read by row after listing.
        const EntryRead read = catalogue.ReadEntry(EntryRef{"Section", c.name});
        if (c.failure) {
            ASSERT_TRUE(read.failure);
            EXPECT_EQ(read.failure->kind, *c.failure);
            // A refused entry gives no text at all, not the part unpacked before the limit.
            EXPECT_FALSE(read.text);
        } else {
            EXPECT_EQ(read.text, "fine\n");
        }
    }
}

// A damaged archive lists what could be read and says so; a file that is none says that.
TEST(ArchiveOpening, DamageAndFilesThatAreNoArchive) {
    const TempFolder temp;
    std::vector<ArchivedFile> many;
    for (int i = 0; i < 400; ++i) {
        std::string text = "Game " + std::to_string(i) + "\n";
        for (int line = 0; line < 200; ++line) {
            // The numbers differ from line to line so that the texts do not pack down to almost
            // nothing. The largest, 399 * 7919 + 199 * 104729 = 24000752, fits in an int.
            text += "code " + std::to_string(i * 7919 + line * 104729) + "\n";
        }
        // Starting at 1000 gives every name four digits, so sorted order is the order of writing
        // and row 0 is the first entry packed, well before the cut.
        many.push_back({"Section/game " + std::to_string(1000 + i) + ".txt", text});
    }
    const std::string tgz = temp / "whole.tar.gz";
    WriteArchive(tgz, ArchiveKind::TarGz, many);
    const std::string zip = temp / "whole.zip";
    WriteArchive(zip, ArchiveKind::Zip, many);
    const std::string halfTgz = temp / "half.tar.gz";
    const std::string halfZip = temp / "half.zip";
    // Half of the tar.gz is a stream that breaks off. Half of the zip has also lost its central
    // directory, which stands at the end, so its entries must be found from the headers before
    // each one.
    test_support::WriteBytes(halfTgz, Head(tgz, std::filesystem::file_size(tgz) / 2));
    test_support::WriteBytes(halfZip, Head(zip, std::filesystem::file_size(zip) / 2));
    const std::string text = temp / "notes.zip";
    // The name says zip and the content does not, so the expected failure shows that the content
    // decides.
    test_support::WriteBytes(text, "just some notes, not an archive\n");
    const std::string empty = temp / "empty.7z";
    test_support::WriteBytes(empty, "");

    for (const std::string& half : {halfTgz, halfZip}) {
        SCOPED_TRACE(half);
        const ArchiveOpening opening = OpenArchive(half);
        ASSERT_TRUE(opening.archive);
        // Damage gives both results at once: the failure to report and an archive holding the
        // entries that were reached.
        ASSERT_TRUE(opening.failure);
        EXPECT_EQ(opening.failure->kind, Kind::ArchiveDamaged);
        Catalogue catalogue(half, opening.archive);
        const Listing listing = catalogue.List({});
        const size_t rows = test_support::ListingRows(listing).size();
        // The 400 entries are of similar size, so half the bytes should hold about 200. The wide
        // bounds leave room for the format and still rule out an empty or a complete listing.
        EXPECT_GT(rows, 50u);
        EXPECT_LT(rows, 400u);
        EXPECT_TRUE(catalogue.ReadEntry(0).text);
    }
    struct FailureCase {
        std::string path;
        Kind kind;
    };
    // A file that is missing is told apart from one that exists but is no archive, the empty file
    // included.
    for (const FailureCase& c :
         {FailureCase{text, Kind::NotAnArchive}, FailureCase{empty, Kind::NotAnArchive},
          FailureCase{temp / "missing.zip", Kind::RootUnreadable}}) {
        SCOPED_TRACE(c.path);
        const ArchiveOpening opening = OpenArchive(c.path);
        EXPECT_FALSE(opening.archive);
        ASSERT_TRUE(opening.failure);
        EXPECT_EQ(opening.failure->kind, c.kind);
    }
}

// A zip's entry whose data is corrupt is unreadable, not shown half; the others still read.
TEST(ArchiveEntries, CorruptDataIsUnreadable) {
    const TempFolder temp;
    const std::string path = temp / "corrupt.zip";
    std::string text;
    // Varied lines keep the packed data longer than the 140 bytes that the damage below reaches
    // into.
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i * 31337) + "\n";
    }
    WriteArchive(path, ArchiveKind::Zip, {{"Section/bad.txt", text}, {"Section/good.txt", "ok"}});
    std::string bytes = Head(path, std::filesystem::file_size(path));
    // The first entry's data starts after its 30-byte local header and its name.
    for (size_t i = 30 + 15 + 100; i < 30 + 15 + 140; ++i) {
        // "Section/bad.txt" is 15 characters, so offsets 145 to 184 are changed: 40 bytes inside
        // the first entry's data. XOR with a value other than zero changes each of them, and the
        // headers and the second entry stay whole.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    test_support::WriteBytes(path, bytes);
    const ArchiveOpening opening = OpenArchive(path);
    // The damage lies in an entry's data alone, so opening succeeds and the fault appears only
    // when that entry is read.
    ASSERT_TRUE(opening.archive);
    const Catalogue catalogue(path, opening.archive);
    const EntryRead bad = catalogue.ReadEntry(EntryRef{"Section", "bad.txt"});
    EXPECT_FALSE(bad.text);
    ASSERT_TRUE(bad.failure);
    EXPECT_EQ(bad.failure->kind, Kind::EntryUnreadable);
    EXPECT_EQ(catalogue.ReadEntry(EntryRef{"Section", "good.txt"}).text, "ok\n");
}

}  // namespace
}  // namespace varmelik
