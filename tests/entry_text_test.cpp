/*
 * Checks the clean-up of raw bytes and the loading of files against exact expected text. The table
 * rows go through NormalizeEntryText in memory, while the fixture tests create files, links, a
 * pipe and a socket in a temporary folder and pass their paths to LoadEntryText. An empty file
 * must give an empty string and a path that is no regular file must give nullopt, so the tests
 * keep these two results apart.
 */
#include "entry_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "database_builder.h"
#include "temp_folder.h"

#include "case_name.h"

namespace varmelik {
namespace {

struct NormalizeCase {
    std::string name;
    std::string raw;
    std::string expected;
};

class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, EndsEveryLineWithLf) {
    EXPECT_EQ(NormalizeEntryText(GetParam().raw), GetParam().expected);
}

using namespace std::string_literals;

// Rows with a NUL carry the s suffix, since a plain literal would be cut at the NUL before the
// test began. In "a\n\rb" the LF ends line one and the CR, with no LF after it, ends an empty
// second line.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, NormalizeTest,
    ::testing::Values(
        NormalizeCase{"Empty", "", ""}, NormalizeCase{"OneLineWithoutEnd", "abc", "abc\n"},
        NormalizeCase{"CrLf", "a\r\nb\r\n", "a\nb\n"}, NormalizeCase{"LoneLf", "a\nb\n", "a\nb\n"},
        NormalizeCase{"LoneCr", "a\rb", "a\nb\n"},
        NormalizeCase{"LfCrIsTwoEnds", "a\n\rb", "a\n\nb\n"},
        NormalizeCase{"Mixed", "a\r\nb\nc\rd", "a\nb\nc\nd\n"},
        NormalizeCase{"OnlyLineEnds", "\r\n\r", "\n\n"}, NormalizeCase{"TrailingCr", "a\r", "a\n"},
        NormalizeCase{"CutAtFirstNul", "ab\0cd\0e"s, "ab\n"},
        NormalizeCase{"StartsWithNul", "\0abc"s, ""}, NormalizeCase{"OnlyNuls", "\0\0\0"s, ""},
        NormalizeCase{"NulAfterLineEnd", "a\r\n\0b"s, "a\n"},
        NormalizeCase{"HighBytesKept", "\xC8\xE3\xF0\xE0\r\n", "\xC8\xE3\xF0\xE0\n"}),
    test_support::CaseName());

class LoadEntryTest : public ::testing::Test {
protected:
    test_support::TempFolder temp;
};

TEST_F(LoadEntryTest, ReadsRegularFilesAndLinksToThem) {
    const std::string big(size_t{3} << 20, 'x');
    test_support::WriteBytes(temp / "big.txt", big);
    const auto text = LoadEntryText(temp / "big.txt");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, big + "\n");

    test_support::WriteBytes(temp / "empty.txt", "");
    EXPECT_EQ(LoadEntryText(temp / "empty.txt"), std::optional<std::string>(""));

#ifndef _WIN32
    std::filesystem::create_symlink(temp / "empty.txt", temp / "link.txt");
    EXPECT_EQ(LoadEntryText(temp / "link.txt"), std::optional<std::string>(""));
#endif
}

TEST_F(LoadEntryTest, StopsReadingAtTheFirstNul) {
    // A sparse gigabyte: what follows the NUL is never shown, so it must not be read or held.
    test_support::WriteBytes(temp / "sparse.txt", std::string("cheat\0", 6));
    // The explicit length 6 above keeps the NUL after the five letters; the growth to 2^30 bytes
    // adds zeros.
    std::filesystem::resize_file(temp / "sparse.txt", std::uintmax_t{1} << 30);
    EXPECT_EQ(LoadEntryText(temp / "sparse.txt"), std::optional<std::string>("cheat\n"));
}

TEST_F(LoadEntryTest, RefusesEverythingThatIsNotARegularFileWithoutBlocking) {
    test_support::MakeFolder(temp / "folder");
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a blocking
    // open would hang the test.
    ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink(temp / "nowhere", temp / "dangling");

    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = temp / "socket";
    // Strictly less leaves room for the final NUL, which copy does not write but the zeroed
    // address already holds.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
#endif

    for (const char* name : {"folder", "pipe", "dangling", "socket", "missing"}) {
        EXPECT_EQ(LoadEntryText(temp / name), std::nullopt) << name;
    }
#ifdef _WIN32
    EXPECT_EQ(LoadEntryText("NUL"), std::nullopt) << "a device";
#else
    EXPECT_EQ(LoadEntryText("/dev/null"), std::nullopt) << "a device";
    close(sock);
#endif
}

}  // namespace
}  // namespace varmelik
