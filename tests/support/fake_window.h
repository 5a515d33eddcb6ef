#pragma once

#include <string>
#include <vector>

#include "main_window_port.h"

namespace varmelik::testing {

// The main window's state as plain data.
class FakeWindow : public MainWindowPort {
public:
    std::vector<std::string> rows;
    int selectedRow = -1;
    std::vector<std::string> sections;
    int sectionIndex = -1;
    std::string search;
    std::string text = "welcome";

    void ClearGameList() override {
        rows.clear();
        selectedRow = -1;
    }
    void AppendGameRows(SharedGameNames names) override {
        for (size_t i = 0; i < names->Size(); ++i) {
            rows.emplace_back(names->Name(i));
        }
    }
    int SelectedGameRow() const override { return selectedRow; }
    int SectionItemCount() const override { return static_cast<int>(sections.size()); }
    void ClearSectionItems() override {
        sections.clear();
        sectionIndex = -1;
    }
    void AppendSectionItem(const std::string& name) override { sections.push_back(name); }
    int SelectedSectionIndex() const override { return sectionIndex; }
    std::string SectionText() const override {
        return sectionIndex < 0 ? std::string() : sections.at(static_cast<size_t>(sectionIndex));
    }
    std::string SearchText() const override { return search; }
    void SetEntryText(std::string newText) override { text = std::move(newText); }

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

}  // namespace varmelik::testing
