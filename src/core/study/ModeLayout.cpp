/*
 * Maps the selected study mode, if any, to its combo box item, its panel layout and whether the
 * block controls are enabled. Each function answers nothing when no mode is selected.
 */
#include "study/ModeLayout.h"

#include "text/Cp932.h"

namespace vokabo {

std::string AnserTypeName(std::optional<StudyMode> mode) {
    // Indexed by ModeIndex, so the items must stay in the mode order.
    static const char* const names[AnserTypeCount] = {
        "単語の入力",  "単語の4択式",          "単語のスペル4択式", "意味の入力",
        "意味の4択式", "意味の自由文字数入力", "単語発音",          "検索",
    };
    if (!mode)
        return {};
    return Sjis(names[ModeIndex(*mode)]);
}

std::optional<ModeLayout> LayoutForMode(std::optional<StudyMode> mode) {
    if (!mode)
        return std::nullopt;
    ModeLayout l;
    // Typed modes show the answer field, four-choice modes show the choices panel, and search
    // returns early with its own caption, skipping the Start caption below.
    switch (*mode) {
    case atTangoInput:
    case atMeanInput:
    case atMeanFreeInput:
    case atWave:
        l.englishInputPanel = l.progressPanel = l.answerField = true;
        break;
    case atTango4Taku:
    case atSpell4Taku:
    case atMean4Taku:
        l.englishInputPanel = l.progressPanel = l.choicesPanel = true;
        break;
    case atSearch:
        l.searchPanel = true;
        l.startCaption = Sjis("検 索(&S)");
        return l;
    }
    l.startCaption = Sjis("スタート(&S)");
    return l;
}

std::optional<bool> BlockControlsEnabledForMode(std::int32_t isDictionaryBlock,
                                                std::optional<StudyMode> mode) {
    if (isDictionaryBlock != 1 || !mode)
        return std::nullopt;
    // Block controls are enabled in every mode but search.
    return *mode != atSearch;
}

} // namespace vokabo
