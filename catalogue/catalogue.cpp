#include "catalogue.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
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

void Catalogue::SetListingThreads(unsigned threads) {
    listingThreads_ = std::max(1u, threads);
}

std::optional<std::vector<std::string>> Catalogue::ReadSections() const {
    NameListing sections;
    const bool opened =
        ReadFolder(root_, ItemKinds::Classify, [&sections](std::string_view name, bool isFolder) {
            // Plain files in the root are neither sections nor games.
            const NameEncoding encoding = EncodingOfName(name);
            if (isFolder && LongEnough(name, encoding)) {
                sections.Add(name, encoding, isFolder);
            }
        });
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
            SectionScan scan = ScanSection(query, chosen[i]);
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

Catalogue::SectionScan Catalogue::ScanSection(const Query& query, std::string_view section) const {
    SectionScan scan;
    if (query.similar) {
        scan.similar = query.similar->NewTally();
    }
    NameListing entries;
    std::string loose;  // the name being matched, loosely folded
    // The section's name is appended to the root as listed, so "Section." stays itself on Windows.
    const bool opened = ReadFolder(
        root_, section, ItemKinds::Ignore, [&](std::string_view name, bool /*isFolder*/) {
            ++scan.namesRead;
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
        });
    if (!opened) {
        return {};  // a section that cannot be opened contributes nothing
    }
    entries.Sort();
    if (entries.Size() > 0) {
        // The listing's keys go; the names are kept once.
        scan.entries =
            GameNames::Collect(entries.Size(), [&entries](size_t i) { return entries.Name(i); });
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

EntryRead Catalogue::ReadEntry(int row) const {
    if (row < 0 || row >= entryCount_) {
        return {};
    }
    return ReadPath(entryPaths_[static_cast<size_t>(row)]);
}

EntryRead Catalogue::ReadEntry(const EntryRef& entry) const {
    return ReadPath(JoinPath(entry.section, entry.name));
}

std::optional<EntryRef> Catalogue::EntryAt(int row) const {
    if (row < 0 || row >= entryCount_) {
        return std::nullopt;
    }
    const auto slot = static_cast<size_t>(row);
    return EntryRef{std::string(entryPaths_.Section(slot)), std::string(entryPaths_.Entry(slot))};
}

EntryRead Catalogue::ReadPath(const std::string& entry) const {
    EntryRead read;
    try {
        read.text = LoadEntryText(root_, entry);
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left is reported like any other that cannot be read.
    }
    if (!read.text) {
        read.failure =
            CatalogueFailure{CatalogueFailure::Kind::EntryUnreadable, JoinPath(root_, entry)};
    }
    return read;
}

}  // namespace varmelik
