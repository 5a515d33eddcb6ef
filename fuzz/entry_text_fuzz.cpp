// libFuzzer target for entry text normalisation, entry decoding and name display. Every check
// below is computed independently of the catalogue code; a broken one traps so libFuzzer keeps
// the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "entry_text.h"
#include "text_encoding.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines as the loader counts them: CR LF, a lone CR or a lone LF end one; an unterminated last
// line counts; nothing after the first NUL exists.
size_t CountLines(std::string_view raw) {
    size_t lines = 0;
    size_t i = 0;
    bool open = false;
    for (; i < raw.size() && raw[i] != '\0'; ++i) {
        if (raw[i] == '\r') {
            ++lines;
            open = false;
            if (i + 1 < raw.size() && raw[i + 1] == '\n') {
                ++i;
            }
        } else if (raw[i] == '\n') {
            ++lines;
            open = false;
        } else {
            open = true;
        }
    }
    return lines + (open ? 1 : 0);
}

// Strict UTF-8 by the byte ranges of the Unicode standard (no overlongs, no surrogates, nothing
// above U+10FFFF); a different formulation from the catalogue's decoder on purpose.
bool IsValidUtf8(std::string_view s, bool* multiByte) {
    *multiByte = false;
    size_t i = 0;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    auto inRange = [&](size_t k, unsigned char lo, unsigned char hi) {
        return k < s.size() && byte(k) >= lo && byte(k) <= hi;
    };
    while (i < s.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        *multiByte = true;
        if (b >= 0xC2 && b <= 0xDF) {
            if (!inRange(i + 1, 0x80, 0xBF)) {
                return false;
            }
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
            if (!inRange(i + 1, lo, hi) || !inRange(i + 2, 0x80, 0xBF)) {
                return false;
            }
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
            if (!inRange(i + 1, lo, hi) || !inRange(i + 2, 0x80, 0xBF) ||
                !inRange(i + 3, 0x80, 0xBF)) {
                return false;
            }
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

bool HasUnpairedSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return true;
            }
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// Only called on text without unpaired surrogates.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t{text[++i]} - 0xDC00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void CheckNormalize(std::string_view raw, const std::string& normalized) {
    Check(normalized.find('\0') == std::string::npos);
    Check(normalized.empty() == (raw.empty() || raw.front() == '\0'));
    Check(normalized.find('\r') == std::string::npos);
    Check(normalized.empty() || normalized.ends_with('\n'));
    Check(static_cast<size_t>(std::count(normalized.begin(), normalized.end(), '\n')) ==
          CountLines(raw));
    Check(varmelik::NormalizeEntryText(normalized) == normalized);
}

// The buffer is exactly as large as the documented bound, so ASan sees any write past it.
std::u16string Decode(std::string_view bytes) {
    const std::unique_ptr<char16_t[]> buffer(new char16_t[bytes.size()]);
    const size_t length = varmelik::DecodeEntryText(bytes, buffer.get());
    Check(length <= bytes.size());
    std::u16string decoded(buffer.get(), length);
    Check(!HasUnpairedSurrogate(decoded));
    return decoded;
}

void CheckDecode(std::string_view bytes) {
    const std::u16string decoded = Decode(bytes);
    bool multiByte = false;
    const bool valid = IsValidUtf8(bytes, &multiByte);
    const bool bom = bytes.starts_with(kByteOrderMark);
    const bool utf8 = varmelik::IsUtf8Text(bytes);
    Check(utf8 == (bom || (valid && multiByte)));
    if (utf8 && !bom) {
        Check(ToUtf8(decoded) == bytes);
    }
    // After a byte-order mark, valid UTF-8 round-trips the same way without the mark.
    const std::string_view afterMark = bytes.substr(bom ? kByteOrderMark.size() : 0);
    if (bom && IsValidUtf8(afterMark, &multiByte)) {
        Check(ToUtf8(decoded) == afterMark);
    }
    if (!utf8) {
        // Windows-1251 gives one unit per byte.
        Check(decoded.size() == bytes.size());
    }
}

void CheckDisplayName(std::string_view name) {
    const std::u16string shown = varmelik::DisplayName(name);
    for (const char16_t u : shown) {
        Check(u >= 0x20 && u != 0x7F);
    }
    Check(!HasUnpairedSurrogate(shown));
    const std::string back = varmelik::NameFromDisplay(shown);
    bool multiByte = false;
    Check(IsValidUtf8(back, &multiByte));
    bool control = false;
    for (const char c : name) {
        control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }
    if (IsValidUtf8(name, &multiByte) && !control) {
        Check(back == name);
    }
    // Typing a name as it is shown finds it: the shown text, put into the name's own encoding, is
    // the name, wherever each byte shows as a character of its own.
    if (!control && shown.find(u'\uFFFD') == std::u16string::npos) {
        const std::optional<std::string> typed =
            varmelik::TypedTextIn(back, varmelik::EncodingOfName(name));
        Check(typed && *typed == name);
        Check(varmelik::FoldedTypedText(back).has_value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string normalized = varmelik::NormalizeEntryText(raw);
    CheckNormalize(raw, normalized);
    CheckDecode(normalized);
    // The raw bytes too: CRs and NULs reach the decoder this way.
    CheckDecode(raw);
    CheckDisplayName(raw);
    return 0;
}
