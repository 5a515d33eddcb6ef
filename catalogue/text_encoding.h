#pragma once

#include <string>
#include <string_view>

namespace varmelik {

// How entry texts and names are turned into what the user reads, and typed text back into the
// bytes the catalogue matches against. Names use the file system's encoding (UTF-8 on Linux,
// Windows-1251 on Windows).

char16_t DecodeCp1251(unsigned char byte);
// The Windows-1251 byte of `cp`, or '?' where it has none.
char EncodeCp1251(char32_t cp);

// Upper-case Latin (ASCII and Latin-1) and Cyrillic letters to lower case; everything else as is.
// Every pair of letters it joins has UTF-8 forms of the same length.
char32_t FoldCase(char32_t cp);

// Decodes one UTF-8 sequence at `pos` and advances past it; false, without advancing, where no
// valid sequence starts (overlong forms, surrogates and values above U+10FFFF included).
bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp);

// Writes `cp` as UTF-8 into `out`, which has room for 4 bytes; returns the number written.
size_t PutUtf8(char32_t cp, char* out);

// True for a text that starts with a UTF-8 byte-order mark, or is valid UTF-8 holding at least one
// multi-byte sequence. Everything else is read as Windows-1251.
bool IsUtf8Text(std::string_view bytes);

// Decodes an entry text for display, dropping every CR (line ends become LF) and a leading
// byte-order mark. `out` must have room for bytes.size() units; returns the number written.
size_t DecodeEntryText(std::string_view bytes, char16_t* out);

// A name as shown on one row: bytes that do not decode become U+FFFD, control characters their
// visible pictures (U+2400 to U+2421).
std::u16string DisplayName(std::string_view name);

// Typed text as the bytes a name would hold (used for the search text).
std::string NameFromDisplay(std::u16string_view text);

}  // namespace varmelik
