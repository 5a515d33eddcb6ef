#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_names.h"

namespace varmelik {

// Slot i holds the path, relative to the root, of the game in row i: its section and its name.
// Slots come in runs of one section each, whose names are a block shared with the game list, so
// a path costs no bytes of its own beyond the name the list shows.
//
// The table starts with Catalogue::kInitialSlots empty slots, grows when a listing is longer and
// never shrinks: a listing overwrites slots from 0 on and leaves the slots past its last one as
// they were. Nothing in the program reads those kept slots (no row points at them); they are kept
// because that is how the table has always behaved, and the tests hold it to that, so a change
// here is a deliberate one.
class PathTable {
public:
    explicit PathTable(size_t count = 0);

    size_t Size() const { return size_; }
    // The section and the name of slot i; both empty for a slot never written.
    std::string_view Section(size_t i) const;
    std::string_view Entry(size_t i) const;
    // The section, the platform's separator and the name; empty for a slot never written.
    std::string operator[](size_t i) const;
    bool operator==(const PathTable& other) const;

private:
    friend class Catalogue;

    struct Run {
        std::string section;
        SharedGameNames names;  // null for slots never written
        size_t first = 0;       // the run's slots are names[first, first + count)
        size_t count = 0;
    };
    // The run holding slot i, and i's index in the run's block.
    std::pair<const Run*, size_t> Find(size_t i) const;

    // A rebuild writes its runs from slot 0 on; Finish() adds the slots it did not reach,
    // unchanged, and puts the new runs in place.
    void Begin();
    void Append(std::string_view section, SharedGameNames names);
    void Finish();
    size_t Written() const { return nextSize_; }

    std::vector<Run> runs_;
    std::vector<size_t> runEnds_;  // run r holds slots [runEnds_[r - 1], runEnds_[r])
    size_t size_ = 0;
    std::vector<Run> next_;
    size_t nextSize_ = 0;
};

}  // namespace varmelik
