#include "catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "directory.h"
#include "entry_text.h"

namespace varmelik {
namespace {

// Names of one or two bytes are never sections or entries; this also drops "." and "..".
bool LongEnough(std::string_view name) {
    return name.size() > 2;
}

}  // namespace

void TerminateNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

bool Occurs(std::string_view needle, std::string_view haystack) {
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

Catalogue::Catalogue(MainWindowPort& window, std::string root, std::string label)
    : window_(window),
      root_(std::move(root)),
      label_(std::move(label)),
      entryPaths_(kInitialSlots) {}

void Catalogue::RebuildCatalogue() {
    entryCount_ = 0;
    bool fillChooser = false;

    const auto items = ListDirectory(root_, ItemKinds::Classify);
    if (!items) {
        window_.ShowMessage("Невозможно открыть папку " + label_);
        window_.ExitProcess(1);
    }

    window_.ClearGameList();
    if (window_.SectionItemCount() == 0) {
        window_.ClearSectionItems();
        fillChooser = true;
    }

    for (const DirectoryItem& item : *items) {
        // Plain files in the root are neither sections nor games: they are left out.
        if (!item.isFolder || !LongEnough(item.name)) {
            continue;
        }
        if (fillChooser) {
            window_.AppendSectionItem(item.name);
        }
        // Read after the append, as the chooser may have just been filled.
        if (window_.SelectedSectionIndex() < 0 || Occurs(window_.SectionText(), item.name)) {
            ScanSection(item.name);
        }
    }
}

void Catalogue::ScanSection(const std::string& section) {
    const std::string query = window_.SearchText();
    auto items =
        ListDirectory(JoinPath(root_, section), ItemKinds::Ignore, [&query](std::string_view name) {
            return LongEnough(name) && (query.empty() || Occurs(query, name));
        });
    if (!items) {
        return;  // a section that cannot be opened contributes nothing
    }
    std::vector<std::string> rows;
    rows.reserve(items->size());
    for (DirectoryItem& item : *items) {
        StorePath(section, item.name);
        rows.push_back(std::move(item.name));
    }
    if (!rows.empty()) {
        window_.AppendGameRows(std::move(rows));
    }
}

std::string& Catalogue::NextSlot() {
    if (static_cast<size_t>(entryCount_) == entryPaths_.size()) {
        entryPaths_.emplace_back();
    }
    // Rewritten in place: a slot's old storage is reused by every later rebuild.
    return entryPaths_[static_cast<size_t>(entryCount_++)];
}

void Catalogue::StorePath(std::string_view section, std::string_view entry) {
    std::string& slot = NextSlot();
    slot.assign(section);
    slot.push_back(kPathSeparator);
    slot.append(entry);
}

void Catalogue::ListEntries(std::vector<std::string> names, const std::vector<std::string>& paths) {
    entryCount_ = 0;
    window_.ClearGameList();
    for (const std::string& path : paths) {
        NextSlot().assign(path);
    }
    if (!names.empty()) {
        window_.AppendGameRows(std::move(names));
    }
}

void Catalogue::ListBox1Click() {
    const int row = window_.SelectedGameRow();
    if (row < 0 || row >= entryCount_) {
        return;
    }
    const std::string path = JoinPath(root_, entryPaths_[row]);
    try {
        std::optional<std::string> text = LoadEntryText(path);
        if (text) {
            window_.SetEntryText(std::move(*text));
            return;
        }
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left is reported like any other that cannot be read.
    }
    window_.ShowError("Cannot open file " + path);
}

}  // namespace varmelik
