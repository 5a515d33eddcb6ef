#pragma once

// What the readers of the cheat formats share. Internal to the catalogue.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cheat_file.h"

namespace varmelik::cheat_reading {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline std::string_view Trim(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) {
        ++begin;
    }
    size_t end = s.size();
    while (end > begin && IsBlank(s[end - 1])) {
        --end;
    }
    return s.substr(begin, end - begin);
}

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `s` starts with `prefix`, ASCII case ignored; `prefix` is lower case.
inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(s[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

inline bool EqualsNoCase(std::string_view s, std::string_view lower) {
    return s.size() == lower.size() && StartsWithNoCase(s, lower);
}

// Appends `line` to `text`, one LF between lines.
inline void AppendLine(std::string& text, std::string_view line) {
    if (!text.empty()) {
        text.push_back('\n');
    }
    text.append(line);
}

// One line of a text and where it is.
struct Line {
    std::string_view text;  // without its end
    size_t begin = 0;       // byte offset of its start in what the reader was given
    size_t end = 0;         // byte offset past its end (LF, CR LF or CR)
    size_t number = 0;      // counted from 1
};

// Lines end at LF, CR LF or a lone CR, as the catalogue normalises them.
class LineReader {
public:
    LineReader(std::string_view text, size_t from)
        : text_(text), pos_(from), nextCr_(std::min(text.find('\r', from), text.size())) {}

    bool Next(Line& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        const size_t begin = pos_;
        // The next CR is looked for only once the last one is passed: a normalised text has none.
        if (nextCr_ < begin) {
            nextCr_ = std::min(text_.find('\r', begin), text_.size());
        }
        const size_t end = std::min(std::min(text_.find('\n', begin), text_.size()), nextCr_);
        pos_ = end;
        if (pos_ < text_.size()) {
            pos_ +=
                text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
        }
        line = {text_.substr(begin, end - begin), begin, pos_, ++number_};
        return true;
    }

private:
    std::string_view text_;
    size_t pos_;
    size_t number_ = 0;
    size_t nextCr_;
};

// The number of lines of a text, an unended last one counted.
inline size_t CountLines(std::string_view text) {
    LineReader lines(text, 0);
    Line line;
    while (lines.Next(line)) {
    }
    return line.number;
}

// The cheat a reader is filling, if any. Not a std::optional<Cheat>: GCC 12 takes its strings
// for uninitialised once inlined (-Wmaybe-uninitialized).
class OpenCheat {
public:
    void Start() {
        cheat_ = Cheat();
        open_ = true;
    }
    void Close() { open_ = false; }
    explicit operator bool() const { return open_; }
    Cheat* operator->() { return &cheat_; }
    const Cheat* operator->() const { return &cheat_; }
    Cheat& operator*() { return cheat_; }

private:
    Cheat cheat_;
    bool open_ = false;
};

// The parts not read, in file order: a part right after one with the same reason joins it, and
// past kMostUnreadParts one last part says the rest were not listed.
class UnreadList {
public:
    explicit UnreadList(std::vector<UnreadPart>& parts)
        : parts_(parts),
          full_(!parts.empty() && parts.back().problem == CheatProblem::TooManyProblems) {}

    void Add(size_t firstLine, size_t lastLine, size_t begin, size_t end, CheatProblem problem) {
        if (full_) {
            UnreadPart& last = parts_.back();
            last.lastLine = std::max(last.lastLine, lastLine);
            last.end = std::max(last.end, end);
            return;
        }
        if (!parts_.empty()) {
            UnreadPart& last = parts_.back();
            if (last.problem == problem && firstLine <= last.lastLine + 1 && begin >= last.begin) {
                last.lastLine = std::max(last.lastLine, lastLine);
                last.end = std::max(last.end, end);
                return;
            }
        }
        if (parts_.size() + 1 >= kMostUnreadParts) {
            full_ = true;
            problem = CheatProblem::TooManyProblems;
        }
        parts_.push_back({firstLine, lastLine, begin, end, problem});
    }

    void Add(const Line& line, CheatProblem problem) {
        Add(line.number, line.number, line.begin, line.end, problem);
    }

    // Drops the parts from byte `begin` on, for one part that takes in the rest of the file.
    void DropFrom(size_t begin) {
        while (!parts_.empty() && parts_.back().begin >= begin) {
            parts_.pop_back();
        }
        full_ = !parts_.empty() && parts_.back().problem == CheatProblem::TooManyProblems;
    }

private:
    std::vector<UnreadPart>& parts_;
    bool full_;
};

// Nestopia and MAME XML, read with expat: the format the root element names, or None.
CheatFormat XmlFormat(std::string_view text);
// Reads an XML cheat file whose root XmlFormat named into `file`, whose format says which.
void ReadXmlCheats(std::string_view text, CheatFile& file);

}  // namespace varmelik::cheat_reading
