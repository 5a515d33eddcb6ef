#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varmelik {

// The names of consecutive game-list rows, the file system's bytes, all in one buffer. A rebuild
// makes one block per section and never changes it once handed out: the path table and the
// window's list share the block instead of each keeping a copy of every name.
class GameNames {
public:
    // The block of `count` names, name i being nameOf(i) (a string_view), allocated once at
    // exactly the room they take.
    template <class NameOf>
    static std::shared_ptr<const GameNames> Collect(size_t count, const NameOf& nameOf) {
        size_t bytes = 0;
        for (size_t i = 0; i < count; ++i) {
            bytes += std::string_view(nameOf(i)).size();
        }
        auto names = std::make_shared<GameNames>();
        names->bytes_.reserve(bytes);
        names->ends_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            names->bytes_.append(nameOf(i));
            names->ends_.push_back(static_cast<uint32_t>(names->bytes_.size()));
        }
        return names;
    }

    size_t Size() const { return ends_.size(); }
    std::string_view Name(size_t i) const {
        const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return {bytes_.data() + begin, ends_[i] - begin};
    }

private:
    std::string bytes_;
    std::vector<uint32_t> ends_;  // name i is bytes_[ends_[i - 1], ends_[i]), from 0 for name 0
};

using SharedGameNames = std::shared_ptr<const GameNames>;

// Where row `row` lies in rows kept as consecutive blocks, block b holding the rows from
// ends[b - 1] (0 for block 0) up to ends[b]: the block's index and the row's index in it.
inline std::pair<size_t, size_t> LocateRow(std::span<const size_t> ends, size_t row) {
    const auto block =
        static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), row) - ends.begin());
    return {block, row - (block == 0 ? 0 : ends[block - 1])};
}

}  // namespace varmelik
