#include "catalogue.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "directory.h"
#include "entry_text.h"
#include "similar_names.h"
#include "work_pool.h"

namespace varmelik {
namespace {

// The other sections are listed on more threads only when there are this many of them and the
// first one held this many names: for a few small sections starting threads costs more than it
// saves.
constexpr size_t kParallelFromSections = 3;
constexpr size_t kParallelFromNames = 1000;
// A large section's names are matched and sorted in blocks of this many as they are read.
constexpr size_t kNamesPerBlock = 1000;

// Names of one folder as read, in one buffer.
class FolderNames {
public:
    void Add(std::string_view name) {
        bytes_.append(name);
        ends_.push_back(bytes_.size());
    }
    // Forgets the names, keeping the room they took for the next ones.
    void Clear() {
        bytes_.clear();
        ends_.clear();
    }
    size_t Size() const { return ends_.size(); }
    size_t Bytes() const { return bytes_.size(); }
    std::string_view Name(size_t i) const {
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }

private:
    std::string bytes_;
    std::vector<size_t> ends_;
};

// Helpers that take independent tasks as they are handed out, while the thread handing them out
// goes on with its own work; that thread works through what is left in Finish(). The helpers are
// joined when the crew goes, so whatever the tasks use must outlive it.
class Crew {
public:
    explicit Crew(unsigned helpers) : helpers_(helpers) {}
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        handedOut_.notify_all();
    }

    // Starts the helpers, once: threads take long to start, so before the work is known.
    void Start() {
        if (!started_) {
            started_ = true;
            StartWorkers(pool_, helpers_, [this] {
                while (RunOne(true)) {
                }
            });
        }
    }
    void Add(std::function<void()> task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        handedOut_.notify_one();
    }
    // Runs the tasks not taken yet, waits for those running and rethrows what one threw.
    void Finish() {
        while (RunOne(false)) {
        }
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return running_ == 0; });
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
    }

private:
    // Takes the next task and runs it; a helper waits for one (false once the crew goes).
    bool RunOne(bool wait) {
        std::unique_lock lock(mutex_);
        if (wait) {
            handedOut_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
        }
        if (closing_ || tasks_.empty()) {
            return false;
        }
        const std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) {
            failure_ = failure;
        }
        if (--running_ == 0) {
            ended_.notify_all();
        }
        return true;
    }

    unsigned helpers_;
    bool started_ = false;
    std::mutex mutex_;
    std::condition_variable handedOut_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;  // guarded by `mutex_`, as are the three below
    size_t running_ = 0;
    bool closing_ = false;
    std::exception_ptr failure_;
    // Last, so the helpers are joined before anything they use goes away.
    std::vector<std::jthread> pool_;
};

// Names of one or two characters are never sections or entries; this also drops "." and "..".
bool LongEnough(std::string_view name, NameEncoding encoding) {
    // A character takes at most four bytes, so only short names need counting.
    return name.size() > 8 || (name.size() > 2 && NameLength(name, encoding) > 2);
}

// Runs work(i) for every i below `count` and hands each result to consume(i, result) on the
// calling thread in the order of i. The calling thread works index 0 alone; when
// worthHelpers(result 0) holds, up to `helpers` more threads share the rest. While the next
// result in order is not ready, the calling thread takes on work of its own.
template <class Result, class Work, class Consume, class Worth>
void RunInOrder(size_t count, unsigned helpers, const Work& work, const Consume& consume,
                const Worth& worthHelpers) {
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        bool ready = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable readied;
    size_t next = 0;  // the first index no thread has taken; guarded by `mutex`

    // Takes the next untaken index and works it; false when none is left.
    const auto workOne = [&] {
        size_t i = 0;
        {
            const std::lock_guard lock(mutex);
            if (next == count) {
                return false;
            }
            i = next++;
        }
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work(i));
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex);
            slots[i].result = std::move(result);
            slots[i].error = error;
            slots[i].ready = true;
        }
        readied.notify_all();
        return true;
    };

    // Declared last, so the helpers are joined before anything they use goes away, also when
    // consume() throws.
    std::vector<std::jthread> pool;
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        while (!slots[i].ready) {
            const bool untaken = next < count;
            lock.unlock();
            if (!untaken || !workOne()) {
                lock.lock();
                readied.wait(lock, [&] { return slots[i].ready; });
                break;
            }
            lock.lock();
        }
        Slot slot = std::move(slots[i]);
        lock.unlock();
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        if (i == 0 && worthHelpers(*slot.result)) {
            StartWorkers(pool, helpers, [&workOne] {
                while (workOne()) {
                }
            });
        }
        consume(i, std::move(*slot.result));
    }
}

}  // namespace

// A listing's query, prepared for matching names.
struct Catalogue::Query {
    bool everySection = true;  // no section chosen
    std::string section;       // the chosen section's bytes, matched against section names' bytes
    bool searching = false;    // the search text is not empty
    NameMatch match = NameMatch::ExactCase;
    // The search text in each name encoding, where it can be written in it.
    std::array<std::optional<std::string>, kNameEncodings> search;
    // The search text as folded letters, to find in a name's sort key.
    std::optional<std::string> foldedSearch;
    // For NameMatch::Similar: the search text loosely folded.
    std::string looseSearch;
    // For FindSimilar, which counts names and keeps none: the forms of the search text.
    std::optional<SimilarNameMatcher> similar;

    Query(const ListingQuery& query, bool findSimilar) : match(query.match) {
        everySection = !query.section.has_value();
        if (!everySection) {
            section = *query.section;
        }
        const std::string& typed = query.search;
        searching = !typed.empty();
        if (!searching) {
            return;
        }
        if (findSimilar) {
            similar.emplace(typed);
            return;
        }
        if (match == NameMatch::Similar) {
            if (const std::optional<std::u32string> decoded = DecodeTyped(typed)) {
                looseSearch = LooseFoldText(*decoded);
            }
            return;
        }
        for (int e = 0; e < kNameEncodings; ++e) {
            search[static_cast<size_t>(e)] = TypedTextIn(typed, static_cast<NameEncoding>(e));
        }
        foldedSearch = FoldedTypedText(typed);
    }

    bool Selects(std::string_view sectionName) const {
        return everySection || Occurs(section, sectionName);
    }
};

struct Catalogue::SectionScan {
    std::string_view section;
    SharedGameNames entries;  // sorted; null when the section lists nothing
    int foldedMatches = 0;
    size_t namesRead = 0;
    // For FindSimilar: what the section's names hold of the search text's forms.
    std::optional<SimilarTally> similar;
};

bool Occurs(std::string_view needle, std::string_view haystack) {
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

Catalogue::Catalogue(std::string root)
    : root_(std::move(root)), entryPaths_(kInitialSlots), listingThreads_(CoresAvailable()) {}

Catalogue::Catalogue(std::string root, std::shared_ptr<const ArchiveIndex> archive)
    : Catalogue(std::move(root)) {
    archive_ = std::move(archive);
}

ArchiveOpening OpenArchive(const std::string& path) {
    ArchiveIndex::Opened opened = ArchiveIndex::Open(path);
    ArchiveOpening opening;
    if (opened.archive && opened.archive->Damaged()) {
        opening.failure = CatalogueFailure{CatalogueFailure::Kind::ArchiveDamaged, path};
    }
    opening.archive = std::move(opened.archive);
    if (!opening.archive) {
        switch (opened.problem) {
            case ArchiveProblem::NotAnArchive:
                opening.failure = CatalogueFailure{CatalogueFailure::Kind::NotAnArchive, path};
                break;
            case ArchiveProblem::Damaged:
                opening.failure = CatalogueFailure{CatalogueFailure::Kind::ArchiveDamaged, path};
                break;
            default:
                opening.failure = CatalogueFailure{CatalogueFailure::Kind::RootUnreadable, path};
                break;
        }
    }
    return opening;
}

void Catalogue::SetListingThreads(unsigned threads) {
    listingThreads_ = std::max(1u, threads);
}

std::optional<std::vector<std::string>> Catalogue::ReadSections() const {
    NameListing sections;
    const auto add = [&sections](std::string_view name, bool isFolder) {
        // Plain files in the root are neither sections nor games.
        const NameEncoding encoding = EncodingOfName(name);
        if (isFolder && LongEnough(name, encoding)) {
            sections.Add(name, encoding, isFolder);
        }
    };
    bool opened = true;
    if (archive_) {
        for (const std::string& section : archive_->Sections()) {
            add(section, true);
        }
    } else {
        opened = ReadFolder(root_, ItemKinds::Classify, add);
    }
    if (!opened) {
        return std::nullopt;
    }
    sections.Sort();
    std::vector<std::string> names;
    names.reserve(sections.Size());
    for (size_t i = 0; i < sections.Size(); ++i) {
        names.emplace_back(sections.Name(i));
    }
    return names;
}

std::vector<Catalogue::SectionScan> Catalogue::ScanSections(
    const Query& query, const std::vector<std::string>& sections) const {
    std::vector<std::string_view> chosen;
    for (const std::string& section : sections) {
        if (query.Selects(section)) {
            chosen.emplace_back(section);
        }
    }
    const unsigned helpers =
        chosen.size() <= kParallelFromSections
            ? 0
            : static_cast<unsigned>(std::min<size_t>(listingThreads_, chosen.size() - 1) - 1);
    std::vector<SectionScan> scans;
    scans.reserve(chosen.size());
    RunInOrder<SectionScan>(
        chosen.size(), helpers,
        [&](size_t i) {
            // Sections few enough to be listed one after another share each one's names among
            // the threads instead.
            SectionScan scan =
                ScanSection(query, chosen[i], helpers == 0 ? listingThreads_ - 1 : 0);
            scan.section = chosen[i];
            return scan;
        },
        [&scans](size_t /*i*/, SectionScan&& scan) { scans.push_back(std::move(scan)); },
        [](const SectionScan& first) { return first.namesRead >= kParallelFromNames; });
    return scans;
}

Listing Catalogue::List(const ListingQuery& listingQuery) {
    Listing listing;
    std::optional<std::vector<std::string>> sections = ReadSections();
    if (!sections) {
        entryCount_ = 0;
        listing.failure = CatalogueFailure{CatalogueFailure::Kind::RootUnreadable, root_};
        return listing;
    }
    listing.sections = std::move(*sections);

    const Query query(listingQuery, false);
    const std::vector<SectionScan> scans = ScanSections(query, listing.sections);
    // The table changes only once the listing is whole, so a failure part-way (an exception)
    // leaves it in step with the rows the window still shows.
    entryPaths_.Begin();
    for (const SectionScan& scan : scans) {
        listing.foldedMatchCount += scan.foldedMatches;
        if (scan.entries) {
            entryPaths_.Append(scan.section, scan.entries);
            listing.games.push_back(scan.entries);
            listing.gameSections.emplace_back(scan.section);
        }
    }
    entryCount_ = static_cast<int>(entryPaths_.Written());
    entryPaths_.Finish();
    return listing;
}

std::vector<SimilarNames> Catalogue::FindSimilar(const ListingQuery& listingQuery) const {
    const std::optional<std::vector<std::string>> sections = ReadSections();
    if (!sections) {
        return {};
    }
    const Query query(listingQuery, true);
    if (!query.similar || query.similar->Forms().empty()) {
        return {};
    }
    SimilarTally tally = query.similar->NewTally();
    for (const SectionScan& scan : ScanSections(query, *sections)) {
        if (scan.similar) {
            tally.Add(*scan.similar);
        }
    }
    return query.similar->Offers(tally);
}

Catalogue::SectionScan Catalogue::ScanSection(const Query& query, std::string_view section,
                                              unsigned helpers) const {
    // Adds a name the query selects to `entries`, counting in `scan` what it holds.
    const auto scanName = [&query](std::string_view name, NameListing& entries, SectionScan& scan,
                                   std::string& loose) {
        const NameEncoding encoding = EncodingOfName(name);
        if (!LongEnough(name, encoding)) {
            return;
        }
        if (!query.searching) {
            entries.Add(name, encoding);
            return;
        }
        if (query.similar) {
            loose.clear();
            AppendLooseFold(name, encoding, loose);
            query.similar->Count(loose, *scan.similar);
            return;
        }
        if (query.match == NameMatch::Similar) {
            loose.clear();
            AppendLooseFold(name, encoding, loose);
            if (Occurs(query.looseSearch, loose)) {
                entries.Add(name, encoding);
            }
            return;
        }
        const std::optional<std::string>& typed = query.search[static_cast<size_t>(encoding)];
        const bool exact = typed && Occurs(*typed, name);
        if (!exact && !query.foldedSearch) {
            return;
        }
        // The key is made anyway for sorting; a name that is not kept is taken back.
        const std::string_view key = entries.Add(name, encoding);
        const bool folded = exact || Occurs(*query.foldedSearch, key);
        scan.foldedMatches += folded;
        if (!(query.match == NameMatch::IgnoreCase ? folded : exact)) {
            entries.DropLast();
        }
    };
    // A folder is read on one thread. Without helpers its names are matched as they are read;
    // with them, once it proves large, they match and sort its names in blocks while it is read
    // on, then merge the sorted blocks in pieces. A block whose names are sorted is filled again:
    // fresh memory is slow to come by.
    using Part = std::pair<NameListing, SectionScan>;
    std::deque<FolderNames> blocks(1);  // stable while more are added
    std::mutex spareMutex;
    std::vector<FolderNames*> spare;  // guarded by `spareMutex`
    std::deque<Part> parts;
    std::vector<NameListing> sorted;
    std::optional<ListingMerge> merge;
    std::vector<std::vector<std::string_view>> pieces;
    Crew crew(helpers);
    FolderNames* filling = &blocks.front();
    size_t namesRead = 0;
    const auto handOut = [&] {
        Part& part = parts.emplace_back();
        if (query.similar) {
            part.second.similar = query.similar->NewTally();
        }
        crew.Add([&scanName, &spareMutex, &spare, &part, block = filling] {
            part.first.Reserve(block->Size(), block->Bytes());
            std::string folded;  // the name being matched, loosely folded
            for (size_t i = 0; i < block->Size(); ++i) {
                scanName(block->Name(i), part.first, part.second, folded);
            }
            part.first.Sort();
            block->Clear();
            const std::lock_guard lock(spareMutex);
            spare.push_back(block);
        });
    };
    std::string loose;  // the name being matched, loosely folded
    if (helpers == 0) {
        Part& part = parts.emplace_back();
        if (query.similar) {
            part.second.similar = query.similar->NewTally();
        }
    }
    const auto read = [&](std::string_view name, bool /*isFolder*/) {
        ++namesRead;
        if (helpers == 0) {
            scanName(name, parts.front().first, parts.front().second, loose);
            return;
        }
        filling->Add(name);
        if (filling->Size() < kNamesPerBlock) {
            return;
        }
        crew.Start();
        handOut();
        const std::lock_guard lock(spareMutex);
        if (spare.empty()) {
            filling = &blocks.emplace_back();
        } else {
            filling = spare.back();
            spare.pop_back();
        }
    };
    const bool opened =
        VisitSection(section, [&read](std::string_view name) { read(name, false); });
    if (!opened) {
        return {};  // a section that cannot be opened contributes nothing
    }
    if (helpers == 0) {
        parts.front().first.Sort();
    } else if (parts.empty() || filling->Size() > 0) {
        handOut();
    }
    crew.Finish();

    SectionScan scan;
    scan.namesRead = namesRead;
    if (query.similar) {
        scan.similar = query.similar->NewTally();
    }
    sorted.reserve(parts.size());
    for (Part& part : parts) {
        scan.foldedMatches += part.second.foldedMatches;
        if (scan.similar) {
            scan.similar->Add(*part.second.similar);
        }
        sorted.push_back(std::move(part.first));
    }
    // The listing's keys go; the names are kept once.
    if (sorted.size() == 1 && sorted.front().Size() > 0) {
        const NameListing& entries = sorted.front();
        scan.entries =
            GameNames::Collect(entries.Size(), [&entries](size_t i) { return entries.Name(i); });
    } else if (sorted.size() > 1) {
        merge.emplace(sorted, size_t{helpers} + 1);
        pieces.resize(merge->Pieces());
        for (size_t p = 0; p < pieces.size(); ++p) {
            crew.Add([&merge, &pieces, p] { pieces[p] = merge->Piece(p); });
        }
        crew.Finish();
        std::vector<size_t> starts;  // of each piece among the section's names
        size_t count = 0;
        for (const std::vector<std::string_view>& piece : pieces) {
            starts.push_back(count);
            count += piece.size();
        }
        if (count > 0) {
            scan.entries = GameNames::Collect(count, [&pieces, &starts](size_t i) {
                const auto p = static_cast<size_t>(
                    std::upper_bound(starts.begin(), starts.end(), i) - starts.begin() - 1);
                return pieces[p][i - starts[p]];
            });
        }
    }
    return scan;
}

Listing Catalogue::ListEntries(const PathTable& from, std::span<const int> slots) {
    Listing listing;
    entryPaths_.Begin();
    // One block for each stretch of slots from one section, as a rebuild makes them.
    size_t i = 0;
    while (i < slots.size()) {
        const std::string_view section = from.Section(static_cast<size_t>(slots[i]));
        size_t end = i;
        while (end < slots.size() && from.Section(static_cast<size_t>(slots[end])) == section) {
            ++end;
        }
        SharedGameNames names = GameNames::Collect(end - i, [&, first = i](size_t j) {
            return from.Entry(static_cast<size_t>(slots[first + j]));
        });
        entryPaths_.Append(section, names);
        listing.games.push_back(std::move(names));
        listing.gameSections.emplace_back(section);
        i = end;
    }
    entryCount_ = static_cast<int>(entryPaths_.Written());
    entryPaths_.Finish();
    return listing;
}

bool Catalogue::VisitSection(std::string_view section,
                             const std::function<void(std::string_view name)>& visit) const {
    if (archive_) {
        return archive_->VisitSection(section, visit);
    }
    // The section's name is appended to the root as listed, so "Section." stays itself on Windows.
    return ReadFolder(root_, section, ItemKinds::Ignore,
                      [&visit](std::string_view name, bool /*isFolder*/) { visit(name); });
}

EntryRead Catalogue::ReadEntry(int row) const {
    if (row < 0 || row >= entryCount_) {
        return {};
    }
    const auto slot = static_cast<size_t>(row);
    return ReadPath(entryPaths_.Section(slot), entryPaths_.Entry(slot));
}

EntryRead Catalogue::ReadEntry(const EntryRef& entry) const {
    return ReadPath(entry.section, entry.name);
}

std::optional<EntryRef> Catalogue::EntryAt(int row) const {
    if (row < 0 || row >= entryCount_) {
        return std::nullopt;
    }
    const auto slot = static_cast<size_t>(row);
    return EntryRef{std::string(entryPaths_.Section(slot)), std::string(entryPaths_.Entry(slot))};
}

EntryRead Catalogue::ReadPath(std::string_view section, std::string_view name) const {
    return archive_ ? ReadArchivedEntry(root_, *archive_,
                                        EntryRef{std::string(section), std::string(name)})
                    : ReadFolderEntry(root_, section, name);
}

EntryRead ReadArchivedEntry(const std::string& root, const ArchiveIndex& archive,
                            const EntryRef& entry) {
    EntryRead read;
    CatalogueFailure::Kind problem = CatalogueFailure::Kind::EntryUnreadable;
    try {
        ArchivedBytes archived = archive.Read(entry.section, entry.name);
        if (archived.bytes) {
            read.text = NormalizeEntryText(*archived.bytes);
        } else if (archived.problem == ArchiveProblem::TooLarge) {
            problem = CatalogueFailure::Kind::EntryTooLarge;
        } else if (archived.problem == ArchiveProblem::Encrypted) {
            problem = CatalogueFailure::Kind::EntryEncrypted;
        }
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left is reported like any other that cannot be read.
    }
    if (!read.text) {
        read.failure =
            CatalogueFailure{problem, JoinPath(root, JoinPath(entry.section, entry.name))};
    }
    return read;
}

EntryRead Catalogue::ReadFolderEntry(const std::string& root, std::string_view section,
                                     std::string_view name) {
    const std::string entry = JoinPath(section, name);
    EntryRead read;
    try {
        read.text = LoadEntryText(root, entry);
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left is reported like any other that cannot be read.
    }
    if (!read.text) {
        read.failure =
            CatalogueFailure{CatalogueFailure::Kind::EntryUnreadable, JoinPath(root, entry)};
    }
    return read;
}

}  // namespace varmelik
