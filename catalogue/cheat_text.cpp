// What the user reads of a cheat: its texts decoded, its code's lines.
#include <algorithm>
#include <array>
#include <string>

#include "cheat_file.h"
#include "cheat_reading.h"

namespace varmelik {
namespace {

using cheat_reading::IsBlank;
using cheat_reading::LowerAscii;

// Turns the raw bytes of a parsed cheat into text for display and search. ShowCheat is where the
// parts meet: names, notes and authors are decoded directly, while a code is first split into
// lines by CheatCodeText and only then decoded. NextEntity serves both steps, replacing entities
// while decoding and keeping their semicolons from being taken for separators while splitting.
// PlatformOfSection supplies the platform that decides how code tokens pair up. FindTextOf builds
// its text from the same shown strings, so a search matches what is displayed. The functions keep
// no state between calls.
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The character an entity at `pos` (on its '&') stands for, advancing past it; false, without
// advancing, for one that does not end or names no character.
bool NextEntity(std::string_view text, size_t& pos, char32_t& cp) {
    // The longest entity read: "&#x10FFFF;" or "&#1114111;".
    constexpr size_t kLongest = 10;
    const size_t end = text.find(';', pos + 1);
    // The distance is bounded because a stray '&' may be followed by a semicolon far along in
    // ordinary text.
    if (end == std::string_view::npos || end - pos > kLongest) {
        return false;
    }
    const std::string_view name = text.substr(pos + 1, end - pos - 1);
    // The size check lets name[1] be read below; a bare "&#;" fails it, matches no named entity
    // and is refused.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        // "&#x;" ends here: it has a prefix but no digits.
        if (digits.empty()) {
            return false;
        }
        char32_t value = 0;
        for (const char c : digits) {
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (hex && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
                digit = static_cast<unsigned>(LowerAscii(c) - 'a' + 10);
            } else {
                return false;
            }
            value = value * (hex ? 16 : 10) + digit;
            // Checked after every digit, so the value is at most 0x10FFFF before the next
            // multiplication and a long run of digits cannot overflow 32 bits.
            if (value > kLastCodePoint) {
                return false;
            }
        }
        // Surrogates are code units of UTF-16, not characters; letting one through would put half
        // a pair into the UTF-16 result.
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        cp = value;
    } else if (name == "quot") {
        cp = '"';
    } else if (name == "amp") {
        cp = '&';
    } else if (name == "lt") {
        cp = '<';
    } else if (name == "gt") {
        cp = '>';
    } else if (name == "apos") {
        cp = '\'';
    } else {
        return false;
    }
    // Both outputs are settled only on success, which lets callers try an entity and go on from
    // the same '&' when it fails.
    pos = end + 1;
    return true;
}

// Decodes in a single pass, giving each character to `put`. Replaced text is not looked at again:
// "&amp;lt;" gives '&' and then the plain characters "lt;", so the user reads "&lt;" and not "<".
// An '&' that starts no entity goes through NextTextChar like other text.
template <typename Put>
void DecodeText(std::string_view bytes, TextEncoding encoding, Put put) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp = 0;
        if (bytes[pos] == '&' && NextEntity(bytes, pos, cp)) {
            put(cp);
        } else {
            put(NextTextChar(bytes, pos, encoding));
        }
    }
}

// In lower case, because they are compared with a name that Lowered has been through.
constexpr std::array<std::string_view, 3> kFirstPlayStations = {"1", "one", "classic"};

bool IsAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The section's name in lower case, ASCII letters only changed.
std::string Lowered(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

// True when `word` (lower case) stands in `name` after a character that is not a letter or a
// digit (or at the start), and what follows it there passes `follows`.
template <typename Follows>
bool HasWordFollowedBy(std::string_view name, std::string_view word, Follows follows) {
    // The search goes on after a rejected match, since a later one may pass: in "playstation
    // portable, playstation" only the second is followed by an end.
    for (size_t at = name.find(word); at != std::string_view::npos; at = name.find(word, at + 1)) {
        if ((at == 0 || !IsAlphanumeric(name[at - 1])) && follows(name.substr(at + word.size()))) {
            return true;
        }
    }
    return false;
}

// A byte outside ASCII also ends a word, as IsAlphanumeric knows only ASCII letters and digits.
bool EndsWord(std::string_view rest) {
    return rest.empty() || !IsAlphanumeric(rest[0]);
}

bool HasWord(std::string_view name, std::string_view word) {
    return HasWordFollowedBy(name, word, EndsWord);
}

// "playstation" followed by nothing, a character that is not a letter or a digit, "1", "one"
// or "classic": the first PlayStation, not its successors.
bool NamesFirstPlayStation(std::string_view name) {
    return HasWordFollowedBy(name, "playstation", [](std::string_view rest) {
        // Blanks are skipped so that "playstation 1" and "playstation1" read alike. For
        // "playstation 1 & 2" the rest becomes "1 & 2", which starts with "1" and then ends the
        // word, so it passes; "playstation 10" fails because a digit follows the "1".
        while (!rest.empty() && IsBlank(rest[0])) {
            rest.remove_prefix(1);
        }
        return EndsWord(rest) ||
               std::any_of(kFirstPlayStations.begin(), kFirstPlayStations.end(),
                           [&](std::string_view next) {
                               return rest.starts_with(next) && EndsWord(rest.substr(next.size()));
                           });
    });
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f');
}

bool IsHexOfLength(std::string_view token, size_t length) {
    if (token.size() != length) {
        return false;
    }
    for (const char c : token) {
        if (!IsHexDigit(c)) {
            return false;
        }
    }
    return true;
}

// Where the token from `pos` ends: at the next "+" or ";", not the ";" that ends an entity.
size_t NextSeparator(std::string_view code, size_t pos) {
    while (pos < code.size()) {
        char32_t cp = 0;
        // NextEntity has already moved past the entity's semicolon. With "&foo;" it fails, the '&'
        // is stepped over as a plain character and the semicolon then does separate.
        if (code[pos] == '&' && NextEntity(code, pos, cp)) {
            continue;
        }
        if (code[pos] == '+' || code[pos] == ';') {
            return pos;
        }
        ++pos;
    }
    return code.size();
}

constexpr std::string_view kLiteralLineBreak = "\\n";

// The code with each literal "\n" made a line break.
std::string WithLineBreaks(std::string_view code) {
    std::string text;
    text.reserve(code.size());
    for (size_t pos = 0;;) {
        const size_t next = code.find(kLiteralLineBreak, pos);
        if (next == std::string_view::npos) {
            text.append(code.substr(pos));
            return text;
        }
        text.append(code.substr(pos, next - pos));
        text.push_back('\n');
        pos = next + kLiteralLineBreak.size();
    }
}

}  // namespace

// The result is a view into the cheat's own strings, still undecoded, and is valid only while the
// cheat lives unchanged.
std::string_view ShownName(const Cheat& cheat) {
    return cheat.name.empty() ? std::string_view(cheat.code) : std::string_view(cheat.name);
}

std::u16string DecodeCheatText(std::string_view bytes, TextEncoding encoding) {
    std::u16string text;
    text.reserve(bytes.size());
    DecodeText(bytes, encoding, [&](char32_t cp) {
        if (cp > 0xFFFF) {
            // Characters above 0xFFFF take two units: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits give 0xD83D and lower ten bits 0xDE00.
            cp -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(cp));
        }
    });
    return text;
}

std::string DecodeCheatTextUtf8(std::string_view bytes, TextEncoding encoding) {
    std::string text;
    text.reserve(bytes.size());
    DecodeText(bytes, encoding, [&](char32_t cp) {
        char units[4];
        text.append(units, PutUtf8(cp, units));
    });
    return text;
}

CheatPlatform PlatformOfSection(std::string_view sectionName) {
    const std::string name = Lowered(sectionName);
    // "nintendo dsi" needs its own test, as the 'i' keeps "nintendo ds" from ending a word there.
    // The tests run in order and the first match wins, so a folder naming several devices gets the
    // earliest one listed here.
    if (HasWord(name, "nintendo ds") || HasWord(name, "nintendo dsi") || HasWord(name, "nds")) {
        return CheatPlatform::NintendoDs;
    }
    // Looked for as a plain substring, without word ends, so "Nintendo 64DD" counts too.
    if (name.find("nintendo 64") != std::string::npos || HasWord(name, "n64")) {
        return CheatPlatform::Nintendo64;
    }
    if (name.find("game boy advance") != std::string::npos ||
        name.find("gameboy advance") != std::string::npos || HasWord(name, "gba")) {
        return CheatPlatform::GameBoyAdvance;
    }
    if (HasWord(name, "saturn")) {
        return CheatPlatform::Saturn;
    }
    if (NamesFirstPlayStation(name) || HasWord(name, "psx") || HasWord(name, "ps1") ||
        HasWord(name, "psone")) {
        return CheatPlatform::PlayStation;
    }
    return CheatPlatform::Other;
}

std::string CheatCodeText(std::string_view code, CheatFormat format, CheatPlatform platform) {
    if (format != CheatFormat::RetroArch) {
        return WithLineBreaks(code);
    }
    // Zero means no pairing: no token is then held back and each one gets its own line.
    size_t valueLength = 0;
    switch (platform) {
        case CheatPlatform::PlayStation:
        case CheatPlatform::Saturn:
        case CheatPlatform::Nintendo64:
        case CheatPlatform::GameBoyAdvance:
            valueLength = 4;
            break;
        case CheatPlatform::NintendoDs:
            valueLength = 8;
            break;
        case CheatPlatform::Other:
            break;
    }
    std::string text;
    text.reserve(code.size() + 1);
    // The tokens of one stretch between literal line breaks.
    const auto addStretch = [&](std::string_view stretch) {
        // Local to the stretch, so an address before a literal line break is not paired with a
        // value after it.
        std::string_view pending;  // an address token waiting for its value
        const auto add = [&](std::string_view token) {
            if (!text.empty()) {
                text.push_back('\n');
            }
            text.append(token);
        };
        size_t pos = 0;
        // The bound includes the size itself: after a trailing separator one more round sees an
        // empty token and adds nothing. Empty tokens between separators vanish the same way, so
        // "A++B" gives two lines.
        while (pos <= stretch.size()) {
            const size_t end = NextSeparator(stretch, pos);
            const std::string_view token = cheat_reading::Trim(stretch.substr(pos, end - pos));
            pos = end + 1;
            if (token.empty()) {
                continue;
            }
            // On PlayStation "80012345+80012346+0063" holds the first token, finds the second is
            // not 4 digits long, writes the first alone, holds the second and pairs it with
            // "0063". For Nintendo DS both halves have 8 digits, so pairing goes by position: of
            // three such tokens the first two share a line and the third stands alone.
            if (!pending.empty()) {
                if (IsHexOfLength(token, valueLength)) {
                    if (!text.empty()) {
                        text.push_back('\n');
                    }
                    text.append(pending);
                    text.push_back(' ');
                    text.append(token);
                    pending = {};
                    continue;
                }
                add(pending);
                pending = {};
            }
            if (valueLength > 0 && IsHexOfLength(token, 8)) {
                pending = token;
            } else {
                add(token);
            }
        }
        // An address with no value after it is still written, so no token is lost.
        if (!pending.empty()) {
            add(pending);
        }
    };
    for (size_t pos = 0;;) {
        const size_t next = code.find(kLiteralLineBreak, pos);
        addStretch(code.substr(pos, next == std::string_view::npos ? next : next - pos));
        if (next == std::string_view::npos) {
            return text;
        }
        pos = next + kLiteralLineBreak.size();
    }
}

ShownCheat ShowCheat(const Cheat& cheat, const CheatFile& file, CheatPlatform platform) {
    // The code is split before it is decoded. In "A&#43;B" the entity stands for a plus sign,
    // which would separate two tokens if decoding came first; in this order it remains one line,
    // "A+B".
    return {DecodeCheatTextUtf8(cheat.name, file.encoding),
            DecodeCheatTextUtf8(cheat.note, file.encoding),
            DecodeCheatTextUtf8(cheat.author, file.encoding),
            DecodeCheatTextUtf8(CheatCodeText(cheat.code, file.format, platform), file.encoding)};
}

void AppendFindText(const ShownCheat& cheat, std::string& out) {
    // The LF follows empty texts too, so a cheat adds at least four, and a phrase without a line
    // break cannot match across the end of one text and the start of the next.
    for (const std::string* text : {&cheat.name, &cheat.note, &cheat.author, &cheat.code}) {
        out += *text;
        out.push_back('\n');
    }
}

void AppendFindText(const CheatGroup& group, TextEncoding encoding, std::string& out) {
    out += DecodeCheatTextUtf8(group.name, encoding);
    out.push_back('\n');
    out += DecodeCheatTextUtf8(group.id, encoding);
    out.push_back('\n');
}

std::string FindTextOf(const CheatFile& file, CheatPlatform platform) {
    std::string text;
    for (const Cheat& cheat : file.cheats) {
        AppendFindText(ShowCheat(cheat, file, platform), text);
    }
    for (const CheatGroup& group : file.groups) {
        AppendFindText(group, file.encoding, text);
    }
    return text;
}

// Looks at the code as given and needs two equal characters in a row: a single "?" or a mixed "Xx"
// does not count.
bool CodeHasBlanks(std::string_view code) {
    return code.find("??") != std::string_view::npos || code.find("XX") != std::string_view::npos ||
           code.find("xx") != std::string_view::npos;
}

}  // namespace varmelik
