#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"

namespace varmelik {

// Cheat files of emulators, told apart by their content (real files come without an extension or
// with a wrong one) and read into one table of cheats. Texts keep the file's bytes, in the
// file's encoding (CheatFile::encoding); DecodeCheatText turns them into what the user reads.
// What could not be read is listed with where it is and why, never guessed at.

enum class CheatFormat : unsigned char {
    None,       // not a cheat file: shown as a text
    RetroArch,  // .cht: `key = value` lines, cheatN_desc, cheatN_code...
    Nestopia,   // Nestopia and Mesen 1 XML: <cheats version="1.0">
    Pnach,      // PCSX2 .pnach
    CwCheat,    // CWCheat .ini and cheat.db
    Dolphin,    // Dolphin GAMEID.ini: [ActionReplay] and [Gecko]
    Mame,       // MAME cheat XML: <mamecheat>
};

// What a RetroArch memory cheat does at its address (cheat_type 0-7). The comparisons run the
// next cheat only when the memory compares so with the value.
enum class MemoryCheatKind : unsigned char {
    Off,
    Set,
    Increase,
    Decrease,
    IfEqual,
    IfNotEqual,
    IfLess,
    IfGreater
};

// A RetroArch memory cheat (handler = 1), its fields as the file gives them or RetroArch's
// defaults where it gives none, for the interface to put into words.
struct MemoryCheat {
    uint32_t address = 0;
    uint32_t value = 0;
    MemoryCheatKind kind = MemoryCheatKind::Set;
    uint8_t widthBits = 8;  // 1, 2, 4, 8, 16 or 32: 2 to the power memory_search_size
    bool bigEndian = false;
    uint32_t bitPosition = 0;  // address_bit_position
    uint32_t repeatCount = 1;
    uint32_t repeatAddToValue = 0;
    uint32_t repeatAddToAddress = 1;
};

// A choice of a MAME cheat's parameter: its value and its text, as written.
struct CheatChoice {
    std::string value;
    std::string text;
};

// A MAME cheat's parameter: a range (min, max and step as written, empty when not given) or a
// list of choices.
struct CheatParameter {
    std::string min;
    std::string max;
    std::string step;
    std::vector<CheatChoice> choices;
};

struct CheatGroup {
    // A heading's name, a .pnach path as written ("A\B"), a CWCheat game's title (_G).
    std::string name;
    // A CWCheat game's ID (_S), a Nestopia cheat's game; empty elsewhere.
    std::string id;
    // The group this one is inside: a CWCheat heading's is its game; -1 for none.
    int parent = -1;
};

struct Cheat {
    // As written; empty where the file gives none (ShownName).
    std::string name;
    // The code's lines as the file has them, each ended but the last by LF: a .cht code is its
    // value as written, its tokens joined by "+"; a .pnach code its patch= lines, a CWCheat code
    // its _L and _M lines, a Dolphin code the lines under its name, a Nestopia code its <genie>
    // and <rocky> texts or its address, value and compare value joined by blanks, a MAME code
    // its actions' texts. CheatCodeText gives what is shown.
    std::string code;
    // A RetroArch memory cheat (handler = 1 and an address) says what it does here, mostly
    // without a code.
    std::optional<MemoryCheat> memory;
    // A .pnach description= or comment=, Dolphin's *lines, MAME's <comment>; several joined by LF.
    std::string note;
    // A .pnach author=, a Gecko code's [Creator].
    std::string author;
    // Index into CheatFile::groups: the group the cheat is in, or the one a heading opens; -1 for
    // none.
    int group = -1;
    // Index into CheatFile::parameters (MAME); -1 for none.
    int parameter = -1;
    // The line, counted from 1, where the cheat starts.
    size_t line = 0;
    // A name without code: it heads the cheats after it.
    bool heading = false;
};

// Why a part of a file was not read.
enum class CheatProblem : unsigned char {
    NotOfTheFormat,   // a line or text that is none of the format's
    UnclosedQuote,    // a value's opening quote has no closing one on its line
    BadIndex,         // a cheatN_ key whose N is no number the parser can hold
    RepeatedKey,      // a key given before for the same cheat: the first one is kept
    BadValue,         // a memory cheat's field that is no number in its range
    OutsideCheat,     // a line of code or note before any cheat starts
    UnclosedSection,  // a "[" with no "]"
    BadXml,           // XML that is not well-formed (or declares entities) from here on
    UnknownElement,   // an XML element the format does not have, with what it holds
    AfterNul,         // a NUL byte ends the text, as it does everywhere in the catalogue
    TooManyCheats,    // cheats past kMostCheats
    TooManyProblems,  // the rest, past kMostUnreadParts
};

// A part of the file that was not read: lines firstLine to lastLine (counted from 1), bytes
// [begin, end) of what ReadCheatFile was given.
struct UnreadPart {
    size_t firstLine = 0;
    size_t lastLine = 0;
    size_t begin = 0;
    size_t end = 0;
    CheatProblem problem = CheatProblem::NotOfTheFormat;
};

// Bounds on what one file makes, whatever it holds: seventy times the 31,000 cheats of a large
// real file (some 400 MB of them at most), and the parts not read, neighbours with the same
// reason joined into one.
inline constexpr size_t kMostCheats = size_t{2} << 20;
inline constexpr size_t kMostUnreadParts = 10000;

struct CheatFile {
    CheatFormat format = CheatFormat::None;
    // How the texts below are read: as IsUtf8Text decides for the whole file; UTF-8 always for
    // XML, which the XML reader turns into UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
    // A .pnach gametitle=; and its comment= and author= before the first cheat.
    std::string title;
    std::string note;
    std::string author;
    // In file order. A RetroArch file's are in the order of their numbers, which is what a
    // cheat's "next" means there.
    std::vector<Cheat> cheats;
    std::vector<CheatGroup> groups;
    std::vector<CheatParameter> parameters;
    std::vector<UnreadPart> unread;
};

// Recognises the format of a file's bytes (an entry text as the catalogue reads it, or the
// file's own bytes) by its content and reads it. A file is of a format when its first line that
// is neither blank nor a comment begins as that format begins and it holds at least one cheat
// that is not a heading; otherwise format is None and the rest empty.
CheatFile ReadCheatFile(std::string_view bytes);

// The name a table shows: the name, or the code when there is none (as RetroArch does).
std::string_view ShownName(const Cheat& cheat);

// What the user reads of a name, a note, a title or a code: decoded from `encoding` (a byte or
// sequence with no character reads as U+FFFD, as in the text view), with the HTML entities
// &quot; &amp; &lt; &gt; &apos; &#NN; and &#xNN; replaced. An entity that does not end, or names
// no character, stays as written.
std::u16string DecodeCheatText(std::string_view bytes, TextEncoding encoding);
// The same as UTF-8.
std::string DecodeCheatTextUtf8(std::string_view bytes, TextEncoding encoding);

// The device a section's codes are for, as far as how a .cht code's tokens pair up:
// PlayStation, Saturn, Nintendo 64 and Game Boy Advance (CodeBreaker) codes are an 8-digit
// address and a 4-digit value, Nintendo DS codes two 8-digit words.
enum class CheatPlatform : unsigned char {
    Other,
    PlayStation,
    Saturn,
    Nintendo64,
    GameBoyAdvance,
    NintendoDs
};

// The platform of a section by its folder's name, compared ignoring ASCII case; "words" stand
// between characters that are not ASCII letters or digits:
//   PlayStation      "PlayStation" followed by nothing, by a character that is not a letter or a
//                    digit, by "1", "One" or "Classic" ("Sony - PlayStation", "PlayStation 1 &
//                    2"; not "PlayStation 2", "PlayStation Portable"); or the word "PSX", "PS1" or
//                    "PSOne"
//   Saturn           the word "Saturn"
//   Nintendo64       "Nintendo 64", or the word "N64"
//   GameBoyAdvance   "Game Boy Advance", "GameBoy Advance", or the word "GBA"
//   NintendoDs       "Nintendo DS" or "Nintendo DSi" not followed by a letter or a digit, or the
//                    word "NDS"
// Anything else is Other.
CheatPlatform PlatformOfSection(std::string_view sectionName);

// The lines of a cheat's code as shown, joined by LF. A literal backslash-n in a code is a line
// break. A .cht code's tokens, between "+" or ";" (not the ";" that ends an entity
// DecodeCheatText replaces) and the blanks around them (spaces, tabs, vertical tabs and form
// feeds; those at the code's ends too), are a line each, except that where the platform pairs
// them an address token and the value token after it (both of hexadecimal digits, of the
// lengths above) are one line, joined by a blank ("80012345 0063"). Nothing else of the code is
// changed: only what stands between tokens.
std::string CheatCodeText(std::string_view code, CheatFormat format, CheatPlatform platform);

// True when the code has blanks for the user to fill in: "??", "XX" or "xx".
bool CodeHasBlanks(std::string_view code);

// What the user reads of a cheat, decoded (DecodeCheatTextUtf8): its name, note and author as
// written, its code as CheatCodeText shows it for the section's platform.
struct ShownCheat {
    std::string name;
    std::string note;
    std::string author;
    std::string code;
};
ShownCheat ShowCheat(const Cheat& cheat, const CheatFile& file, CheatPlatform platform);

// The texts a cheat is found by, the list's filter and the search in every text alike: its
// name, note, author and code as shown, each followed by LF; never the keys and tags the
// emulator reads (cheat0_enable, _C0, patch=). Appended to `out`.
void AppendFindText(const ShownCheat& cheat, std::string& out);
// A group's: its name and its ID, decoded, each followed by LF.
void AppendFindText(const CheatGroup& group, TextEncoding encoding, std::string& out);
// A whole file's: every cheat's, then every group's.
std::string FindTextOf(const CheatFile& file, CheatPlatform platform);

}  // namespace varmelik
