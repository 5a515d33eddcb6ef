// libFuzzer target for the cheat file readers: any bytes are recognised and read, and what is
// shown of each cheat is made. Whatever the input, the parts not read lie inside it in order,
// every index points where it should, and no character of a code comes from anywhere but the
// input: a broken check traps so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cheat_file.h"
#include "code_characters.h"

namespace {

using varmelik::Cheat;
using varmelik::CheatFile;
using varmelik::CheatFormat;
using varmelik::CheatPlatform;

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// Each piece of `text` between blanks and line ends occurs in `input`. XML texts are expat's,
// decoded, their entities replaced and their line ends made LF: there only plain input is
// checked.
void CheckFromInput(std::string_view text, std::string_view input) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        Check(input.find(text.substr(pos, end - pos)) != std::string_view::npos);
        pos = end + 1;
    }
}

// Input that expat hands over as it is: ASCII with no entity and no CR.
bool PlainAscii(std::string_view input) {
    for (const char c : input) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '&' || c == '\r') {
            return false;
        }
    }
    return true;
}

void CheckShown(std::string_view text, const CheatFile& file) {
    // A byte is at most one UTF-16 unit, a four-byte sequence two; an entity is shorter still.
    Check(varmelik::DecodeCheatText(text, file.encoding).size() <= text.size());
    varmelik::CodeHasBlanks(text);
}

void CheckCheat(const Cheat& cheat, const CheatFile& file, std::string_view input) {
    Check(cheat.group >= -1 && cheat.group < static_cast<int>(file.groups.size()));
    Check(cheat.parameter >= -1 && cheat.parameter < static_cast<int>(file.parameters.size()));
    Check(!cheat.heading || cheat.code.empty());
    if (cheat.memory) {
        const uint8_t width = cheat.memory->widthBits;
        Check(width == 1 || width == 2 || width == 4 || width == 8 || width == 16 || width == 32);
        Check(cheat.memory->kind <= varmelik::MemoryCheatKind::IfGreater);
    }
    const bool xml = file.format == CheatFormat::Nestopia || file.format == CheatFormat::Mame;
    if (!xml || PlainAscii(input)) {
        CheckFromInput(cheat.code, input);
        if (!xml) {
            CheckFromInput(cheat.name, input);
            CheckFromInput(cheat.note, input);
        }
    }
    for (const CheatPlatform platform :
         {CheatPlatform::Other, CheatPlatform::PlayStation, CheatPlatform::NintendoDs}) {
        const std::string shown = varmelik::CheatCodeText(cheat.code, file.format, platform);
        Check(varmelik::test_support::CodeCharacters(shown) ==
              varmelik::test_support::CodeCharacters(cheat.code));
        CheckShown(shown, file);
    }
    CheckShown(cheat.name, file);
    CheckShown(cheat.note, file);
    CheckShown(varmelik::ShownName(cheat), file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const CheatFile file = varmelik::ReadCheatFile(input);
    if (file.format == CheatFormat::None) {
        Check(file.cheats.empty() && file.groups.empty() && file.unread.empty());
    }
    size_t lastBegin = 0;
    for (const varmelik::UnreadPart& part : file.unread) {
        Check(part.begin <= part.end && part.end <= size && part.begin >= lastBegin);
        Check(part.firstLine >= 1 && part.firstLine <= part.lastLine);
        lastBegin = part.begin;
    }
    Check(file.unread.size() <= varmelik::kMostUnreadParts);
    for (size_t g = 0; g < file.groups.size(); ++g) {
        Check(file.groups[g].parent >= -1 && file.groups[g].parent < static_cast<int>(g));
    }
    for (const Cheat& cheat : file.cheats) {
        CheckCheat(cheat, file, input);
    }
    // The section's name is any bytes too.
    varmelik::PlatformOfSection(input);
    return 0;
}
