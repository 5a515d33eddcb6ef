#pragma once

#include <string>
#include <vector>

#include "catalogue.h"

namespace varmelik::test_support {

// The rows a listing shows, in order: the names of its blocks one after another.
inline std::vector<std::string> ListingRows(const Listing& listing) {
    std::vector<std::string> rows;
    for (const SharedGameNames& block : listing.games) {
        for (size_t i = 0; i < block->Size(); ++i) {
            rows.emplace_back(block->Name(i));
        }
    }
    return rows;
}

}  // namespace varmelik::test_support
