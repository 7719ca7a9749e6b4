// What the main window shows in each of the eight study modes.
#pragma once

#include "study/StudyMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokabo {

// The items of ComboBox_AnserType, CP932, in mode order.
// Nothing for no mode.
std::string AnserTypeName(std::optional<StudyMode> mode);

// Panels and controls of one mode. Edit_Anser and Panel_English4Taku are
// always disabled by the layout; a run enables them.
struct ModeLayout {
    bool englishInputPanel = false; // Panel_EnglishInput visible and enabled
    bool progressPanel = false;     // Panel_Progress visible and enabled
    bool searchPanel = false;       // Panel_Search visible and enabled
    bool answerField = false;       // Edit_Anser visible
    bool choicesPanel = false;      // Panel_English4Taku visible
    std::string startCaption;       // BitBtn_Start, CP932
};

// The layout of a mode, or nothing for no mode (no item selected): then only
// the answer field and the choices are hidden.
std::optional<ModeLayout> LayoutForMode(std::optional<StudyMode> mode);

// Whether the block controls are enabled in a mode, or nothing when they are
// left as they are (block study off, or no mode).
std::optional<bool> BlockControlsEnabledForMode(std::int32_t isDictionaryBlock,
                                                std::optional<StudyMode> mode);

} // namespace vokabo
