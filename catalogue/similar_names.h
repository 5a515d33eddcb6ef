#pragma once

// Finding a game however its name was typed: the forms of a search text that an empty listing
// offers to try. Names and texts are compared under one loose folding (LooseFold); the typed text
// is tried as it is, in the other keyboard layout, in the other script, and with one typo, also
// in the other layout and script; every form is counted, and each that finds names is offered
// as the one text it looks for (SimilarNameMatcher).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "letter_fold.h"
#include "text_encoding.h"

namespace varmelik {

// A code point as similar names compare it: FoldLetter's letter (letter_fold.h); 0 for one that is
// dropped (IsPunctuationOrBlank: punctuation, blanks, control and format characters).
char32_t LooseFold(char32_t cp);

// Appends a name's characters, decoded by `encoding` and loosely folded, as UTF-8.
void AppendLooseFold(std::string_view name, NameEncoding encoding, std::string& out);
std::string LooseFoldText(std::u32string_view text);

// The text as typed with the other keyboard layout on, from the keys pressed: ЙЦУКЕН to QWERTY
// when it holds a Cyrillic letter, QWERTY to ЙЦУКЕН otherwise, both Shift layers and the
// punctuation keys included ("ьфкшщ" is "mario", "vfhbj" is "марио", "," is "б").
std::u32string SwapKeyboardLayout(std::u32string_view typed);

// The text written in the other script, letter for letter: Cyrillic in Latin letters and Latin in
// Cyrillic ones. The first spelling is the common one; then, for Cyrillic, the text wholly in each
// other way of writing it in Latin letters (х as "h", й as "i", ц as "c"; й as "j", ю as "ju";
// and as Russian writes English words: к as "c", ай as "i", кс as "x", дж as "j", a closing мен
// as "man"); then the common spelling with single letters written the other usual ways (щ as
// "sch", у as "oo"...), at most kMaxSpellings in all. A letter is only written as people write
// it: ы is "y", never "i". Case is folded.
std::vector<std::u32string> Transliterate(std::u32string_view typed);
inline constexpr size_t kMaxSpellings = 64;

// A pattern prepared for OccursWithOneTypo, to be looked for in many texts.
class OneTypoPattern {
public:
    explicit OneTypoPattern(std::u32string_view pattern = {});
    bool OccursIn(std::string_view text) const;

    // Buffers CorrectionsIn reuses.
    struct Scratch {
        std::vector<size_t> ends;
        std::vector<char32_t> characters;
        std::vector<size_t> offsets;
    };
    // Every distinct stretch of `text` (UTF-8) exactly one typo away from the pattern, as pieces
    // of `text`, into `found` (emptied first).
    void CorrectionsIn(std::string_view text, Scratch& scratch,
                       std::vector<std::string_view>& found) const;

private:
    // Calls atEnd(n) for every n such that a stretch ending after the text's first n characters
    // is at most one typo away from the pattern, until it returns true.
    template <class AtEnd>
    void FindEnds(std::string_view text, const AtEnd& atEnd) const;

    // Longer patterns are matched character by character.
    static constexpr size_t kMaxBits = 64;
    uint64_t MaskOf(char32_t c) const;

    std::u32string pattern_;
    // Bit i of a character's mask is set where the pattern holds it.
    std::array<uint64_t, 128> asciiMasks_{};
    std::vector<std::pair<char32_t, uint64_t>> otherMasks_;
};

// True when `pattern`, with at most one typo (a character wrong, missing, added, or two adjacent
// ones swapped), occurs in `text`. Both as loosely folded UTF-8.
bool OccursWithOneTypo(std::u32string_view pattern, std::string_view text);

// Fewer letters than this are not tried with a typo: too many names would match.
inline constexpr size_t kTypoFromLetters = 5;

// One way of reading the typed text, and the texts it looks for.
struct SimilarForm {
    enum class Kind {
        AsTyped,          // letters and digits as typed
        OtherLayout,      // typed with the other keyboard layout on
        OtherScript,      // in the other alphabet
        OneTypo,          // with one typo
        OtherLayoutTypo,  // in the other layout, with one typo
        OtherScriptTypo,  // in the other alphabet (its first spelling), with one typo
    };
    struct Spelling {
        std::string folded;      // loosely folded UTF-8: a name holding it is found
        std::u32string written;  // as the offer shows it: blanks kept, case as a person writes it
    };
    Kind kind;
    // Each counted on its own (the other alphabet's many); a typo form's one is the text its
    // typo is taken from.
    std::vector<Spelling> spellings;
};

// A form of the typed text that finds names, as the empty list offers it.
struct SimilarNames {
    SimilarForm::Kind kind = SimilarForm::Kind::AsTyped;
    std::string shown;  // UTF-8: the text looked for, as the user would write it
    std::string
        spelling;   // what a listing with NameMatch::Similar looks for: shown, loosely folded
    int count = 0;  // the names holding `spelling`
};

// What the names of some sections hold of a matcher's forms (SimilarNameMatcher::Count); tallies
// of other sections add up.
struct SimilarTally {
    struct Correction {
        int names = 0;    // holding it
        int unfound = 0;  // of those, the ones that do not hold the text it corrects
    };
    using Corrections = std::unordered_map<std::string, Correction>;

    std::vector<std::vector<int>> found;   // per form and spelling: the names holding it
    std::vector<Corrections> corrections;  // per form: for a typo form, each text it read as
    // Reused from name to name.
    OneTypoPattern::Scratch scratch;
    std::vector<std::string_view> stretches;
    // Per form: the reading last counted and its counts in `corrections`, at hand for the next
    // name; a copy starts afresh, as its counts are elsewhere.
    struct LastReading {
        std::string text;
        Correction* counts = nullptr;
        LastReading() = default;
        LastReading(const LastReading& /*other*/) {}
        LastReading& operator=(const LastReading& other) {
            if (this != &other) {
                text.clear();
                counts = nullptr;
            }
            return *this;
        }
        ~LastReading() = default;
    };
    std::vector<LastReading> lastReadings;

    void Add(const SimilarTally& other);
};

// The forms of a typed text, each counted in every name, and what is offered of them.
class SimilarNameMatcher {
public:
    // `typed`: UTF-8, as the window applies it. A text that folds to nothing has no forms. The
    // other layout and alphabet are tried from kOtherFormsFromLetters letters and digits on, a
    // typo from kTypoFromLetters.
    explicit SimilarNameMatcher(std::string_view typed);

    const std::vector<SimilarForm>& Forms() const { return forms_; }

    SimilarTally NewTally() const;
    // Counts what the loosely folded name holds of each form.
    void Count(std::string_view foldedName, SimilarTally& tally) const;
    // Every form that finds names, the most first (the forms' order on a tie), none twice: each
    // offers the spelling that finds the most; a typo form the reading that finds the most names
    // its own text does not (so a typo never offers less than a word that is found whole), and
    // counts every name holding that reading.
    std::vector<SimilarNames> Offers(const SimilarTally& tally) const;

private:
    struct Typo {
        size_t form;  // in forms_
        std::u32string pattern;
        OneTypoPattern matcher;
        // Two pieces of the pattern with a character between: one typo leaves one of them whole,
        // so a name holding neither needs no closer look.
        std::string head;
        std::string tail;
        // The pattern less its first or its last letter: a piece of the text, not a reading of
        // it, unless that letter is doubled ("zeldaa" is "zelda"); empty then.
        std::string withoutFirst;
        std::string withoutLast;
    };
    // The forms without a typo come first, then one typo form for each of typos_.
    std::vector<SimilarForm> forms_;
    size_t plainForms_ = 0;
    std::vector<Typo> typos_;
    // Per form and spelling: it holds a letter that is not ASCII, so a name of ASCII alone (most
    // of them) cannot hold it.
    std::vector<std::vector<bool>> beyondAscii_;
    // Per form without a typo: what all its spellings hold, so a name without it needs no look at
    // each.
    std::vector<std::string> commonPieces_;
};

// Fewer letters and digits than this are not tried in the other layout or alphabet: nearly every
// name holds one or two letters.
inline constexpr size_t kOtherFormsFromLetters = 3;

// `converted`, a text in folded case, with the case of the words of `typed` word for word: a word
// typed in capitals in capitals, one typed with a capital first letter with one (so "Дум" in
// Latin letters is "Doom", "ЖУК" "ZHUK"), other words in small letters. Unchanged when the two
// have not as many words.
std::u32string CasedLike(std::u32string_view converted, std::u32string_view typed);

// `written` with the one typo corrected that turns its loose folding, `pattern`, into
// `corrected`: a letter put right, taken out or put in where the word has it, in the letter case
// around it.
std::u32string Corrected(std::u32string_view written, std::u32string_view pattern,
                         std::u32string_view corrected);

}  // namespace varmelik
