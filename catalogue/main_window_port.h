#pragma once

#include <string>

#include "game_names.h"

namespace varmelik {

// What the catalogue needs of the main window: the state of four controls. Names are the file
// system's bytes, never converted here.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // Game list (gameList).
    virtual void ClearGameList() = 0;
    // One row for each name of the block, which stays as it is for as long as anyone holds it.
    virtual void AppendGameRows(SharedGameNames names) = 0;
    // -1 when no row is selected.
    virtual int SelectedGameRow() const = 0;

    // Section chooser (sectionChooser).
    virtual int SectionItemCount() const = 0;
    virtual void ClearSectionItems() = 0;
    // Appending never changes the selected index.
    virtual void AppendSectionItem(const std::string& name) = 0;
    // -1 when nothing is chosen.
    virtual int SelectedSectionIndex() const = 0;
    virtual std::string SectionText() const = 0;

    // Search box (searchBox): the typed text as NameFromDisplay gives it, UTF-8 (on Windows the
    // ANSI code page); the catalogue puts it into each name's own encoding.
    virtual std::string SearchText() const = 0;

    // Text view (textView): the whole text, lines ended by CR LF.
    virtual void SetEntryText(std::string text) = 0;
};

}  // namespace varmelik
