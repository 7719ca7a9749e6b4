// The rules of the settings dialog, kept apart from its window: the values its
// controls hold, which setting each control shows, filling them from the
// settings and copying them back, the enable rules, and how a number field
// reads what the learner typed. The dialog only mirrors these values into its
// controls and back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

class TIniFileUnit;

// What the dialog's controls hold. A check box is true when checked; a number
// field holds its up-down's position, always within its range; the three
// texts are the fields' texts in CP932.
struct SetEnvValues {
    // Page 1
    bool IsAnserTime = false;
    std::int32_t AnserTime = 1;
    bool IsBlockStudy = false;
    std::int32_t BlockCount = 1;
    bool IsBlockAutoNext = false;
    bool SoundRight = false;
    bool SoundLeft = false;
    // Page 2
    bool IsRandomProblem = false;
    bool AutoEnter = false;
    bool IsCompareIC = false;
    bool IsShowMean = false;
    std::int32_t ShowMeanTime = 1;
    // Page 3: false chooses RadioButton_NGWaveShowProblem.
    bool NGWaveNextProblem = false;
    bool WavPlayTangoStart = false;
    bool WavPlayTangoRight = false;
    bool WavPlayTangoWrong = false;
    bool WavPlayMeanStart = false;
    bool WavPlayMeanRight = false;
    bool WavPlayMeanWrong = false;
    bool WavPlayWaveRight = false;
    bool WavPlayWaveWrong = false;
    bool SpeakWithoutWave = false;
    // Page 4
    bool IsPluralProblem = false;
    bool SaveDefaultAnserWay = false;
    bool SaveDefaultDictionaryFile = false;
    // Page 5
    bool NoAgeinInterval = false;
    std::int32_t AgeinInterval1 = 0;
    std::int32_t AgeinInterval2 = 0;
    std::int32_t AgeinInterval3 = 0;
    bool AgeinIntervalLast = false;
    // Pages 6 and 7
    std::string DictionaryDir;
    std::string OpenDictionaryProgramFile;
    std::string WaveDir;
    // The daily review's retention, in percent.
    std::int32_t ReviewRetention = 90;

    bool operator==(const SetEnvValues&) const = default;
};

// A check box, by its control name, and the setting it shows.
struct SetEnvCheckBox {
    const char* control;
    bool SetEnvValues::*value;
    std::int32_t TIniFileUnit::*setting;
};

// A number field: its edit and up-down, the setting, the range and the most
// characters a learner may type (0: no limit; the separators the up-down
// writes are not counted).
struct SetEnvNumberField {
    const char* edit;
    const char* upDown;
    std::int32_t SetEnvValues::*value;
    std::int32_t TIniFileUnit::*setting;
    std::int32_t min;
    std::int32_t max;
    int maxTyped;
};

// A folder or program field and the setting it shows as it stands.
struct SetEnvTextField {
    const char* edit;
    std::string SetEnvValues::*value;
    std::string TIniFileUnit::*setting;
};

extern const std::array<SetEnvCheckBox, 23> SetEnvCheckBoxes;
extern const std::array<SetEnvNumberField, 6> SetEnvNumberFields;
extern const std::array<SetEnvTextField, 3> SetEnvTextFields;
// The daily review's retention (70 to 99 %), on the page of the study's
// rules; kept apart from the table above, whose fields a full save writes.
extern const SetEnvNumberField SetEnvReviewRetentionField;

// SettingsToControls: every control from the settings object. A check box is
// checked when its setting is not 0; a number outside its field's range
// becomes the nearest bound.
SetEnvValues SetEnvFromSettings(const TIniFileUnit& settings);

// ControlsToSettings: every control into the settings object (1 or 0 for a
// check box, the position for a number field, the texts as they stand).
void SetEnvToSettings(const SetEnvValues& values, TIniFileUnit& settings);

// What "初期に戻す" does: the settings object itself back to its defaults
// (in force at once), and the controls filled from it.
SetEnvValues SetEnvDefaults(TIniFileUnit& settings);

// The enable rules, as they hold after every fill and every click on the
// check boxes that steer them.
struct SetEnvEnabled {
    bool AnserTime = false;      // Edit_AnserTime, UpDown_AnserTime
    bool ShowMeanTime = false;   // Edit_ShowMeanTime, UpDown_ShowMeanTime
    bool AgeinIntervals = false; // the three fields, their up-downs, CheckBox_AgeinIntervalLast
    bool BlockControls = false;  // Edit_BlockCount, UpDown_BlockCount, CheckBox_IsBlockAutoNext

    bool operator==(const SetEnvEnabled&) const = default;
};
SetEnvEnabled SetEnvEnableRules(const SetEnvValues& values);

// The text a number field shows for a position: decimal with a thousands
// separator from 1,000 on.
std::string FormatNumberField(std::int32_t position);

// What a number field's text (CP932) is worth: a whole decimal number within
// min..max, blanks around it and thousands separators ignored (full-width
// digits, which a Japanese input method may deliver, count as digits).
// Nothing for an empty text, other characters, or a number out of range: the
// position then stays as it was.
std::optional<std::int32_t> ParseNumberField(std::string_view text, std::int32_t min,
                                             std::int32_t max);

// The position after one step of the up-down: from the field's number when
// it is valid, else from the position, moved by delta within the range
// without wrapping.
std::int32_t StepNumberField(std::string_view text, std::int32_t position, std::int32_t delta,
                             std::int32_t min, std::int32_t max);

// The value a number field gives when it is asked for (OK): the field's
// number when it is valid, else the position as it was.
std::int32_t NumberFieldValue(std::string_view text, std::int32_t position, std::int32_t min,
                              std::int32_t max);

// The text the program field takes for a program file the learner chose
// (CP932). EditProgram is split into words as a shell splits a command line,
// so a path that holds a blank, a quote or a backslash is put in single
// quotes (a quote in it as '\'') to stay one word; any other path stands as
// it is.
std::string ProgramFieldText(std::string_view chosenPath);

} // namespace vokabo
