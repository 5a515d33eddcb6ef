// libFuzzer target for the search in every text and the find bar's: TextHoldsPhrase, and the
// find bar's search in the shown lines, against a plain reference that decodes the text itself
// (its own UTF-8 reader, glibc's iconv for Windows-1251), folds its letters with FoldLetter (case,
// and ё as е) and looks for the phrase as a substring. A disagreement traps, so libFuzzer keeps
// the input.
//
// Input: the first byte is the phrase's length (mod 16), then the phrase (UTF-8), then the text.

#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "full_text.h"
#include "letter_fold.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// One UTF-8 sequence at `pos` by the standard's rules (no overlong forms, no surrogates, nothing
// above U+10FFFF); nullopt, without advancing, where none starts.
std::optional<char32_t> ReadUtf8(std::string_view s, size_t& pos) {
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > s.size()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

// Windows-1251 as glibc knows it; the one byte it has no character for reads as U+FFFD.
char32_t ReadCp1251(unsigned char byte) {
    static const iconv_t converter = iconv_open("UTF-32LE", "CP1251");
    char in = static_cast<char>(byte);
    char out[4] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        return 0xFFFD;
    }
    const auto u = [&out](int i) {
        return static_cast<char32_t>(static_cast<unsigned char>(out[i]));
    };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

void AppendUtf16(char32_t cp, std::u16string& out) {
    if (cp >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        cp = 0xDC00 + ((cp - 0x10000) & 0x3FF);
    }
    out.push_back(static_cast<char16_t>(cp));
}

// Letters as the program defines them: case folded, ё as е.
char32_t Fold(char32_t cp) {
    return varmelik::FoldLetter(cp);
}

// True when the find bar's search finds the phrase in the shown text, line by line as a text
// view holds it (UTF-16).
bool FindBarFinds(const std::vector<char32_t>& shown, std::string_view phrase) {
    std::u16string utf16Phrase;
    for (size_t pos = 0; pos < phrase.size();) {
        AppendUtf16(*ReadUtf8(phrase, pos), utf16Phrase);
    }
    const varmelik::ShownTextPhrase finder(utf16Phrase);
    std::u16string line;
    for (size_t i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || shown[i] == '\r' || shown[i] == '\n') {
            if (finder.First(line, 0)) {
                return true;
            }
            line.clear();
        } else {
            AppendUtf16(shown[i], line);
        }
    }
    return false;
}

// The text as the viewer shows it: cut at the first NUL; UTF-8 after a byte-order mark or when it
// is valid UTF-8 holding a character beyond ASCII (a byte that does not decode then reads as
// U+FFFD), Windows-1251 otherwise.
std::vector<char32_t> Shown(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    bool valid = true;
    bool beyondAscii = false;
    for (size_t pos = 0; pos < bytes.size() && valid;) {
        const std::optional<char32_t> cp = ReadUtf8(bytes, pos);
        valid = cp.has_value();
        beyondAscii = beyondAscii || (cp && *cp >= 0x80);
    }
    std::vector<char32_t> shown;
    if (bom || (valid && beyondAscii)) {
        for (size_t pos = bom ? 3 : 0; pos < bytes.size();) {
            const std::optional<char32_t> cp = ReadUtf8(bytes, pos);
            pos += cp ? 0 : 1;
            shown.push_back(cp.value_or(0xFFFD));
        }
    } else {
        for (const char c : bytes) {
            shown.push_back(ReadCp1251(static_cast<unsigned char>(c)));
        }
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t phraseLength = std::min<size_t>(data[0] % 16u, size - 1);
    const std::string_view phrase = input.substr(1, phraseLength);
    const std::string_view text = input.substr(1 + phraseLength);

    std::vector<char32_t> wanted;
    for (size_t pos = 0; pos < phrase.size();) {
        const std::optional<char32_t> cp = ReadUtf8(phrase, pos);
        if (!cp) {
            return 0;  // typed text is always valid UTF-8
        }
        wanted.push_back(Fold(*cp));
    }
    bool expected = !wanted.empty();
    for (const char32_t cp : wanted) {
        expected = expected && cp != 0 && cp != '\r' && cp != '\n';
    }
    const std::vector<char32_t> shown = Shown(text);
    if (expected) {
        std::vector<char32_t> folded = shown;
        for (char32_t& cp : folded) {
            cp = Fold(cp);
        }
        expected =
            std::search(folded.begin(), folded.end(), wanted.begin(), wanted.end()) != folded.end();
    }
    Check(varmelik::TextHoldsPhrase(text, phrase) == expected);
    Check(FindBarFinds(shown, phrase) == expected);
    return 0;
}
