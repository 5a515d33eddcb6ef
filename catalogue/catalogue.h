#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main_window_port.h"

namespace varmelik {

// Turns the database folder tree into the main window's section chooser and game list, keeps the
// path of every listed game, and shows a game's text. Every rebuild re-reads the disk.
class Catalogue {
public:
    static constexpr int kInitialSlots = 10000;

    // `label` is how the message about a root that cannot be opened names it.
    explicit Catalogue(MainWindowPort& window, std::string root = "files",
                       std::string label = "files");

    // Refills the game list from the disk, narrowed by the chosen section and the search text.
    // Fills the section chooser when it is empty. Ends the process with status 1 when the root
    // cannot be opened.
    void RebuildCatalogue();

    // Appends the matching entries of one section to the game list and to EntryPaths.
    void ScanSection(const std::string& section);

    // Lists exactly `names`, with `paths` (relative to the root) their paths, in this order, as a
    // rebuild would: the game list and EntryPaths agree. The section chooser is left as it is.
    void ListEntries(std::vector<std::string> names, const std::vector<std::string>& paths);

    // Shows the entry of the selected row in the text view, or reports why it cannot be opened.
    void ListBox1Click();

    // Slot i holds the path, relative to the root, of the game in row i. Starts with
    // kInitialSlots empty slots and grows when a rebuild lists more; it never shrinks, and a
    // rebuild leaves the slots at and above EntryCount() as they were.
    const std::vector<std::string>& EntryPaths() const { return entryPaths_; }
    int EntryCount() const { return entryCount_; }

    const std::string& Root() const { return root_; }

private:
    void StorePath(std::string_view section, std::string_view entry);
    std::string& NextSlot();

    MainWindowPort& window_;
    std::string root_;
    std::string label_;
    std::vector<std::string> entryPaths_;
    int entryCount_ = 0;
};

// Ends the process at once with `status`, after flushing the standard streams. No destructors run,
// so nothing of a half-built window is torn down on the way out.
[[noreturn]] void TerminateNow(int status);

// True when `needle` occurs in `haystack` as bytes. An empty needle occurs nowhere.
bool Occurs(std::string_view needle, std::string_view haystack);

}  // namespace varmelik
