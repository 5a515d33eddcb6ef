#include "full_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "archive_index.h"
#include "entry_reader.h"
#include "path_table.h"
#include "phrase_match.h"
#include "work_pool.h"

namespace varmelik {

using text_search::Outcome;
using text_search::Phrase;
using text_search::Reader;

FullTextProgress FullTextControl::Progress() const {
    return {scanned_.load(std::memory_order_relaxed), found_.load(std::memory_order_relaxed),
            unreadable_.load(std::memory_order_relaxed)};
}

namespace {

// The entries' paths as handed over: held whole, or made from a path table's slots.
class EntryList {
public:
    explicit EntryList(std::span<const std::string> paths) : paths_(paths), size_(paths.size()) {}
    EntryList(const PathTable& table, size_t count)
        : table_(&table), size_(std::min(count, table.Size())) {}

    size_t Size() const { return size_; }
    // Entry i's path; one made from the table is made in `made`.
    const std::string& Path(size_t i, std::string& made) const {
        if (table_ == nullptr) {
            return paths_[i];
        }
        made.clear();
        if (const std::string_view name = table_->Entry(i); !name.empty()) {
            made.append(table_->Section(i));
            made.push_back(kPathSeparator);
            made.append(name);
        }
        return made;
    }

private:
    std::span<const std::string> paths_;
    const PathTable* table_ = nullptr;
    size_t size_;
};

}  // namespace

// Runs one search on a small pool: threads take the entries in batches, in list order, and mark
// the matches in a table of flags that is read in order at the end.
class FullTextSearch {
public:
    static FullTextResult Run(const std::string& root, const EntryList& entries,
                              std::string_view text, FullTextControl& control,
                              const FullTextOptions& options) {
        FullTextResult result;
        const Phrase phrase(text);
        if (phrase.MatchesNothing() || entries.Size() == 0) {
            result.cancelled = control.Cancelled();
            return result;
        }
        const auto threads = static_cast<int>(ThreadsFor(options, entries.Size()));
        // Room for two spans of the longest match, so a long phrase still moves through a file.
        const size_t capacity =
            std::max(options.bufferBytes, 2 * phrase.MaxBytes(TextEncoding::Utf8) + 64);
        // The buffers are made before any helper starts, so a lack of memory leaves this
        // function (and the search) with no thread to stop.
        std::vector<std::unique_ptr<Reader>> readers;
        readers.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            readers.push_back(std::make_unique<Reader>(root, capacity, control));
        }
        std::vector<unsigned char> hits(entries.Size());
        std::atomic<size_t> next{0};
        std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
        auto work = [&](size_t worker) {
            try {
                Work(entries, phrase, control, *readers[worker], next, hits);
            } catch (...) {
                failures[worker] = std::current_exception();
                control.Cancel();
            }
        };
        {
            // Worker 0 is this thread; the helpers are joined at the end of the block.
            // Declared before the pool, so the helpers are joined before it goes.
            std::atomic<size_t> nextWorker{1};
            std::vector<std::jthread> pool;
            StartWorkers(pool, static_cast<unsigned>(threads - 1),
                         [&work, &nextWorker] { work(nextWorker++); });
            work(0);
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        return Finished(hits, control);
    }

    static FullTextResult RunInArchive(const ArchiveIndex& archive,
                                       std::span<const std::pair<std::string, std::string>> entries,
                                       std::string_view text, FullTextControl& control,
                                       const FullTextOptions& options) {
        FullTextResult result;
        const Phrase phrase(text);
        if (phrase.MatchesNothing() || entries.empty()) {
            result.cancelled = control.Cancelled();
            return result;
        }
        const unsigned threads = archive.RandomAccess() ? ThreadsFor(options, entries.size()) : 1;
        const size_t capacity =
            std::max(options.bufferBytes, 2 * phrase.MaxBytes(TextEncoding::Utf8) + 64);
        std::vector<std::string> folded(threads);  // each thread's room for a cheat file's texts
        std::vector<std::pair<std::string_view, std::string_view>> names;
        names.reserve(entries.size());
        for (const auto& [section, name] : entries) {
            names.emplace_back(section, name);
        }
        std::vector<unsigned char> hits(entries.size());
        archive.ReadEach(names, threads, [&](unsigned worker, size_t i, ArchivedBytes&& read) {
            if (control.Cancelled()) {
                return false;
            }
            const Outcome outcome = read.bytes
                                        ? text_search::ScanHeld(*read.bytes, names[i].first, phrase,
                                                                capacity, folded[worker])
                                        : Outcome::Unreadable;
            hits[i] = outcome == Outcome::Match ? 1 : 0;
            control.scanned_.fetch_add(1, std::memory_order_relaxed);
            control.found_.fetch_add(outcome == Outcome::Match ? 1 : 0, std::memory_order_relaxed);
            control.unreadable_.fetch_add(outcome == Outcome::Unreadable ? 1 : 0,
                                          std::memory_order_relaxed);
            return true;
        });
        return Finished(hits, control);
    }

private:
    // The result of a search that has ended: the entries flagged in `hits`, unless cancelled.
    static FullTextResult Finished(const std::vector<unsigned char>& hits,
                                   const FullTextControl& control) {
        FullTextResult result;
        result.unreadable = control.unreadable_.load();
        result.cancelled = control.Cancelled();
        if (!result.cancelled) {
            for (size_t i = 0; i < hits.size(); ++i) {
                if (hits[i] != 0) {
                    result.matches.push_back(static_cast<int>(i));
                }
            }
        }
        return result;
    }

    static unsigned ThreadsFor(const FullTextOptions& options, size_t entries) {
        int threads = options.threads;
        if (threads <= 0) {
            // Two more than cores: a reader waits now and then (opening a file, faulting its
            // buffer in), and on two cores one thread a core left them idle a tenth of the time.
            threads = static_cast<int>(CoresAvailable()) + 2;
        }
        return static_cast<unsigned>(std::min<size_t>(static_cast<size_t>(threads), entries));
    }

    static void Work(const EntryList& entries, const Phrase& phrase, FullTextControl& control,
                     Reader& reader, std::atomic<size_t>& next, std::vector<unsigned char>& hits) {
        // Small batches keep the threads near each other in list order; counts are published
        // once a batch.
        constexpr size_t kBatch = 16;
        std::string made;  // the path of an entry from a path table
        for (;;) {
            const size_t first = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (first >= entries.Size() || control.Cancelled()) {
                return;
            }
            const size_t end = std::min(first + kBatch, entries.Size());
            int scanned = 0;
            int found = 0;
            int unreadable = 0;
            for (size_t i = first; i < end; ++i) {
                const Outcome outcome = reader.Scan(entries.Path(i, made), phrase);
                if (outcome == Outcome::Cancelled) {
                    break;
                }
                ++scanned;
                if (outcome == Outcome::Match) {
                    hits[i] = 1;
                    ++found;
                } else if (outcome == Outcome::Unreadable) {
                    ++unreadable;
                }
            }
            control.scanned_.fetch_add(scanned, std::memory_order_relaxed);
            control.found_.fetch_add(found, std::memory_order_relaxed);
            control.unreadable_.fetch_add(unreadable, std::memory_order_relaxed);
        }
    }
};

FullTextResult FindTextInEntries(const std::string& root, std::span<const std::string> entries,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options) {
    return FullTextSearch::Run(root, EntryList(entries), phrase, control, options);
}

FullTextResult FindTextInEntries(const std::string& root, const PathTable& entries, size_t count,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options) {
    return FullTextSearch::Run(root, EntryList(entries, count), phrase, control, options);
}

FullTextResult FindTextInArchive(const ArchiveIndex& archive,
                                 std::span<const std::pair<std::string, std::string>> entries,
                                 std::string_view phrase, FullTextControl& control,
                                 const FullTextOptions& options) {
    return FullTextSearch::RunInArchive(archive, entries, phrase, control, options);
}

bool TextHoldsPhrase(std::string_view bytes, std::string_view phrase) {
    return Phrase(phrase).HoldsIn(CutAtNul(bytes));
}

void AppendFolded(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            // ASCII folds within itself: the common case, without the table's round trip.
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A'))
                                                     : static_cast<char>(byte));
            ++pos;
            continue;
        }
        char units[4];
        out.append(units, PutUtf8(FoldLetter(NextTextChar(utf8, pos, TextEncoding::Utf8)), units));
    }
}

std::string FoldedPhrase(std::string_view phrase) {
    const Phrase compiled(phrase);
    return compiled.FoldedUtf8();
}

namespace {

// The character of a UTF-16 line at `pos` and its units: a lone surrogate reads as U+FFFD, as
// the phrase's own do once NameFromDisplay has made it UTF-8.
char32_t CharAt(std::u16string_view line, size_t pos, size_t& units) {
    const char32_t unit = line[pos];
    units = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && pos + 1 < line.size() && line[pos + 1] >= 0xDC00 &&
        line[pos + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((unit - 0xD800) << 10) + (line[pos + 1] - 0xDC00);
    }
    return unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit;
}

}  // namespace

ShownTextPhrase::ShownTextPhrase(std::u16string_view phrase) {
    std::u32string characters;
    characters.reserve(phrase.size());
    size_t units = 0;
    for (size_t pos = 0; pos < phrase.size(); pos += units) {
        characters.push_back(CharAt(phrase, pos, units));
    }
    folded_ = text_search::FoldPhrase(characters);
}

std::optional<size_t> ShownTextPhrase::MatchAt(std::u16string_view line, size_t start) const {
    size_t pos = start;
    size_t units = 0;
    for (const char32_t folded : folded_) {
        if (pos >= line.size() || FoldLetter(CharAt(line, pos, units)) != folded) {
            return std::nullopt;
        }
        pos += units;
    }
    return pos;
}

std::optional<ShownTextPhrase::Match> ShownTextPhrase::First(std::u16string_view line,
                                                             size_t from) const {
    if (MatchesNothing()) {
        return std::nullopt;
    }
    size_t units = 0;
    for (size_t start = from; start < line.size(); start += units) {
        if (FoldLetter(CharAt(line, start, units)) != folded_.front()) {
            continue;
        }
        if (const std::optional<size_t> end = MatchAt(line, start)) {
            return Match{start, *end};
        }
    }
    return std::nullopt;
}

std::optional<ShownTextPhrase::Match> ShownTextPhrase::Last(std::u16string_view line,
                                                            size_t before) const {
    if (MatchesNothing()) {
        return std::nullopt;
    }
    for (size_t start = std::min(before, line.size()); start-- > 0;) {
        // A match starts on a character, never between the halves of a pair.
        const bool secondHalf = start > 0 && line[start] >= 0xDC00 && line[start] <= 0xDFFF &&
                                line[start - 1] >= 0xD800 && line[start - 1] <= 0xDBFF;
        if (secondHalf) {
            continue;
        }
        if (const std::optional<size_t> end = MatchAt(line, start)) {
            return Match{start, *end};
        }
    }
    return std::nullopt;
}

}  // namespace varmelik
