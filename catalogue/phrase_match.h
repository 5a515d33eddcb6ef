#pragma once

// Matching a phrase in a text held in memory, the way the search in every text does it: the
// phrase is compiled once into byte patterns for UTF-8 and Windows-1251 texts (see Phrase), and a
// text is searched as raw bytes. Internal to the catalogue; FindTextInEntries and TextHoldsPhrase
// (full_text.h) are the public face.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "letter_fold.h"
#include "text_encoding.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARMELIK_SSE2 1
#endif

namespace varmelik::text_search {

// The letters of a phrase as they are matched, each read by FoldLetter (case ignored, ё as е), as
// the find bar reads them too. None when the phrase holds NUL, CR or LF: a text holds no NUL,
// and no match crosses a line end.
inline std::vector<char32_t> FoldPhrase(std::u32string_view phrase) {
    std::vector<char32_t> folded;
    folded.reserve(phrase.size());
    for (const char32_t cp : phrase) {
        if (cp == 0 || cp == '\r' || cp == '\n') {
            return {};
        }
        folded.push_back(FoldLetter(cp));
    }
    return folded;
}

// One character of the phrase as the bytes that may stand for it in a text: up to four forms of
// the same length (upper and lower case; е, Е, ё and Ё for е).
struct Unit {
    static constexpr int kMaxForms = 4;
    static_assert(LetterForms::kMax <= kMaxForms);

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
// then checked character by character. Few letters have more than two forms (е with ё, Greek θ
// and ι), so the filter compares with four bytes at a probe only for a phrase that starts or ends
// with one of them.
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

// A phrase compiled once per search. Every form of each letter (FormsOfLetter) becomes bytes in
// UTF-8 and in Windows-1251, so texts are searched as raw bytes. A phrase that is all ASCII has the
// same bytes in both encodings, and no text's encoding need be known. A phrase holding U+FFFD
// (which also stands for bytes that do not decode) is matched by decoding the text instead.
//
// In UTF-8 a few letters have forms of another length than the letter itself (K and ſ for k and
// s, ᲀ for в, ẞ for ß). The pattern holds the forms of the letter's own length; a text that
// holds one of the others anywhere is matched by decoding it. Such texts are rare, and looking for
// the other forms' first bytes costs little beside the pattern's own search.
class Phrase {
public:
    explicit Phrase(std::string_view utf8) {
        std::u32string characters;
        characters.reserve(utf8.size());
        for (size_t pos = 0; pos < utf8.size();) {
            characters.push_back(NextTextChar(utf8, pos, TextEncoding::Utf8));
        }
        folded_ = FoldPhrase(characters);
        for (const char32_t cp : folded_) {
            char units[4];
            foldedUtf8_.append(units, PutUtf8(cp, units));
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
            char own[4];
            const size_t length = PutUtf8(folded, own);
            size_t widest = length;
            const LetterForms letter = FormsOfLetter(folded);
            for (const char32_t cp : letter.All()) {
                char form[4];
                const size_t size = PutUtf8(cp, form);
                if (size == length) {
                    utf8Units[i].Add(form, size);
                } else {
                    AddOtherLength(std::string_view(form, size));
                    widest = std::max(widest, size);
                }
            }
            widestUtf8_ += widest;
            for (int byte = 1; byte < 256; ++byte) {
                const auto b = static_cast<unsigned char>(byte);
                if (FoldLetter(DecodeCp1251(b)) == folded) {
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
    // The phrase's letters as FoldLetter reads them, as UTF-8 (see AppendFolded).
    const std::string& FoldedUtf8() const { return foldedUtf8_; }
    // False when a match is the same bytes in either encoding: ASCII letters with no other forms.
    bool NeedsEncoding() const { return !ascii_ || !otherLengths_.empty(); }

    // The most bytes one match spans in a text of `encoding`.
    size_t MaxBytes(TextEncoding encoding) const {
        if (decode_) {
            return folded_.size() * (encoding == TextEncoding::Utf8 ? 4 : 1);
        }
        if (encoding == TextEncoding::Utf8) {
            return std::max<size_t>(widestUtf8_, 1);
        }
        return std::max<size_t>(cp1251_.Length(), 1);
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
            if (pattern.Find(text.data() + from, end) != nullptr) {
                return true;
            }
            if (encoding != TextEncoding::Utf8 ||
                !HoldsOtherLength(text, from, std::min(text.size(), limit + widestUtf8_ - 1))) {
                return false;
            }
        }
        return DecodedFind(text, from, limit, encoding, resume);
    }

    // True when the text the user sees holds the phrase; `text` is cut at its first NUL.
    bool HoldsIn(std::string_view text) const {
        if (MatchesNothing()) {
            return false;
        }
        size_t resume = 0;
        const size_t bom = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        if (ascii_) {
            // ASCII forms read alike in either encoding; the others are UTF-8's alone.
            if (utf8_.Find(text.data(), text.data() + text.size()) != nullptr) {
                return true;
            }
            return HoldsOtherLength(text, 0, text.size()) && IsUtf8Text(text) &&
                   DecodedFind(text, bom, text.size(), TextEncoding::Utf8, resume);
        }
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

    void AddOtherLength(std::string_view form) {
        if (std::find(otherLengths_.begin(), otherLengths_.end(), form) == otherLengths_.end()) {
            otherLengths_.emplace_back(form);
        }
        if (otherLeads_.find(form.front()) == std::string::npos) {
            otherLeads_.push_back(form.front());
        }
    }

    // True when [from, end) of `text` holds a UTF-8 form of another length than its letter's.
    bool HoldsOtherLength(std::string_view text, size_t from, size_t end) const {
        for (const char lead : otherLeads_) {
            const char* p = text.data() + from;
            const char* const stop = text.data() + end;
            while ((p = static_cast<const char*>(
                        std::memchr(p, lead, static_cast<size_t>(stop - p)))) != nullptr) {
                const std::string_view rest(p, static_cast<size_t>(stop - p));
                for (const std::string& form : otherLengths_) {
                    if (rest.starts_with(form)) {
                        return true;
                    }
                }
                ++p;
            }
        }
        return false;
    }

    bool DecodedFind(std::string_view text, size_t from, size_t limit, TextEncoding encoding,
                     size_t& resume) const {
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

    bool DecodedMatchAt(std::string_view text, size_t pos, TextEncoding encoding) const {
        for (const char32_t folded : folded_) {
            if (pos >= text.size() || FoldLetter(NextTextChar(text, pos, encoding)) != folded) {
                return false;
            }
        }
        return true;
    }

    std::vector<char32_t> folded_;
    std::string foldedUtf8_;
    bool ascii_ = false;
    bool decode_ = false;
    Pattern utf8_;
    Pattern cp1251_;
    size_t widestUtf8_ = 0;  // the bytes of the phrase with each letter in its widest UTF-8 form
    // The UTF-8 forms of other lengths than their letters', and the bytes they start with.
    std::vector<std::string> otherLengths_;
    std::string otherLeads_;
};

}  // namespace varmelik::text_search
