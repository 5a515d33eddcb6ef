#include "OpenDatabase.h"

#include <utility>

#include "SlowFolders.h"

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
                           const std::shared_ptr<const ArchiveIndex>& archive)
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
    if (const std::optional<EntryRef> entry = catalogue_.EntryAt(row); entry && InStream()) {
        return ReadFromStream(*entry);
    }
    return catalogue_.ReadEntry(row);
}

EntryRead OpenDatabase::ReadEntry(const EntryRef& entry) const {
    RunCatalogueFault();
    return InStream() ? ReadFromStream(entry) : catalogue_.ReadEntry(entry);
}

bool OpenDatabase::InStream() const {
    return catalogue_.Archive() && !catalogue_.Archive()->RandomAccess();
}

EntryRead OpenDatabase::ReadFromStream(const EntryRef& entry) const {
    // A game far into a solid 7z or a tar.gz is unpacked from the archive's start, which takes
    // a second or more: off this thread, with Esc to give up (nothing is then shown). The worker
    // holds the archive itself, which may outlive this database.
    return WaitCancellably<EntryRead>([archive = catalogue_.Archive(), root = root_, entry] {
               return ReadArchivedEntry(root, *archive, entry);
           })
        .value_or(EntryRead{});
}

void SetCatalogueFault(std::function<void()> fault) {
    CatalogueFault() = std::move(fault);
}

}  // namespace varmelik
