// The study mode (AnserType): the index of ComboBox_AnserType's item, 0 to 7,
// or -1 when none is selected. What each mode asks and how it is answered.
#pragma once

#include <cstdint>

namespace vokabo {

enum AnserTypeKind : std::int32_t {
    atTangoInput = 0,
    atTango4Taku = 1,
    atSpell4Taku = 2,
    atMeanInput = 3,
    atMean4Taku = 4,
    atMeanFreeInput = 5,
    atWave = 6,
    atSearch = 7,
};

inline constexpr std::int32_t AnserTypeCount = 8;

// The mode of an item index or a stored AnserType: itself when it is one of
// the eight, else -1 (no item selected).
constexpr std::int32_t ModeOrNone(std::int32_t mode) {
    return mode >= 0 && mode < AnserTypeCount ? mode : -1;
}

// Answered by picking one of four choices (words, spellings or meanings).
constexpr bool IsChoiceMode(std::int32_t mode) {
    return mode == atTango4Taku || mode == atSpell4Taku || mode == atMean4Taku;
}

// Answered by typing (the hearing mode included).
constexpr bool IsTypedMode(std::int32_t mode) {
    return mode == atTangoInput || mode == atMeanInput || mode == atMeanFreeInput || mode == atWave;
}

// Asks the word for a meaning (modes 0 to 2).
constexpr bool AsksWord(std::int32_t mode) {
    return mode == atTangoInput || mode == atTango4Taku || mode == atSpell4Taku;
}

// Asks the meaning of a word (modes 3 to 5).
constexpr bool AsksMeaning(std::int32_t mode) {
    return mode == atMeanInput || mode == atMean4Taku || mode == atMeanFreeInput;
}

} // namespace vokabo
