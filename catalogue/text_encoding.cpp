/*
 * Turns the bytes of names and texts into Unicode characters and back, for UTF-8 and the 8-bit
 * Windows-1251 and DOS 866 code pages. A name carries no mark of its encoding, so EncodingOfName
 * guesses it from the bytes, and the result steers the character-by-character reading when a name
 * is shown or folded. Typed text goes the other way: it is decoded strictly and then either folded
 * or encoded anew to match a name's bytes. The functions share only constant tables, so they can
 * be called in any order.
 */
#include "text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "letter_fold.h"

namespace varmelik {
namespace {

// Windows-1251 bytes 0x80 to 0xFF as UTF-16; 0x98 is unassigned.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// DOS 866 bytes 0x80 to 0xFF as UTF-16.
constexpr std::array<char16_t, 128> kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The encoding typed text arrives in (see NameFromDisplay).
constexpr NameEncoding kTypedEncoding = NameEncoding::Utf8;

// Ё and ё lie outside the unbroken run from А to я, so they are tested separately.
bool IsRussianLetter(char32_t cp) {
    return (cp >= 0x0410 && cp <= 0x044F) || cp == 0x0401 || cp == 0x0451;
}

// How much a character read from a byte above 0x7F speaks for the reading that gave it: Russian
// letters most, the punctuation game titles carry a little, anything else against it.
int NameCharWeight(char32_t cp) {
    if (IsRussianLetter(cp)) {
        return 2;
    }
    switch (cp) {
        case 0x00A0:  // no-break space
        case 0x00A9:  // ©
        case 0x00AB:  // «
        case 0x00AE:  // ®
        case 0x00BB:  // »
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2018:  // ‘
        case 0x2019:  // ’
        case 0x201C:  // “
        case 0x201D:  // ”
        case 0x201E:  // „
        case 0x2026:  // …
        case 0x2116:  // №
        case 0x2122:  // ™
            return 1;
        default:
            // As heavy as a Russian letter but negative, so one unlikely character cancels one
            // likely letter.
            return -2;
    }
}

// True when all of `bytes` is valid UTF-8; `multiByte` tells whether any character is not ASCII.
bool IsValidUtf8(std::string_view bytes, bool& multiByte) {
    // Meaningful only when the result is true: after a failure it covers just the characters
    // before the bad byte.
    multiByte = false;
    size_t pos = 0;
    char32_t cp = 0;
    while (pos < bytes.size()) {
        // Plain ASCII runs are the common case; skip them eight bytes at a time.
        while (bytes.size() - pos >= 8) {
            // The eight bytes are ORed together, so the top bit of the result is set if any of
            // them is not ASCII. The run then stops and the characters are decoded singly until
            // eight plain bytes follow again.
            unsigned char any = 0;
            for (size_t i = 0; i < 8; ++i) {
                any |= static_cast<unsigned char>(bytes[pos + i]);
            }
            if (any & 0x80) {
                break;
            }
            pos += 8;
        }
        // A text whose ASCII run ends exactly at its end leaves nothing to decode, and NextUtf8
        // reads its first byte without checking that there is one.
        if (pos == bytes.size()) {
            break;
        }
        if (!NextUtf8(bytes, pos, cp)) {
            return false;
        }
        multiByte = multiByte || cp >= 0x80;
    }
    return true;
}

// The byte of an 8-bit code page for `cp`, or std::nullopt.
std::optional<char> EncodeByte(char32_t cp, NameEncoding encoding) {
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    // Every encoding but DOS 866 falls to the Windows-1251 table, so callers must deal with UTF-8
    // before calling.
    const auto& high = encoding == NameEncoding::Cp866 ? kCp866High : kCp1251High;
    for (size_t i = 0; i < high.size(); ++i) {
        // U+FFFD stands in the Windows-1251 table only to mark the unassigned byte 0x98. Without
        // the second test a typed U+FFFD would be encoded as that byte.
        if (high[i] == cp && cp != kReplacement) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Writes one unit, or two for a character above U+FFFF, and returns the position after them. The
// buffer must have room for two.
char16_t* PutUtf16(char32_t cp, char16_t* out) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        // The 20 bits left after the subtraction are split in halves. U+1F600 leaves 0xF600, whose
        // upper ten bits are 0x3D and lower ten 0x200, giving the pair D83D DE00.
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

// Appends UTF-16 `text` as UTF-8: a surrogate pair is one character, and a lone surrogate, which
// has no UTF-8 form, is U+FFFD.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of PutUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            // The extra step of the index keeps the second half from being read again as a lone
            // surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // A joined pair is above U+FFFF by now, so only an unpaired half is still in this range.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        char utf8[4];
        out.append(utf8, PutUtf8(cp, utf8));
    }
}

}  // namespace

// All or nothing: one malformed sequence rejects the whole text. An empty text is valid and gives
// an empty string, not std::nullopt.
std::optional<std::u32string> DecodeTyped(std::string_view typed) {
    std::u32string characters;
    characters.reserve(typed.size());
    size_t pos = 0;
    while (pos < typed.size()) {
        char32_t cp = 0;
        // The encoding is tested first so that NextUtf8 runs, and moves the position, only for
        // UTF-8; otherwise the branch below would start from a position already moved.
        if (kTypedEncoding == NameEncoding::Utf8 && !NextUtf8(typed, pos, cp)) {
            return std::nullopt;
        }
        if (kTypedEncoding != NameEncoding::Utf8) {
            cp = NextNameChar(typed, kTypedEncoding, pos);
        }
        characters.push_back(cp);
    }
    return characters;
}

// Strictly decodes the character at `pos`, which must be inside `s`. On success `pos` moves past
// it; on failure `pos` stays where it was, so the caller decides how to go on, but `cp` may hold a
// partial value.
bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    }
    size_t length = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only begin needlessly long forms of ASCII, bytes from 0xF5 up would
    // exceed U+10FFFF, and 0x80 to 0xBF only continue a character, so none of them is accepted as
    // a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (s.size() - pos < length) {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        // Each continuation byte adds six bits. For "я", bytes D1 8F, the lead leaves 0x11, and
        // 0x11 << 6 | 0x0F is 0x44F.
        cp = (cp << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 is too long a form of zero, F4 90 80
    // 80 is past U+10FFFF, and ED A0 80 is a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    pos += length;
    return true;
}

// Returns the number of bytes written, with no terminator; `out` needs room for four. U+044F
// becomes D1 8F: 0xC0 | 0x11, then 0x80 | 0x0F.
size_t PutUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Searches by decoding every byte value in turn, which keeps it in step with DecodeCp1251. A
// character the code page lacks becomes a question mark, where EncodeByte reports the failure
// instead.
char EncodeCp1251(char32_t cp) {
    for (int b = 0; b < 256; ++b) {
        if (DecodeCp1251(static_cast<unsigned char>(b)) == cp) {
            return static_cast<char>(b);
        }
    }
    return '?';
}

char16_t DecodeCp1251(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kCp1251High[byte - 0x80];
}

char16_t DecodeCp866(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kCp866High[byte - 0x80];
}

// UTF-8 is tried first because its rules are strict enough that 8-bit Russian text seldom
// satisfies them. Plain ASCII and empty names also end there, and read the same in all three
// encodings.
NameEncoding EncodingOfName(std::string_view name) {
    bool multiByte = false;
    if (IsValidUtf8(name, multiByte)) {
        return NameEncoding::Utf8;
    }
    // 0xB0-0xDF are box-drawing characters in DOS 866, which no name holds; Windows-1251 keeps
    // its capitals, ё, № and » there. Otherwise the reading with the likelier characters wins.
    int score866 = 0;
    int score1251 = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // One such byte settles the matter at once, whatever the scores so far.
        if (byte >= 0xB0 && byte <= 0xDF) {
            return NameEncoding::Cp1251;
        }
        if (byte >= 0x80) {
            // Bytes 8C A0 E0 are "Мар" in DOS 866, scoring 6. In Windows-1251 they are a
            // non-Russian letter, a no-break space and "а", scoring -2 + 1 + 2 = 1, so DOS 866
            // wins.
            score866 += NameCharWeight(DecodeCp866(byte));
            score1251 += NameCharWeight(DecodeCp1251(byte));
        }
    }
    // A tie goes to Windows-1251. Its "мир", bytes EC E8 F0, reads in DOS 866 as "ьшЁ", and both
    // readings score 6.
    return score866 > score1251 ? NameEncoding::Cp866 : NameEncoding::Cp1251;
}

size_t NameLength(std::string_view name, NameEncoding encoding) {
    if (encoding != NameEncoding::Utf8) {
        return name.size();
    }
    size_t characters = 0;
    for (const char c : name) {
        // Counts the bytes that are not UTF-8 continuation bytes, one for each character: "Марио"
        // has ten bytes and five characters.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return characters;
}

// Adds to `out` without clearing it. After a character beyond ASCII the loop tries the eight-byte
// path again, so mixed names still gain from it.
void AppendFoldedName(std::string_view name, NameEncoding encoding, std::string& out) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t pos = 0;
    while (pos < name.size()) {
        // Plain ASCII is the common case: folded eight bytes at a time. Each byte is below 0x80,
        // so adding to it never carries into the next one.
        while (name.size() - pos >= 8) {
            uint64_t chunk = 0;
            // Copying avoids an unaligned read, and as each byte is handled alone and copied back
            // the same way, the machine's byte order does not matter.
            std::memcpy(&chunk, name.data() + pos, sizeof chunk);
            if (chunk & kHighBits) {
                break;
            }
            // Adding 0x3F sets a byte's top bit from 'A' up, and adding 0x25 sets it only past
            // 'Z'; a capital has the first without the second. 'M' (0x4D) gives 0x8C and 0x72, so
            // it gains 0x20 and becomes 'm', while '[' (0x5B) gives 0x9A and 0x80 and stays.
            const uint64_t fromA = chunk + kOnes * (0x80 - 'A');
            const uint64_t pastZ = chunk + kOnes * (0x80 - 'Z' - 1);
            chunk |= (fromA & ~pastZ & kHighBits) >> 2;  // 0x80 >> 2 is the case bit 0x20
            char folded[sizeof chunk];
            std::memcpy(folded, &chunk, sizeof chunk);
            out.append(folded, sizeof folded);
            pos += sizeof chunk;
        }
        if (pos == name.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(name[pos]);
        if (byte < 0x80) {
            out.push_back(
                static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
            ++pos;
            continue;
        }
        char utf8[4];
        out.append(utf8, PutUtf8(FoldLetter(NextNameChar(name, encoding, pos)), utf8));
    }
}

// Text of ASCII alone gives false, which loses nothing, since Windows-1251 reads those bytes the
// same. A byte-order mark decides by itself, even if invalid bytes follow.
bool IsUtf8Text(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) {
        return true;
    }
    bool multiByte = false;
    return IsValidUtf8(bytes, multiByte) && multiByte;
}

// Writes without a bounds check or a terminator, so the caller must provide the room. A valid
// UTF-8 character never takes more units than it has bytes: four bytes make at most a pair.
size_t DecodeEntryText(std::string_view bytes, char16_t* out) {
    char16_t* const start = out;
    // One loop per encoding, so the encoding is not asked again for every character.
    if (IsUtf8Text(bytes)) {
        // Only after a byte-order mark can a byte fail to decode.
        size_t pos = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        while (pos < bytes.size()) {
            out = PutUtf16(NextTextChar(bytes, pos, TextEncoding::Utf8), out);
        }
    } else {
        size_t pos = 0;
        while (pos < bytes.size()) {
            out = PutUtf16(NextTextChar(bytes, pos, TextEncoding::Cp1251), out);
        }
    }
    // Counts UTF-16 units, so a surrogate pair counts as two.
    return static_cast<size_t>(out - start);
}

std::u16string DisplayName(std::string_view name) {
    const NameEncoding encoding = EncodingOfName(name);
    std::u16string shown;
    shown.reserve(name.size());
    size_t pos = 0;
    while (pos < name.size()) {
        char32_t cp = NextNameChar(name, encoding, pos);
        // Control characters get their visible pictures, so a name stays on one row.
        if (cp < 0x20) {
            // The pictures lie in the same order as the controls: a tab, 0x09, becomes U+2409.
            cp += 0x2400;
        } else if (cp == 0x7F) {
            // Delete is not among the first 32 controls, so its picture is not reached by the same
            // offset.
            cp = 0x2421;
        }
        // One unit at a time: appending a pair from a local array draws a false -Wrestrict from
        // MinGW's GCC 12.
        char16_t units[2];
        const char16_t* const end = PutUtf16(cp, units);
        for (const char16_t* unit = units; unit != end; ++unit) {
            shown.push_back(*unit);
        }
    }
    return shown;
}

// Each part between separators goes through DisplayName by itself, so a path may mix folders named
// in different encodings. Splitting on bytes is sound because a separator's byte is never part of
// another character in these encodings.
std::string DisplayPath(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
#ifdef _WIN32
    // The extended form is for Win32 alone: "\\?\C:\x" is shown as "C:\x", and
    // "\\?\UNC\server\share" as "\\server\share".
    constexpr std::string_view kExtended = "\\\\?\\";
    constexpr std::string_view kUnc = "UNC\\";
    if (path.starts_with(kExtended)) {
        path.remove_prefix(kExtended.size());
        if (path.starts_with(kUnc)) {
            path.remove_prefix(kUnc.size());
            shown.append("\\\\");
        }
    }
#endif
    size_t start = 0;
    // The start may equal the size: after a closing separator one empty part is read and adds
    // nothing. The last part sets the start to one past the size, which ends the loop.
    while (start <= path.size()) {
#ifdef _WIN32
        size_t end = path.find_first_of("/\\", start);
#else
        size_t end = path.find('/', start);
#endif
        if (end == std::string_view::npos) {
            end = path.size();
        }
        AppendUtf16AsUtf8(DisplayName(path.substr(start, end - start)), shown);
        // The separator found is copied as it stands, so on Windows a path with both kinds keeps
        // them.
        if (end < path.size()) {
            shown.push_back(path[end]);
        }
        start = end + 1;
    }
    return shown;
}

// The result is UTF-8 whatever encoding the shown name was stored in; TypedTextIn gives the bytes
// for another encoding.
std::string NameFromDisplay(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    AppendUtf16AsUtf8(text, bytes);
    return bytes;
}

std::optional<std::string> TypedTextIn(std::string_view typed, NameEncoding encoding) {
    // Text already in the wanted encoding is returned unchecked, so malformed input is reported
    // only when a conversion is needed.
    if (encoding == kTypedEncoding) {
        return std::string(typed);
    }
    const std::optional<std::u32string> characters = DecodeTyped(typed);
    if (!characters) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(typed.size());
    for (const char32_t cp : *characters) {
        if (encoding == NameEncoding::Utf8) {
            char utf8[4];
            bytes.append(utf8, PutUtf8(cp, utf8));
            continue;
        }
        const std::optional<char> byte = EncodeByte(cp, encoding);
        if (!byte) {
            // One character the code page lacks fails the whole text, rather than being replaced
            // and matching something that was not typed. "я" can be written in both pages, as 0xEF
            // in DOS 866 and 0xFF in Windows-1251.
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

// Gives UTF-8 in folded case, the form AppendFoldedName gives names, so the two can be compared
// byte by byte whatever encoding the name had. Malformed input gives std::nullopt, not a partly
// folded text.
std::optional<std::string> FoldedTypedText(std::string_view typed) {
    const std::optional<std::u32string> characters = DecodeTyped(typed);
    if (!characters) {
        return std::nullopt;
    }
    std::string folded;
    folded.reserve(typed.size());
    for (const char32_t cp : *characters) {
        char utf8[4];
        folded.append(utf8, PutUtf8(FoldLetter(cp), utf8));
    }
    return folded;
}

}  // namespace varmelik
