#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varmelik {

// How entry texts and names are turned into what the user reads, and typed text back into the
// bytes the catalogue matches against.

// A UTF-8 byte-order mark: it may start a text and is no part of it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What a byte or a sequence that stands for no character reads as.
inline constexpr char16_t kReplacement = 0xFFFD;

// The first NUL ends a text: nothing after it is shown or searched, and a file need not be read
// past it. The bytes before it.
inline std::string_view CutAtNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

char16_t DecodeCp1251(unsigned char byte);
// The Windows-1251 byte of `cp`, or '?' where it has none.
char EncodeCp1251(char32_t cp);
char16_t DecodeCp866(unsigned char byte);

// How the bytes of one name are read. On Windows the catalogue reads names through the wide
// functions as UTF-8 (wide_path.h), so every name is UTF-8 there. Elsewhere names are the bytes a
// folder was copied with, decided per name:
// - valid UTF-8 (plain ASCII included) is UTF-8;
// - otherwise Windows-1251 when a byte is in 0xB0-0xDF, box-drawing characters in DOS 866 that
//   no name holds (1251 has its capitals, ё, № and » there);
// - otherwise the likelier reading: each byte above 0x7F counts for a reading by what it reads
//   as, a Russian letter most, punctuation of titles (« — № … ™) less, anything else against.
//   866 must score higher to win (it puts most letters at 0x80-0xAF, where 1251 has
//   punctuation and rare letters); a tie, such as lower-case letters from 0xE0-0xEF only, which
//   read as Russian either way, stays Windows-1251.
enum class NameEncoding : unsigned char { Utf8, Cp1251, Cp866 };
inline constexpr int kNameEncodings = 3;

NameEncoding EncodingOfName(std::string_view name);

// The number of characters of a name: code points for UTF-8, bytes for the 8-bit code pages.
size_t NameLength(std::string_view name, NameEncoding encoding);

// Appends the name's letters, decoded and folded by FoldLetter (letter_fold.h), as UTF-8: byte
// order of two such keys is the order of their code points, so keys compare as plain bytes.
void AppendFoldedName(std::string_view name, NameEncoding encoding, std::string& out);

// Decodes one UTF-8 sequence at `pos` and advances past it; false, without advancing, where no
// valid sequence starts (overlong forms, surrogates and values above U+10FFFF included).
bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp);

// Writes `cp` as UTF-8 into `out`, which has room for 4 bytes; returns the number written.
size_t PutUtf8(char32_t cp, char* out);

// True for a text that starts with a UTF-8 byte-order mark, or is valid UTF-8 holding at least one
// multi-byte sequence. Everything else is read as Windows-1251.
bool IsUtf8Text(std::string_view bytes);

// How a text's bytes are read, as IsUtf8Text decides.
enum class TextEncoding : unsigned char { Utf8, Cp1251 };

// The character at `pos` of a text (or a name) in `encoding`, advancing past it. In UTF-8 a byte
// that starts no valid sequence reads as U+FFFD on its own; in Windows-1251 a byte is a character.
// What the user reads of an entry and what the search in every text matches are decoded here
// alike.
inline char32_t NextTextChar(std::string_view text, size_t& pos, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1251) {
        return DecodeCp1251(static_cast<unsigned char>(text[pos++]));
    }
    char32_t cp = 0;
    if (!NextUtf8(text, pos, cp)) {
        ++pos;
        cp = kReplacement;
    }
    return cp;
}

// One character of a name at `pos`, advancing past it. Only a name that is not what its encoding
// says reads as U+FFFD in UTF-8. Inline: it is the inner step of folding and showing names.
inline char32_t NextNameChar(std::string_view name, NameEncoding encoding, size_t& pos) {
    if (encoding == NameEncoding::Cp866) {
        return DecodeCp866(static_cast<unsigned char>(name[pos++]));
    }
    return NextTextChar(name, pos,
                        encoding == NameEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251);
}

// Decodes an entry text for display, dropping a leading byte-order mark; line ends are kept as
// they are (LF, once ReadEntry has read it). `out` must have room for bytes.size() units; returns
// the number written.
size_t DecodeEntryText(std::string_view bytes, char16_t* out);

// A name as shown on one row, decoded by its EncodingOfName: a byte with no character (0x98 in
// Windows-1251) becomes U+FFFD, control characters their visible pictures (U+2400 to U+2421).
std::u16string DisplayName(std::string_view name);

// A path as messages show it, UTF-8: each of its names decoded as DisplayName decodes it, so a
// file is named in a message exactly as the list and the chooser show it. On Windows an extended
// path is shown plain: "\\?\C:\x" as "C:\x", "\\?\UNC\server\share" as "\\server\share".
std::string DisplayPath(std::string_view path);

// Typed text as UTF-8, the form the catalogue's names take on every system where names are not
// bytes of some other encoding. This is the form of the window's search text.
std::string NameFromDisplay(std::u16string_view text);

// Typed text, as NameFromDisplay gives it, in a name encoding; std::nullopt when one of its
// characters has no bytes there (or the text does not decode), so it occurs in no such name.
std::optional<std::string> TypedTextIn(std::string_view typed, NameEncoding encoding);

// The typed text's characters (as NameFromDisplay gives it); std::nullopt when it does not
// decode.
std::optional<std::u32string> DecodeTyped(std::string_view typed);

// Typed text decoded and folded as AppendFoldedName folds names; std::nullopt when it does not
// decode.
std::optional<std::string> FoldedTypedText(std::string_view typed);

}  // namespace varmelik
