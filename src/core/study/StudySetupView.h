// What the start-up steps and the tool bar need from the window: the mode
// selector and the panels of a mode, the dictionary list, the block number
// with its arrows, the block count, and the problem display. The main window
// implements it; tests implement it with a recorder, so that the steps run
// without a window.
#pragma once

#include "study/ModeLayout.h"
#include "study/StudyMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokabo {

class StudySetupView {
public:
    virtual ~StudySetupView() = default;

    // ComboBox_AnserType's selected item (nothing: none).
    virtual void ShowMode(std::optional<StudyMode> mode) = 0;
    // The panels of a mode. First, in every mode, the answer field and the
    // choices are hidden and disabled and the pronunciation button disabled;
    // nothing more happens without a layout (no mode selected).
    virtual void ShowModeLayout(const std::optional<ModeLayout>& layout) = 0;
    // Toolbar_ComboBox_Dictionary's entries and its selection (-1: none).
    virtual void ShowDictionaryEntries(const std::vector<std::string>& entries, int selected) = 0;
    // Edit_BlockNo's text. Written by the steps, it is no change of the
    // learner's: the window does not hand it back to Edit_BlockNoChange.
    virtual void ShowBlockNumber(const std::string& text) = 0;
    // UpDown_BlockNo's position.
    virtual void ShowBlockPosition(std::int32_t position) = 0;
    // Edit_BlockNo and UpDown_BlockNo, always together.
    virtual void EnableBlockControls(bool enabled) = 0;
    // Label_MaxBlockNo.
    virtual void ShowMaxBlockNo(const std::string& text) = 0;
    // Memo_Problem shown when memo, else EditBox_Problem; both disabled
    // (they only display until a run starts).
    virtual void ShowProblemDisplay(bool memo) = 0;
};

// What the steps hand back to whoever routes between them and the other
// parts (StudySession).
class SetupEvents {
public:
    virtual ~SetupEvents() = default;
    // A dictionary was chosen or re-read (after its block count is shown,
    // before the re-read's box): what depends on the loaded lines follows.
    virtual void DictionaryLoaded() = 0;
};

} // namespace vokabo
