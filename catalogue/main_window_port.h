#pragma once

#include <string>

#include "game_names.h"

namespace varmelik {

// What the catalogue needs of the main window: the state of four controls, two message boxes and
// the way out of the process. Names are the file system's bytes, never converted here.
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

    // An information box and an error box, both captioned with the program's title; each
    // returns once the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;

    // Ends the process at once with the given status.
    [[noreturn]] virtual void ExitProcess(int status) = 0;
};

}  // namespace varmelik
