/*
 * Dialog controls are tied to settings through tables whose entries pair a control name with a
 * member pointer into SetEnvValues and one into TIniFileUnit. SetEnvFromSettings and
 * SetEnvToSettings walk the same tables in opposite directions, so one table entry covers both the
 * fill and the copy back. The NGWaveAction radio pair and the retention field are handled by hand
 * beside the loops. The rest is free functions for the number fields: formatting a position,
 * parsing typed text and stepping the up-down, plus quoting a chosen program path.
 */
#include "settings/SetEnvRules.h"

#include "settings/IniFileUnit.h"

#include <algorithm>

namespace vokabo {

using V = SetEnvValues;
using S = TIniFileUnit;

// Pairing goes by member pointer, not by name, so a value may land in a differently named setting,
// as SoundLeft does in IsSoundFailure.
const std::array<SetEnvCheckBox, 23> SetEnvCheckBoxes = {{
    {"CheckBox_IsAnserTime", &V::IsAnserTime, &S::IsAnserTime},
    {"CheckBox_IsBlockStudy", &V::IsBlockStudy, &S::IsDictionaryBlock},
    {"CheckBox_IsBlockAutoNext", &V::IsBlockAutoNext, &S::IsBlockAutoNext},
    {"CheckBox_SoundRight", &V::SoundRight, &S::IsSoundRight},
    {"CheckBox_SoundLeft", &V::SoundLeft, &S::IsSoundFailure},
    {"CheckBox_IsRandomProblem", &V::IsRandomProblem, &S::IsRandomProblem},
    {"CheckBox_AutoEnter", &V::AutoEnter, &S::AutoEnter_4Taku},
    {"CheckBox_IsCompareIC", &V::IsCompareIC, &S::IsCompareIC},
    {"CheckBox_IsShowMean", &V::IsShowMean, &S::IsShowMean},
    {"CheckBox_WavPlayTangoStart", &V::WavPlayTangoStart, &S::IsWavPlayTangoStart},
    {"CheckBox_WavPlayTangoRight", &V::WavPlayTangoRight, &S::IsWavPlayTangoRight},
    {"CheckBox_WavPlayTangoWrong", &V::WavPlayTangoWrong, &S::IsWavPlayTangoWrong},
    {"CheckBox_WavPlayMeanStart", &V::WavPlayMeanStart, &S::IsWavPlayMeanStart},
    {"CheckBox_WavPlayMeanRight", &V::WavPlayMeanRight, &S::IsWavPlayMeanRight},
    {"CheckBox_WavPlayMeanWrong", &V::WavPlayMeanWrong, &S::IsWavPlayMeanWrong},
    {"CheckBox_WavPlayWaveRight", &V::WavPlayWaveRight, &S::IsWavPlayWaveRight},
    {"CheckBox_WavPlayWaveWrong", &V::WavPlayWaveWrong, &S::IsWavPlayWaveWrong},
    {"CheckBox_SpeakWithoutWave", &V::SpeakWithoutWave, &S::IsSpeakWithoutWave},
    {"CheckBox_IsPluralProblem", &V::IsPluralProblem, &S::IsUseMemoProblem},
    {"CheckBox_SaveDefaultAnserWay", &V::SaveDefaultAnserWay, &S::SaveDefaultAnserWay},
    {"CheckBox_SaveDefaultDictionaryFile", &V::SaveDefaultDictionaryFile,
     &S::SaveDefaultDictionaryFile},
    {"CheckBox_NoAgeinInterval", &V::NoAgeinInterval, &S::NoAgeinInterval},
    {"CheckBox_AgeinIntervalLast", &V::AgeinIntervalLast, &S::IsAgeinIntervalLast},
}};

// The last three numbers are min, max and maxTyped; BlockCount, for example, takes 1 to 9999 with
// at most 4 typed characters.
const std::array<SetEnvNumberField, 6> SetEnvNumberFields = {{
    {"Edit_AnserTime", "UpDown_AnserTime", &V::AnserTime, &S::TimerWait, 1, 999, 0},
    {"Edit_BlockCount", "UpDown_BlockCount", &V::BlockCount, &S::DictionaryBlockCount, 1, 9999, 4},
    {"Edit_ShowMeanTime", "UpDown_ShowMeanTime", &V::ShowMeanTime, &S::ShowMeanTime, 1, 999, 0},
    {"Edit_AgeinInterval1", "UpDown_AgeinInterval1", &V::AgeinInterval1, &S::AgeinInterval1, 0,
     32767, 0},
    {"Edit_AgeinInterval2", "UpDown_AgeinInterval2", &V::AgeinInterval2, &S::AgeinInterval2, 0,
     32767, 0},
    {"Edit_AgeinInterval3", "UpDown_AgeinInterval3", &V::AgeinInterval3, &S::AgeinInterval3, 0,
     32767, 0},
}};

// Texts are copied unchanged in both directions, with no trimming or validation.
const std::array<SetEnvTextField, 3> SetEnvTextFields = {{
    {"Edit_DictionaryDir", &V::DictionaryDir, &S::DictionaryDir},
    {"Edit_OpenDictionaryProgramFile", &V::OpenDictionaryProgramFile, &S::EditProgram},
    {"Edit_WaveDir", &V::WaveDir, &S::WaveDir},
}};

// The retention field is filled first and written last, outside the table loops.
const SetEnvNumberField SetEnvReviewRetentionField = {"Edit_ReviewRetention",
                                                      "UpDown_ReviewRetention",
                                                      &V::ReviewRetention,
                                                      &S::ReviewRetention,
                                                      70,
                                                      99,
                                                      2};

SetEnvValues SetEnvFromSettings(const TIniFileUnit& settings) {
    SetEnvValues v;
    {
        const SetEnvNumberField& f = SetEnvReviewRetentionField;
        // Clamping to the range: a stored 120 shows as 99, and a stored 50 shows as 70.
        v.*f.value = std::clamp(settings.*f.setting, f.min, f.max);
    }
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
        v.*c.value = settings.*c.setting != 0;
    for (const SetEnvNumberField& f : SetEnvNumberFields)
        v.*f.value = std::clamp(settings.*f.setting, f.min, f.max);
    for (const SetEnvTextField& t : SetEnvTextFields)
        v.*t.value = settings.*t.setting;
    // A nonzero NGWaveAction selects the next-problem radio button; writing back stores 1 or 0.
    v.NGWaveNextProblem = settings.NGWaveAction != 0;
    return v;
}

void SetEnvToSettings(const SetEnvValues& values, TIniFileUnit& settings) {
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
        settings.*c.setting = values.*c.value ? 1 : 0;
    // Positions are written as held, without clamping, since SetEnvValues keeps them in range.
    for (const SetEnvNumberField& f : SetEnvNumberFields)
        settings.*f.setting = values.*f.value;
    for (const SetEnvTextField& t : SetEnvTextFields)
        settings.*t.setting = values.*t.value;
    settings.NGWaveAction = values.NGWaveNextProblem ? 1 : 0;
    settings.*SetEnvReviewRetentionField.setting = values.*SetEnvReviewRetentionField.value;
}

SetEnvValues SetEnvDefaults(TIniFileUnit& settings) {
    // The settings object is reset before the fill, so the controls read the defaults and the
    // reset stays in force.
    settings.SetDefault();
    return SetEnvFromSettings(settings);
}

SetEnvEnabled SetEnvEnableRules(const SetEnvValues& values) {
    SetEnvEnabled e;
    // Each enable flag follows one check box; AgeinIntervals is the inverse of NoAgeinInterval.
    e.AnserTime = values.IsAnserTime;
    e.ShowMeanTime = values.IsShowMean;
    e.AgeinIntervals = !values.NoAgeinInterval;
    e.BlockControls = values.IsBlockStudy;
    return e;
}

std::string FormatNumberField(std::int32_t position) {
    const bool negative = position < 0;
    // 64-bit: the magnitude of the smallest number does not fit in 32 bits.
    std::string digits = std::to_string(negative ? -std::int64_t{position} : position);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before every digit whose count of remaining digits is a multiple of three,
        // except the first: "1234567" gets commas before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    // The sign is added after grouping so it never counts as a digit: -1000 gives "-1,000".
    return negative ? "-" + out : out;
}

namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// The CP932 full-width digits ０..９ are 0x82 0x4F .. 0x82 0x58.
int FullWidthDigit(std::string_view text, std::size_t i) {
    // Returns 0 to 9, or -1 when the bytes differ or the trail byte would lie past the end.
    if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0x82) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (trail >= 0x4F && trail <= 0x58)
            return trail - 0x4F;
    }
    return -1;
}

// The CP932 full-width blank 　 is 0x81 0x40.
bool IsFullWidthBlank(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0x81 &&
           static_cast<unsigned char>(text[i + 1]) == 0x40;
}

} // namespace

std::optional<std::int32_t> ParseNumberField(std::string_view text, std::int32_t min,
                                             std::int32_t max) {
    // Blanks around the number, half- or full-width.
    for (;;) {
        // The loop alternates between kinds, so mixed half- and full-width blanks come off in any
        // order.
        if (!text.empty() && IsBlank(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        else if (IsFullWidthBlank(text, 0))
            text.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        if (!text.empty() && IsBlank(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        else if (text.size() >= 2 && IsFullWidthBlank(text, text.size() - 2))
            text.remove_suffix(2);
        else
            break;
    }
    bool negative = false;
    // Only blanks outside the sign are removed, so "- 5" is rejected at the blank.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // 64-bit, stopped early: a long run of digits must not wrap into range.
    std::int64_t n = 0;
    int digits = 0;
    for (std::size_t i = 0; i < text.size();) {
        int d = -1;
        std::size_t width = 1;
        if (text[i] >= '0' && text[i] <= '9') {
            d = text[i] - '0';
        } else if (int full = FullWidthDigit(text, i); full >= 0) {
            d = full;
            width = 2;
        } else if (text[i] == ',') {
            i += 1;
            continue;
        } else {
            return std::nullopt;
        }
        // Once n passes INT32_MAX it stays frozen, and later digits are still counted, so the
        // range check below rejects it. The largest n before freezing is INT32_MAX*10+9, which
        // fits 64 bits.
        if (n <= INT32_MAX)
            n = n * 10 + d;
        ++digits;
        i += width;
    }
    // Text such as "-", "," or "" has no digits and gives nothing.
    if (digits == 0)
        return std::nullopt;
    if (negative)
        n = -n;
    // The check is done in 64 bits, so "-2147483648" passes when min allows it.
    if (n < min || n > max)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::int32_t StepNumberField(std::string_view text, std::int32_t position, std::int32_t delta,
                             std::int32_t min, std::int32_t max) {
    // The sum is taken in 64 bits, so it cannot wrap before the clamp: a position of 999 stepped
    // by +1 with max 999 stays 999.
    const std::int64_t base = NumberFieldValue(text, position, min, max);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(base + delta, min, max));
}

std::int32_t NumberFieldValue(std::string_view text, std::int32_t position, std::int32_t min,
                              std::int32_t max) {
    // An out-of-range typed number does not snap to a bound; the old position is kept.
    if (std::optional<std::int32_t> typed = ParseNumberField(text, min, max))
        return *typed;
    return position;
}

std::string ProgramFieldText(std::string_view chosenPath) {
    // Only paths without these characters go through unquoted. A backslash alone forces quoting,
    // so "C:\a b\x.exe" becomes 'C:\a b\x.exe'.
    if (chosenPath.find_first_of(" \t\"'\\$`") == std::string_view::npos)
        return std::string(chosenPath);
    std::string out = "'";
    for (char c : chosenPath) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

} // namespace vokabo
