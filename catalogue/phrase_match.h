#pragma once

// Matching a phrase in a text held in memory, the way the search in every text does it: the
// phrase is compiled once into byte patterns for UTF-8 and Windows-1251 texts (see Phrase), and a
// text is searched as raw bytes. Internal to the catalogue; FindTextInEntries and TextHoldsPhrase
// (full_text.h) are the public face.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "text_encoding.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARMELIK_SSE2 1
#endif

namespace varmelik::text_search {

// Letter case ignored, and ё read as е: texts and readers write either. Every fold of a phrase
// and of the text it is matched in goes through here.
inline constexpr char32_t kSmallYe = 0x0435;
inline constexpr char32_t kSmallYo = 0x0451;
inline char32_t FoldForSearch(char32_t cp) {
    const char32_t folded = FoldCase(cp);
    return folded == kSmallYo ? kSmallYe : folded;
}

// One character of the phrase as the bytes that may stand for it in a text: up to four forms of
// the same length (upper and lower case; е, Е, ё and Ё for е).
struct Unit {
    static constexpr int kMaxForms = 4;

    size_t length = 0;
    int forms = 0;
    std::array<std::array<char, 4>, kMaxForms> bytes{};

    void Add(const char* form, size_t size) {
        length = size;
        std::memcpy(bytes[static_cast<size_t>(forms)].data(), form, size);
        ++forms;
    }
    // Fills the unused places with the first form: At and the filter compare with two or four
    // forms without counting them.
    void Pad() {
        for (int i = std::max(forms, 1); i < kMaxForms; ++i) {
            bytes[static_cast<size_t>(i)] = bytes[0];
        }
    }
    bool At(const char* p) const {
        if (length == 1) {
            return *p == bytes[0][0] || *p == bytes[1][0] ||
                   (forms > 2 && (*p == bytes[2][0] || *p == bytes[3][0]));
        }
        return std::memcmp(p, bytes[0].data(), length) == 0 ||
               std::memcmp(p, bytes[1].data(), length) == 0 ||
               (forms > 2 && (std::memcmp(p, bytes[2].data(), length) == 0 ||
                              std::memcmp(p, bytes[3].data(), length) == 0));
    }
};

// The phrase as byte forms in one encoding. Candidates are found by two bytes (the last byte of
// the first and of the last character, in any of its forms), sixteen positions at a time, and
// then checked character by character. Only е and ё have more than two forms, so the filter
// compares with four bytes at a probe only for a phrase that starts or ends with one of them.
class Pattern {
public:
    Pattern() = default;
    explicit Pattern(std::vector<Unit> units) : units_(std::move(units)) {
        for (Unit& unit : units_) {
            unit.Pad();
            length_ += unit.length;
        }
        offsetA_ = units_.front().length - 1;
        offsetB_ = length_ - 1;
        for (size_t i = 0; i < Unit::kMaxForms; ++i) {
            a_[i] = units_.front().bytes[i][offsetA_];
            b_[i] = units_.back().bytes[i][units_.back().length - 1];
        }
        wide_ = units_.front().forms > 2 || units_.back().forms > 2;
    }

    bool Possible() const { return length_ > 0; }
    size_t Length() const { return length_; }

    // The first start in [begin, end) of a match that ends by `end`.
    const char* Find(const char* begin, const char* end) const {
        return wide_ ? FindWith<4>(begin, end) : FindWith<2>(begin, end);
    }

private:
    // `Probes` bytes are compared at each of the two probe positions.
    template <size_t Probes>
    const char* FindWith(const char* begin, const char* end) const {
        if (end - begin < static_cast<ptrdiff_t>(length_)) {
            return nullptr;
        }
        const char* const last = end - length_;
        const char* p = begin;
#ifdef VARMELIK_SSE2
        __m128i a[Probes];
        __m128i b[Probes];
        for (size_t i = 0; i < Probes; ++i) {
            a[i] = _mm_set1_epi8(a_[i]);
            b[i] = _mm_set1_epi8(b_[i]);
        }
        // Sixteen starts at a time; the loads stay inside [begin, end).
        for (; last - p >= 15; p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offsetA_));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offsetB_));
            __m128i atA = _mm_cmpeq_epi8(x, a[0]);
            __m128i atB = _mm_cmpeq_epi8(y, b[0]);
            for (size_t i = 1; i < Probes; ++i) {
                atA = _mm_or_si128(atA, _mm_cmpeq_epi8(x, a[i]));
                atB = _mm_or_si128(atB, _mm_cmpeq_epi8(y, b[i]));
            }
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(atA, atB)));
            // Most blocks hold no candidate: that is the loop's straight path.
            if (mask == 0) [[likely]] {
                continue;
            }
            for (; mask != 0; mask &= mask - 1) {
                const char* start = p + std::countr_zero(mask);
                if (MatchesAt(start)) {
                    return start;
                }
            }
        }
#endif
        const auto in = [](char c, const std::array<char, Unit::kMaxForms>& probes) {
            bool found = false;
            for (size_t i = 0; i < Probes; ++i) {
                found = found || c == probes[i];
            }
            return found;
        };
        for (; p <= last; ++p) {
            if (in(p[offsetA_], a_) && in(p[offsetB_], b_) && MatchesAt(p)) {
                return p;
            }
        }
        return nullptr;
    }

    bool MatchesAt(const char* p) const {
        for (const Unit& unit : units_) {
            if (!unit.At(p)) {
                return false;
            }
            p += unit.length;
        }
        return true;
    }

    std::vector<Unit> units_;
    size_t length_ = 0;
    size_t offsetA_ = 0;
    size_t offsetB_ = 0;
    std::array<char, Unit::kMaxForms> a_{};
    std::array<char, Unit::kMaxForms> b_{};
    bool wide_ = false;
};

// A phrase compiled once per search. Letters of both cases (and ё for е) become byte forms in
// UTF-8 and in Windows-1251, so texts are searched as raw bytes. A phrase that is all ASCII has the
// same bytes in both encodings, and no text's encoding need be known. A phrase holding U+FFFD
// (which also stands for bytes that do not decode) is matched by decoding the text instead.
class Phrase {
public:
    explicit Phrase(std::string_view utf8) {
        size_t pos = 0;
        while (pos < utf8.size()) {
            const char32_t cp = NextTextChar(utf8, pos, TextEncoding::Utf8);
            if (cp == 0 || cp == '\r' || cp == '\n') {
                folded_.clear();
                return;  // a text holds no NUL, and no match crosses a line end
            }
            folded_.push_back(FoldForSearch(cp));
        }
        if (folded_.empty()) {
            return;
        }
        decode_ = std::find(folded_.begin(), folded_.end(), kReplacement) != folded_.end();
        ascii_ = std::all_of(folded_.begin(), folded_.end(), [](char32_t cp) { return cp < 0x80; });
        std::vector<Unit> utf8Units(folded_.size());
        std::vector<Unit> cp1251Units(folded_.size());
        bool in1251 = true;
        for (size_t i = 0; i < folded_.size(); ++i) {
            const char32_t folded = folded_[i];
            // The small letters read as `folded` (ё as well as е) and their capitals: FoldCase
            // lowers by 0x20 or 0x50, and the letters it joins share one UTF-8 length.
            const std::u32string_view lowers = folded == kSmallYe
                                                   ? std::u32string_view(U"\u0435\u0451")
                                                   : std::u32string_view(&folded, 1);
            for (const char32_t lower : lowers) {
                for (const char32_t shift : {0, 0x20, 0x50}) {
                    const char32_t cp = lower - shift;
                    if (cp <= lower && FoldForSearch(cp) == folded) {
                        char form[4];
                        utf8Units[i].Add(form, PutUtf8(cp, form));
                    }
                }
            }
            for (int byte = 1; byte < 256; ++byte) {
                const auto b = static_cast<unsigned char>(byte);
                if (FoldForSearch(DecodeCp1251(b)) == folded) {
                    if (cp1251Units[i].forms == Unit::kMaxForms) {
                        decode_ = true;  // more forms than a unit holds: left to decoding
                        break;
                    }
                    const char form = static_cast<char>(b);
                    cp1251Units[i].Add(&form, 1);
                }
            }
            in1251 = in1251 && cp1251Units[i].forms > 0;
        }
        if (decode_) {
            return;
        }
        utf8_ = Pattern(std::move(utf8Units));
        if (in1251) {
            cp1251_ = Pattern(std::move(cp1251Units));
        }
    }

    bool MatchesNothing() const { return folded_.empty(); }
    bool NeedsEncoding() const { return !ascii_; }

    // The most bytes one match spans in a text of `encoding`.
    size_t MaxBytes(TextEncoding encoding) const {
        if (decode_) {
            return folded_.size() * (encoding == TextEncoding::Utf8 ? 4 : 1);
        }
        return std::max<size_t>(PatternFor(encoding).Length(), 1);
    }

    // Looks for a match starting in [from, limit) of `text`, whose encoding is known; a match may
    // run on to the end of `text`. `resume` is where starts at or after `limit` begin: a
    // character boundary.
    bool FindIn(std::string_view text, size_t from, size_t limit, TextEncoding encoding,
                size_t& resume) const {
        resume = std::max(from, limit);
        if (!decode_) {
            const Pattern& pattern = PatternFor(encoding);
            if (!pattern.Possible() || limit <= from) {
                return false;
            }
            const char* const end =
                text.data() + std::min(text.size(), limit + pattern.Length() - 1);
            return pattern.Find(text.data() + from, end) != nullptr;
        }
        size_t pos = from;
        while (pos < limit) {
            if (DecodedMatchAt(text, pos, encoding)) {
                return true;
            }
            NextTextChar(text, pos, encoding);
        }
        resume = pos;
        return false;
    }

    // True when the text the user sees holds the phrase; `text` is cut at its first NUL.
    bool HoldsIn(std::string_view text) const {
        if (MatchesNothing()) {
            return false;
        }
        size_t resume = 0;
        if (!NeedsEncoding()) {
            return FindIn(text, 0, text.size(), TextEncoding::Utf8, resume);
        }
        const size_t bom = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        if (decode_) {
            const TextEncoding encoding =
                IsUtf8Text(text) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
            const size_t from = encoding == TextEncoding::Utf8 ? bom : 0;
            return FindIn(text, from, text.size(), encoding, resume);
        }
        // Most texts hold the phrase in neither encoding; only a text that does is validated.
        const bool asUtf8 = FindIn(text, bom, text.size(), TextEncoding::Utf8, resume);
        if (bom != 0) {
            return asUtf8;
        }
        const bool as1251 = FindIn(text, 0, text.size(), TextEncoding::Cp1251, resume);
        if (!asUtf8 && !as1251) {
            return false;
        }
        return IsUtf8Text(text) ? asUtf8 : as1251;
    }

private:
    const Pattern& PatternFor(TextEncoding encoding) const {
        return encoding == TextEncoding::Utf8 ? utf8_ : cp1251_;
    }

    bool DecodedMatchAt(std::string_view text, size_t pos, TextEncoding encoding) const {
        for (const char32_t folded : folded_) {
            if (pos >= text.size() || FoldForSearch(NextTextChar(text, pos, encoding)) != folded) {
                return false;
            }
        }
        return true;
    }

    std::vector<char32_t> folded_;
    bool ascii_ = false;
    bool decode_ = false;
    Pattern utf8_;
    Pattern cp1251_;
};

}  // namespace varmelik::text_search
