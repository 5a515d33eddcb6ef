#include "full_text.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "directory.h"
#include "entry_text.h"
#include "text_encoding.h"
#include "work_pool.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARMELIK_SSE2 1
#endif

namespace varmelik {
namespace {

// Files are read in steps of this size, so a cancel is seen while a large one is read.
constexpr size_t kReadStep = size_t{1} << 20;

enum class Encoding { Utf8, Cp1251 };

// One character of the phrase as the bytes that may stand for it in a text: one form, or two
// (upper and lower case) of the same length.
struct Unit {
    size_t length = 0;
    int forms = 0;
    std::array<std::array<char, 4>, 2> bytes{};

    void Add(const char* form, size_t size) {
        length = size;
        std::memcpy(bytes[static_cast<size_t>(forms)].data(), form, size);
        ++forms;
    }
    bool At(const char* p) const {
        if (length == 1) {
            return *p == bytes[0][0] || *p == bytes[1][0];
        }
        return std::memcmp(p, bytes[0].data(), length) == 0 ||
               std::memcmp(p, bytes[1].data(), length) == 0;
    }
};

// The phrase as byte forms in one encoding. Candidates are found by two bytes (the last byte of
// the first and of the last character, each in either case), sixteen positions at a time, and
// then checked character by character.
class Pattern {
public:
    Pattern() = default;
    explicit Pattern(std::vector<Unit> units) : units_(std::move(units)) {
        for (Unit& unit : units_) {
            if (unit.forms == 1) {
                unit.bytes[1] = unit.bytes[0];
            }
            length_ += unit.length;
        }
        offsetA_ = units_.front().length - 1;
        offsetB_ = length_ - 1;
        a1_ = units_.front().bytes[0][offsetA_];
        a2_ = units_.front().bytes[1][offsetA_];
        b1_ = units_.back().bytes[0][units_.back().length - 1];
        b2_ = units_.back().bytes[1][units_.back().length - 1];
    }

    bool Possible() const { return length_ > 0; }
    size_t Length() const { return length_; }

    // The first start in [begin, end) of a match that ends by `end`.
    const char* Find(const char* begin, const char* end) const {
        if (end - begin < static_cast<ptrdiff_t>(length_)) {
            return nullptr;
        }
        const char* const last = end - length_;
        const char* p = begin;
#ifdef VARMELIK_SSE2
        const __m128i a1 = _mm_set1_epi8(a1_);
        const __m128i a2 = _mm_set1_epi8(a2_);
        const __m128i b1 = _mm_set1_epi8(b1_);
        const __m128i b2 = _mm_set1_epi8(b2_);
        // Sixteen starts at a time; the loads stay inside [begin, end).
        for (; last - p >= 15; p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offsetA_));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offsetB_));
            const __m128i hit =
                _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a1), _mm_cmpeq_epi8(x, a2)),
                              _mm_or_si128(_mm_cmpeq_epi8(y, b1), _mm_cmpeq_epi8(y, b2)));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0;
                 mask &= mask - 1) {
                const char* start = p + std::countr_zero(mask);
                if (MatchesAt(start)) {
                    return start;
                }
            }
        }
#endif
        for (; p <= last; ++p) {
            const char a = p[offsetA_];
            const char b = p[offsetB_];
            if ((a == a1_ || a == a2_) && (b == b1_ || b == b2_) && MatchesAt(p)) {
                return p;
            }
        }
        return nullptr;
    }

private:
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
    char a1_ = 0, a2_ = 0, b1_ = 0, b2_ = 0;
};

// The code point at `pos` as the entry viewer decodes it, advancing past it.
char32_t DecodeAt(std::string_view text, size_t& pos, Encoding encoding) {
    char32_t cp = 0;
    if (encoding == Encoding::Cp1251) {
        return DecodeCp1251(static_cast<unsigned char>(text[pos++]));
    }
    if (!NextUtf8(text, pos, cp)) {
        ++pos;
        cp = kReplacement;
    }
    return cp;
}

// A phrase compiled once per search. Letters of both cases become byte forms in UTF-8 and in
// Windows-1251, so texts are searched as raw bytes. A phrase that is all ASCII has the same
// bytes in both encodings, and no text's encoding need be known. A phrase holding U+FFFD (which
// also stands for bytes that do not decode) is matched by decoding the text instead.
class Phrase {
public:
    explicit Phrase(std::string_view utf8) {
        size_t pos = 0;
        while (pos < utf8.size()) {
            const char32_t cp = DecodeAt(utf8, pos, Encoding::Utf8);
            if (cp == 0 || cp == '\r' || cp == '\n') {
                folded_.clear();
                return;  // a text holds no NUL, and no match crosses a line end
            }
            folded_.push_back(FoldCase(cp));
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
            // FoldCase lowers by 0x20 or 0x50; the letters it joins share one UTF-8 length.
            for (const char32_t shift : {0, 0x20, 0x50}) {
                const char32_t cp = folded - shift;
                if (cp <= folded && FoldCase(cp) == folded) {
                    char form[4];
                    utf8Units[i].Add(form, PutUtf8(cp, form));
                }
            }
            for (int byte = 1; byte < 256; ++byte) {
                const auto b = static_cast<unsigned char>(byte);
                if (FoldCase(DecodeCp1251(b)) == folded) {
                    if (cp1251Units[i].forms == 2) {
                        decode_ = true;  // not two forms: left to decoding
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
    size_t MaxBytes(Encoding encoding) const {
        if (decode_) {
            return folded_.size() * (encoding == Encoding::Utf8 ? 4 : 1);
        }
        return std::max<size_t>(PatternFor(encoding).Length(), 1);
    }

    // Looks for a match starting in [from, limit) of `text`, whose encoding is known; a match may
    // run on to the end of `text`. `resume` is where starts at or after `limit` begin: a
    // character boundary.
    bool FindIn(std::string_view text, size_t from, size_t limit, Encoding encoding,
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
            DecodeAt(text, pos, encoding);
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
            return FindIn(text, 0, text.size(), Encoding::Utf8, resume);
        }
        const size_t bom = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        if (decode_) {
            const Encoding encoding = IsUtf8Text(text) ? Encoding::Utf8 : Encoding::Cp1251;
            const size_t from = encoding == Encoding::Utf8 ? bom : 0;
            return FindIn(text, from, text.size(), encoding, resume);
        }
        // Most texts hold the phrase in neither encoding; only a text that does is validated.
        const bool asUtf8 = FindIn(text, bom, text.size(), Encoding::Utf8, resume);
        if (bom != 0) {
            return asUtf8;
        }
        const bool as1251 = FindIn(text, 0, text.size(), Encoding::Cp1251, resume);
        if (!asUtf8 && !as1251) {
            return false;
        }
        return IsUtf8Text(text) ? asUtf8 : as1251;
    }

private:
    const Pattern& PatternFor(Encoding encoding) const {
        return encoding == Encoding::Utf8 ? utf8_ : cp1251_;
    }

    bool DecodedMatchAt(std::string_view text, size_t pos, Encoding encoding) const {
        for (const char32_t folded : folded_) {
            if (pos >= text.size() || FoldCase(DecodeAt(text, pos, encoding)) != folded) {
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

// Continues IsUtf8Text's test over a text read in steps.
class Utf8Check {
public:
    // Checks `bytes` after what came before; returns how many were checked. The rest, the start
    // of a sequence cut by the end of `bytes`, is to be given again with what follows.
    size_t Feed(std::string_view bytes, bool last) {
        size_t pos = 0;
        char32_t cp = 0;
        while (pos < bytes.size() && !invalid_) {
            if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
                ++pos;
                continue;
            }
            if (!NextUtf8(bytes, pos, cp)) {
                if (!last && bytes.size() - pos < 4) {
                    return pos;
                }
                invalid_ = true;
            }
            multiByte_ = true;
        }
        return bytes.size();
    }
    bool Invalid() const { return invalid_; }
    bool IsUtf8() const { return !invalid_ && multiByte_; }

private:
    bool invalid_ = false;
    bool multiByte_ = false;
};

enum class Outcome { NoMatch, Match, Unreadable, Cancelled };

// Opens entries by their paths relative to the root. Entries come section by section, so the
// folder of the last one is kept open and each file is looked up in it alone.
class EntryOpener {
public:
    explicit EntryOpener(const std::string& root) : root_(root) {}
    ~EntryOpener() { CloseFolder(); }
    EntryOpener(const EntryOpener&) = delete;
    EntryOpener& operator=(const EntryOpener&) = delete;

#ifdef _WIN32
    EntryFile Open(const std::string& entry) {
        return EntryFile(JoinPath(root_, entry));
    }
#else
    EntryFile Open(const std::string& entry) {
        const size_t separator = entry.rfind(kPathSeparator);
        const std::string_view folder =
            std::string_view(entry).substr(0, separator == std::string::npos ? 0 : separator);
        if (!opened_ || folder != folderName_) {
            CloseFolder();
            folderName_.assign(folder);
            const std::string path = folder.empty() ? root_ : JoinPath(root_, folder);
            folder_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            opened_ = true;  // a folder that cannot be opened is not tried again at once
        }
        name_.assign(entry, separator == std::string::npos ? 0 : separator + 1);
        return EntryFile(folder_, name_.c_str());
    }
#endif

private:
    void CloseFolder() {
#ifndef _WIN32
        if (folder_ >= 0) {
            close(folder_);
        }
#endif
        folder_ = -1;
        opened_ = false;
    }

    const std::string& root_;
    std::string folderName_;
    std::string name_;
    int folder_ = -1;
    bool opened_ = false;
};

// One thread's reading of entry files into its own buffer.
class Reader {
public:
    Reader(const std::string& root, size_t capacity, const FullTextControl& control)
        : opener_(root),
          buffer_(std::make_unique_for_overwrite<char[]>(capacity)),
          capacity_(capacity),
          control_(control) {}

    Outcome Scan(const std::string& entry, const Phrase& phrase) {
        EntryFile file = opener_.Open(entry);
        if (!file.IsOpen()) {
            return Outcome::Unreadable;
        }
        used_ = 0;
        if (const Outcome failed = Fill(file); failed != Outcome::NoMatch) {
            return failed;
        }
        if (last_) {
            return phrase.HoldsIn(View()) ? Outcome::Match : Outcome::NoMatch;
        }
        // Larger than the buffer: learn the encoding in one pass, then search in a second.
        const bool bom = View().starts_with(kByteOrderMark);
        Encoding encoding = Encoding::Utf8;
        if (phrase.NeedsEncoding() && !bom) {
            Utf8Check check;
            for (;;) {
                const size_t checked = check.Feed(View(), last_);
                if (check.Invalid() || last_) {
                    break;
                }
                Keep(checked);
                if (const Outcome failed = Fill(file); failed != Outcome::NoMatch) {
                    return failed;
                }
            }
            encoding = check.IsUtf8() ? Encoding::Utf8 : Encoding::Cp1251;
        }
        if (!file.Rewind()) {
            return Outcome::Unreadable;
        }
        used_ = 0;
        size_t from = encoding == Encoding::Utf8 && bom ? kByteOrderMark.size() : 0;
        const size_t span = phrase.MaxBytes(encoding);
        for (;;) {
            if (const Outcome failed = Fill(file); failed != Outcome::NoMatch) {
                return failed;
            }
            const size_t limit = last_ ? used_ : used_ - (span - 1);
            size_t resume = 0;
            if (phrase.FindIn(View(), from, limit, encoding, resume)) {
                return Outcome::Match;
            }
            if (last_) {
                return Outcome::NoMatch;
            }
            Keep(resume);
            from = 0;
        }
    }

private:
    std::string_view View() const { return {buffer_.get(), used_}; }

    // Moves the bytes from `pos` on to the buffer's start.
    void Keep(size_t pos) {
        std::memmove(buffer_.get(), buffer_.get() + pos, used_ - pos);
        used_ -= pos;
    }

    // Reads on until the buffer is full, the file ends or a NUL ends the text (last_ then).
    // NoMatch stands for "read".
    Outcome Fill(EntryFile& file) {
        last_ = false;
        while (used_ < capacity_) {
            if (control_.Cancelled()) {
                return Outcome::Cancelled;
            }
            const size_t wanted = std::min(capacity_ - used_, kReadStep);
            const long long got = file.Read(buffer_.get() + used_, wanted);
            if (got < 0) {
                return Outcome::Unreadable;
            }
            const char* const start = buffer_.get() + used_;
            used_ += static_cast<size_t>(got);
            if (const void* nul = std::memchr(start, '\0', static_cast<size_t>(got))) {
                used_ = static_cast<size_t>(static_cast<const char*>(nul) - buffer_.get());
                last_ = true;
                break;
            }
            // A regular file gives less than asked only at its end.
            if (static_cast<size_t>(got) < wanted) {
                last_ = true;
                break;
            }
        }
        return Outcome::NoMatch;
    }

    EntryOpener opener_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    const FullTextControl& control_;
    size_t used_ = 0;
    bool last_ = false;
};

}  // namespace

FullTextProgress FullTextControl::Progress() const {
    return {scanned_.load(std::memory_order_relaxed), found_.load(std::memory_order_relaxed),
            unreadable_.load(std::memory_order_relaxed)};
}

// Runs one search on a small pool: threads take the entries in batches, in list order, and mark
// the matches in a table of flags that is read in order at the end.
class FullTextSearch {
public:
    static FullTextResult Run(const std::string& root, std::span<const std::string> entries,
                              std::string_view text, FullTextControl& control,
                              const FullTextOptions& options) {
        FullTextResult result;
        const Phrase phrase(text);
        if (phrase.MatchesNothing() || entries.empty()) {
            result.cancelled = control.Cancelled();
            return result;
        }
        int threads = options.threads;
        if (threads <= 0) {
            threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
        }
        threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), entries.size()));
        // Room for two spans of the longest match, so a long phrase still moves through a file.
        const size_t capacity =
            std::max(options.bufferBytes, 2 * phrase.MaxBytes(Encoding::Utf8) + 64);
        // The buffers are made before any helper starts, so a lack of memory leaves this
        // function (and the search) with no thread to stop.
        std::vector<std::unique_ptr<Reader>> readers;
        readers.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            readers.push_back(std::make_unique<Reader>(root, capacity, control));
        }
        std::vector<unsigned char> hits(entries.size());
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
            std::vector<std::jthread> pool;
            std::atomic<size_t> nextWorker{1};
            StartWorkers(pool, static_cast<unsigned>(threads - 1),
                         [&work, &nextWorker] { work(nextWorker++); });
            work(0);
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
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

private:
    static void Work(std::span<const std::string> entries, const Phrase& phrase,
                     FullTextControl& control, Reader& reader, std::atomic<size_t>& next,
                     std::vector<unsigned char>& hits) {
        // Small batches keep the threads near each other in list order; counts are published
        // once a batch.
        constexpr size_t kBatch = 16;
        for (;;) {
            const size_t first = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (first >= entries.size() || control.Cancelled()) {
                return;
            }
            const size_t end = std::min(first + kBatch, entries.size());
            int scanned = 0;
            int found = 0;
            int unreadable = 0;
            for (size_t i = first; i < end; ++i) {
                const Outcome outcome = reader.Scan(entries[i], phrase);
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
    return FullTextSearch::Run(root, entries, phrase, control, options);
}

bool TextHoldsPhrase(std::string_view bytes, std::string_view phrase) {
    return Phrase(phrase).HoldsIn(bytes.substr(0, bytes.find('\0')));
}

}  // namespace varmelik
