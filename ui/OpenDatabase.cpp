#include "OpenDatabase.h"

#include <utility>

namespace varmelik {
namespace {

std::function<void()>& CatalogueFault() {
    static std::function<void()> fault;
    return fault;
}

void RunCatalogueFault() {
    if (const std::function<void()>& fault = CatalogueFault()) {
        fault();
    }
}

}  // namespace

OpenDatabase::OpenDatabase(std::string root, std::string label,
                           TextSearchController::StatusLine status,
                           std::shared_ptr<const ArchiveIndex> archive)
    : root_(std::move(root)),
      label_(std::move(label)),
      catalogue_(root_, archive),
      textSearch_(root_, std::move(status), nullptr, {}, archive) {}

OpenDatabase::~OpenDatabase() = default;

Listing OpenDatabase::List(const ListingQuery& query) {
    RunCatalogueFault();
    return catalogue_.List(query);
}

std::vector<SimilarNames> OpenDatabase::FindSimilar(const ListingQuery& query) const {
    RunCatalogueFault();
    return catalogue_.FindSimilar(query);
}

Listing OpenDatabase::ListEntries(const PathTable& from, std::span<const int> rows) {
    RunCatalogueFault();
    return catalogue_.ListEntries(from, rows);
}

EntryRead OpenDatabase::ReadEntry(int row) const {
    RunCatalogueFault();
    return catalogue_.ReadEntry(row);
}

EntryRead OpenDatabase::ReadEntry(const EntryRef& entry) const {
    RunCatalogueFault();
    return catalogue_.ReadEntry(entry);
}

void SetCatalogueFault(std::function<void()> fault) {
    CatalogueFault() = std::move(fault);
}

}  // namespace varmelik
