// The study mode (AnserType): ComboBox_AnserType's item, one of eight, or
// nothing when no item is selected. What each mode asks and how it is
// answered. The settings file and the combo box hold the mode as its index
// (0 to 7, -1 for none); ModeOrNone and ModeIndex turn one into the other at
// those two edges.
#pragma once

#include <cstdint>
#include <optional>

namespace vokabo {

enum class StudyMode : std::int32_t {
    TangoInput = 0,
    Tango4Taku = 1,
    Spell4Taku = 2,
    MeanInput = 3,
    Mean4Taku = 4,
    MeanFreeInput = 5,
    Wave = 6,
    Search = 7,
};

// The modes by their names in the program's settings.
inline constexpr StudyMode atTangoInput = StudyMode::TangoInput;
inline constexpr StudyMode atTango4Taku = StudyMode::Tango4Taku;
inline constexpr StudyMode atSpell4Taku = StudyMode::Spell4Taku;
inline constexpr StudyMode atMeanInput = StudyMode::MeanInput;
inline constexpr StudyMode atMean4Taku = StudyMode::Mean4Taku;
inline constexpr StudyMode atMeanFreeInput = StudyMode::MeanFreeInput;
inline constexpr StudyMode atWave = StudyMode::Wave;
inline constexpr StudyMode atSearch = StudyMode::Search;

inline constexpr std::int32_t AnserTypeCount = 8;

// The mode of an item index or a stored AnserType: the mode when it is one
// of the eight, else nothing (no item selected).
constexpr std::optional<StudyMode> ModeOrNone(std::int32_t index) {
    if (index >= 0 && index < AnserTypeCount)
        return static_cast<StudyMode>(index);
    return std::nullopt;
}

// The item index of a mode, as the settings file stores it.
constexpr std::int32_t ModeIndex(StudyMode mode) {
    return static_cast<std::int32_t>(mode);
}

// The combo box's item index of a mode or of none (-1).
constexpr std::int32_t ItemIndex(std::optional<StudyMode> mode) {
    return mode ? ModeIndex(*mode) : -1;
}

// Answered by picking one of four choices (words, spellings or meanings).
constexpr bool IsChoiceMode(StudyMode mode) {
    return mode == atTango4Taku || mode == atSpell4Taku || mode == atMean4Taku;
}

// Answered by typing (the hearing mode included).
constexpr bool IsTypedMode(StudyMode mode) {
    return mode == atTangoInput || mode == atMeanInput || mode == atMeanFreeInput || mode == atWave;
}

// Asks the word for a meaning (modes 0 to 2).
constexpr bool AsksWord(StudyMode mode) {
    return mode == atTangoInput || mode == atTango4Taku || mode == atSpell4Taku;
}

// Asks the meaning of a word (modes 3 to 5).
constexpr bool AsksMeaning(StudyMode mode) {
    return mode == atMeanInput || mode == atMean4Taku || mode == atMeanFreeInput;
}

} // namespace vokabo
