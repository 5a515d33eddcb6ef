#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varmelik {

class PathTable;

// Search inside every listed game's text.
//
// A phrase is matched in the text the user sees: each entry decoded as UTF-8 or Windows-1251
// (IsUtf8Text decides), lines ended, cut at its first NUL. Letters are compared as FoldLetter
// reads them (letter_fold.h): case ignored in every script, ё as е. A match never spans a line
// end, so a phrase holding CR or LF, like an empty phrase or one holding NUL, matches nothing. The
// find bar looks for a phrase in the text shown by the same rules (ShownTextPhrase). Nothing is
// written anywhere and nothing is kept between searches: every search reads the files again.
//
// Typical use from the interface:
//   FullTextControl control;                       // outlives the worker thread
//   std::thread worker([&] { result = FindTextInEntries(root, paths, phrase, control); });
//   ... a timer shows control.Progress() ...; Esc calls control.Cancel();
//   worker.join();  // prompt after Cancel

// Counts so far; scanned counts every entry done, the unreadable ones included.
struct FullTextProgress {
    int scanned = 0;
    int found = 0;
    int unreadable = 0;
};

// Shared by the thread running one search and any thread watching it. One per search.
class FullTextControl {
public:
    // Stops the search soon: workers look at the flag between files and between reads of a file.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    FullTextProgress Progress() const;

private:
    friend class FullTextSearch;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> scanned_{0};
    std::atomic<int> found_{0};
    std::atomic<int> unreadable_{0};
};

struct FullTextResult {
    std::vector<int> matches;  // indices into the entry list, ascending; empty when cancelled
    int unreadable = 0;        // entries that could not be read: skipped, never an error
    bool cancelled = false;
};

struct FullTextOptions {
    // Threads scanning, the calling one included; 0 takes one per core it may run on, and two
    // more.
    int threads = 0;
    // Each thread reads a text whole into a buffer of this size; a larger text is read in steps
    // of it, so memory stays at one buffer per thread whatever the entries' sizes.
    size_t bufferBytes = size_t{8} << 20;
};

// Finds the entries whose text holds `phrase` (UTF-8). `entries` are paths relative to `root`,
// section, separator and name, as PathTable's slots give them. Blocks until every
// entry is scanned or the search is cancelled, so call it off the interface thread.
FullTextResult FindTextInEntries(const std::string& root, std::span<const std::string> entries,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options = {});
// The same for the first `count` slots of a listing's path table (the listing's rows): each path
// is made only when its entry is reached, on the thread that reads it. The table must not change
// while the search runs.
FullTextResult FindTextInEntries(const std::string& root, const PathTable& entries, size_t count,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options = {});

class ArchiveIndex;

// The same search in the entries of an archive, (section, name) each: every entry is unpacked
// once, on several threads where the archive allows it (ArchiveIndex::RandomAccess), otherwise in
// one pass in the archive's order. An entry the archive refuses (too large, encrypted, damaged,
// gone) counts as unreadable.
FullTextResult FindTextInArchive(const ArchiveIndex& archive,
                                 std::span<const std::pair<std::string, std::string>> entries,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options = {});

// The same test for one text held in memory, its bytes as they are on disk, read as a text.
// FindTextInEntries reads a cheat file (ReadCheatFile) by its cheats' texts instead: their names,
// notes, authors and codes as shown (FindTextOf), never the emulator's keys; the section an entry
// is in gives its platform (PlatformOfSection). A cheat file larger than the read buffer
// (FullTextOptions::bufferBytes) is read as a text.
bool TextHoldsPhrase(std::string_view bytes, std::string_view phrase);

// UTF-8 with every character read as FoldLetter reads it (a byte that is no character as
// U+FFFD), appended to `out`. A phrase folded so (FoldedPhrase) is in a text folded so exactly
// where the search in every text finds it, by a plain search of bytes: how the cheat list
// filters and how a cheat file's texts are searched.
void AppendFolded(std::string_view utf8, std::string& out);
// `phrase` (UTF-8) folded; empty when it matches nothing (empty, or holding NUL, CR or LF).
std::string FoldedPhrase(std::string_view phrase);

// A phrase looked for in a text already shown, one line at a time (UTF-16, as a text view holds
// it), letter for letter as the search in every text matches it: the find bar's search.
class ShownTextPhrase {
public:
    // Where a match is in its line, in UTF-16 units: [start, end).
    struct Match {
        size_t start = 0;
        size_t end = 0;
    };

    explicit ShownTextPhrase(std::u16string_view phrase);

    bool MatchesNothing() const { return folded_.empty(); }
    // The first match in `line` that starts at or after `from`.
    std::optional<Match> First(std::u16string_view line, size_t from) const;
    // The last match in `line` that starts before `before`.
    std::optional<Match> Last(std::u16string_view line, size_t before) const;

private:
    // The end of a match starting at `start`, if one does.
    std::optional<size_t> MatchAt(std::u16string_view line, size_t start) const;

    std::vector<char32_t> folded_;
};

}  // namespace varmelik
