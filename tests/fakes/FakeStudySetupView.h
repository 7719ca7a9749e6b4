// Stands in for the main window's tool bar and start-up: holds what the
// steps show (the mode and its layout, the dictionary entries, the block
// field and arrows, the block count, the problem display) and counts the
// writes of the block field.
#pragma once

#include "study/StudySetupView.h"
#include "text/Cp932.h"

#include <optional>
#include <string>
#include <vector>

namespace vokabo::testing {

class FakeStudySetupView : public StudySetupView, public SetupEvents {
public:
    void ShowMode(std::optional<StudyMode> m) override { mode = m; }
    void ShowModeLayout(const std::optional<ModeLayout>& l) override {
        layout = l;
        ++layouts;
    }
    void ShowDictionaryEntries(const std::vector<std::string>& e, int s) override {
        entries.clear();
        for (const std::string& entry : e)
            entries.push_back(Cp932ToUtf8(entry));
        selected = s;
    }
    void ShowBlockNumber(const std::string& text) override {
        blockText = text;
        ++blockWrites;
    }
    void ShowBlockPosition(std::int32_t p) override { position = p; }
    void EnableBlockControls(bool enabled) override { blockEnabled = enabled; }
    void ShowMaxBlockNo(const std::string& text) override { maxBlockNo = text; }
    void ShowProblemDisplay(bool m) override { memo = m; }
    void DictionaryLoaded() override { ++loads; }

    // The start caption of the layout shown, UTF-8 ("" without a layout).
    std::string StartCaption() const {
        return layout ? Cp932ToUtf8(layout->startCaption) : std::string();
    }

    std::optional<StudyMode> mode;
    std::optional<ModeLayout> layout;
    int layouts = 0;
    std::vector<std::string> entries; // UTF-8
    int selected = -1;
    // As the window is made: "1", the arrows at 1, enabled.
    std::string blockText = "1";
    int blockWrites = 0;
    std::int32_t position = 1;
    bool blockEnabled = true;
    std::string maxBlockNo = "1";
    std::optional<bool> memo;
    int loads = 0; // dictionaries chosen or re-read
};

} // namespace vokabo::testing
