/*
 * Keeps the table as runs of slots, each run pointing into a block of names, and joins a path only
 * when one is asked for. Every read goes through Find, which turns a slot number into its run and
 * an index in that run's block; the slot must be below Size(). A rebuild calls Begin, then Append
 * for each block, then Finish, and reads see the old runs until Finish replaces them.
 */
#include "path_table.h"

#include "directory.h"

namespace varmelik {

PathTable::PathTable(size_t count) : size_(count) {
    if (count > 0) {
        runs_.push_back(Run{{}, nullptr, 0, count});
        runEnds_.push_back(count);
    }
}

std::pair<const PathTable::Run*, size_t> PathTable::Find(size_t i) const {
    const auto [r, inRun] = LocateRow(runEnds_, i);
    const Run& run = runs_[r];
    return {&run, run.first + inRun};
}

std::string_view PathTable::Section(size_t i) const {
    return Find(i).first->section;
}

std::string_view PathTable::Entry(size_t i) const {
    const auto [run, j] = Find(i);
    return run->names ? run->names->Name(j) : std::string_view();
}

std::string PathTable::operator[](size_t i) const {
    const auto [run, j] = Find(i);
    if (!run->names) {
        return {};
    }
    std::string path = run->section;
    path.push_back(kPathSeparator);
    path.append(run->names->Name(j));
    return path;
}

bool PathTable::operator==(const PathTable& other) const {
    if (size_ != other.size_) {
        return false;
    }
    for (size_t i = 0; i < size_; ++i) {
        if ((*this)[i] != other[i]) {
            return false;
        }
    }
    return true;
}

void PathTable::Begin() {
    next_.clear();
    nextSize_ = 0;
}

void PathTable::Append(std::string_view section, SharedGameNames names) {
    const size_t count = names->Size();
    next_.push_back(Run{std::string(section), std::move(names), 0, count});
    nextSize_ += count;
}

void PathTable::Finish() {
    // The slots from nextSize_ on keep what they held: the old runs' tails, sharing their blocks.
    size_t runStart = 0;
    for (size_t r = 0; r < runs_.size(); ++r) {
        const size_t runEnd = runEnds_[r];
        if (runEnd > nextSize_) {
            Run tail = std::move(runs_[r]);
            const size_t skipped = nextSize_ > runStart ? nextSize_ - runStart : 0;
            // With 4 slots written and an old run over slots 0 to 9, skipped is 4: the tail starts
            // 4 names further into its block and holds 6.
            tail.first += skipped;
            tail.count -= skipped;
            next_.push_back(std::move(tail));
        }
        runStart = runEnd;
    }
    runs_.swap(next_);
    // nextSize_ is left as it is, so Written() still gives the length of the last listing until
    // the next Begin().
    next_.clear();
    runEnds_.clear();
    size_ = 0;
    for (const Run& run : runs_) {
        size_ += run.count;
        runEnds_.push_back(size_);
    }
}

}  // namespace varmelik
