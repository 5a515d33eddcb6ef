#pragma once

// Reading entry files for the search in every text: each thread reads texts into a buffer of its
// own, in steps, and looks for the phrase in each step. Internal to the catalogue.

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <memory>
#include <string>
#include <string_view>

#include "cheat_file.h"
#include "directory.h"
#include "entry_text.h"
#include "full_text.h"
#include "phrase_match.h"
#include "text_encoding.h"
#include "wide_path.h"

namespace varmelik::text_search {

// Files are read in steps of this size, so a cancel is seen while a large one is read.
constexpr size_t kReadStep = size_t{1} << 20;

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

// A cheat file is found by what its list shows (FindTextOf), folded as the list's filter folds
// it, for the platform of the entry's section. `folded` is room kept from one file to the next.
inline bool CheatFileHolds(const CheatFile& file, std::string_view section, const Phrase& phrase,
                           std::string& folded) {
    folded.clear();
    AppendFolded(FindTextOf(file, PlatformOfSection(section)), folded);
    return folded.find(phrase.FoldedUtf8()) != std::string::npos;
}

// A text already in memory (an archived entry, unpacked whole) by the rules a file is read by with
// a buffer of `capacity` bytes: one that would not fit it is read as a text, never as a cheat
// file.
inline Outcome ScanHeld(std::string_view bytes, std::string_view section, const Phrase& phrase,
                        size_t capacity, std::string& folded) {
    const std::string_view text = CutAtNul(bytes);
    if (text.size() < capacity) {
        const CheatFile cheats = ReadCheatFile(text);
        if (cheats.format != CheatFormat::None) {
            return CheatFileHolds(cheats, section, phrase, folded) ? Outcome::Match
                                                                   : Outcome::NoMatch;
        }
    }
    return phrase.HoldsIn(text) ? Outcome::Match : Outcome::NoMatch;
}

#ifdef _WIN32
// Opens entries by their paths relative to the root: the root is made extended once, and each
// entry's names are appended to it as they are. A file whose data is not on this machine is left
// unopened: looking through every text must not download the collection.
class EntryOpener {
public:
    explicit EntryOpener(const std::string& root) : root_(ExtendedPath(root)) {}

    EntryFile Open(const std::string& entry) {
        path_.assign(root_);
        AppendRelative(path_, entry);
        return EntryFile(path_, EntryFile::Fetch::Skip);
    }

private:
    std::wstring root_;
    std::wstring path_;
};
#else
// Opens entries by their paths relative to the root. Entries come section by section, so the
// folder of the last one is kept open and each file is looked up in it alone.
class EntryOpener {
public:
    explicit EntryOpener(const std::string& root) : root_(root) {}
    ~EntryOpener() { CloseFolder(); }
    EntryOpener(const EntryOpener&) = delete;
    EntryOpener& operator=(const EntryOpener&) = delete;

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

private:
    void CloseFolder() {
        if (folder_ >= 0) {
            close(folder_);
        }
        folder_ = -1;
        opened_ = false;
    }

    const std::string& root_;
    std::string folderName_;
    std::string name_;
    int folder_ = -1;
    bool opened_ = false;
};
#endif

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
            const CheatFile cheats = ReadCheatFile(View());
            if (cheats.format != CheatFormat::None) {
                return CheatFileHolds(cheats, SectionOf(entry), phrase) ? Outcome::Match
                                                                        : Outcome::NoMatch;
            }
            return phrase.HoldsIn(View()) ? Outcome::Match : Outcome::NoMatch;
        }
        // Larger than the buffer: learn the encoding in one pass, then search in a second.
        const bool bom = View().starts_with(kByteOrderMark);
        TextEncoding encoding = TextEncoding::Utf8;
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
            encoding = check.IsUtf8() ? TextEncoding::Utf8 : TextEncoding::Cp1251;
        }
        if (!file.Rewind()) {
            return Outcome::Unreadable;
        }
        used_ = 0;
        size_t from = encoding == TextEncoding::Utf8 && bom ? kByteOrderMark.size() : 0;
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

    static std::string_view SectionOf(const std::string& entry) {
        const size_t separator = entry.rfind(kPathSeparator);
        return std::string_view(entry).substr(0, separator == std::string::npos ? 0 : separator);
    }

    bool CheatFileHolds(const CheatFile& file, std::string_view section, const Phrase& phrase) {
        return text_search::CheatFileHolds(file, section, phrase, folded_);
    }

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
            const std::string_view read(buffer_.get() + used_, static_cast<size_t>(got));
            const std::string_view text = CutAtNul(read);
            used_ += text.size();
            if (text.size() < read.size()) {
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
    std::string folded_;  // a cheat file's texts, kept for the next file's
};

}  // namespace varmelik::text_search
