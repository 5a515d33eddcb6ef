#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue.h"

namespace varmelik::testing {

// The main window's state as plain data.
struct FakeWindow {
    std::vector<std::string> rows;
    int selectedRow = -1;
    std::vector<std::string> sections;
    int sectionIndex = -1;
    std::string search;
    std::string text = "welcome";

    // Chooses a section by name, as a user does in the chooser.
    void Choose(const std::string& name) {
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sections[i] == name) {
                sectionIndex = static_cast<int>(i);
                return;
            }
        }
        sectionIndex = -1;
    }
};

// A catalogue asked and answered as the main window does it, with a FakeWindow for the controls:
// the query is made of the chosen section and the search text, and a listing fills the chooser
// while it is empty and replaces the rows.
class WindowedCatalogue {
public:
    explicit WindowedCatalogue(FakeWindow& window, std::string root = "files")
        : window_(window), catalogue_(std::move(root)) {}

    std::optional<CatalogueFailure> RebuildCatalogue(NameMatch match = NameMatch::ExactCase) {
        ListingQuery query{std::nullopt, window_.search, match};
        if (window_.sectionIndex >= 0) {
            query.section = window_.sections.at(static_cast<size_t>(window_.sectionIndex));
        }
        const Listing listing = catalogue_.List(query);
        if (listing.failure) {
            return listing.failure;
        }
        if (window_.sections.empty()) {
            window_.sections = listing.sections;
            window_.sectionIndex = -1;
        }
        Show(listing);
        foldedMatchCount_ = listing.foldedMatchCount;
        return std::nullopt;
    }

    void ListEntries(const PathTable& from, std::span<const int> matches) {
        Show(catalogue_.ListEntries(from, matches));
    }

    std::optional<CatalogueFailure> ShowEntry() {
        EntryRead read = catalogue_.ReadEntry(window_.selectedRow);
        if (read.text) {
            window_.text = std::move(*read.text);
        }
        return read.failure;
    }

    int FoldedMatchCount() const { return foldedMatchCount_; }
    const PathTable& EntryPaths() const { return catalogue_.EntryPaths(); }
    int EntryCount() const { return catalogue_.EntryCount(); }
    void SetListingThreads(unsigned threads) { catalogue_.SetListingThreads(threads); }

private:
    void Show(const Listing& listing) {
        window_.rows.clear();
        window_.selectedRow = -1;
        for (const SharedGameNames& block : listing.games) {
            for (size_t i = 0; i < block->Size(); ++i) {
                window_.rows.emplace_back(block->Name(i));
            }
        }
    }

    FakeWindow& window_;
    Catalogue catalogue_;
    int foldedMatchCount_ = 0;
};

}  // namespace varmelik::testing
