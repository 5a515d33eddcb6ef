#pragma once

#include <optional>
#include <vector>

#include "catalogue.h"

namespace varmelik {

// The games shown in this run, in the order they were shown, and where Back and Forward stand in
// it, as in a browser: showing a game after going back drops the games ahead.
class BrowsingHistory {
public:
    // A game shown by the user; the same game twice in a row is kept once.
    void Visit(const EntryRef& entry) {
        if (at_ < games_.size() && games_[at_] == entry) {
            return;
        }
        if (!games_.empty()) {
            games_.resize(at_ + 1);
        }
        games_.push_back(entry);
        at_ = games_.size() - 1;
    }
    // The game before the current one, which becomes current; none at the start.
    std::optional<EntryRef> Back() {
        if (games_.empty() || at_ == 0) {
            return std::nullopt;
        }
        return games_[--at_];
    }
    // The game after the current one, which becomes current; none at the end.
    std::optional<EntryRef> Forward() {
        if (at_ + 1 >= games_.size()) {
            return std::nullopt;
        }
        return games_[++at_];
    }
    // Whether Back and Forward have a game to go to.
    bool CanGoBack() const { return at_ > 0; }
    bool CanGoForward() const { return at_ + 1 < games_.size(); }
    void Clear() {
        games_.clear();
        at_ = 0;
    }

private:
    std::vector<EntryRef> games_;
    size_t at_ = 0;  // the current game, while there is one
};

}  // namespace varmelik
