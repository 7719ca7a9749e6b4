// The settings dialog's rules without the dialog: which setting each control
// shows, filling and copying back, the defaults, the enable rules and the
// number fields' reading of what a learner types.
#include "settings/IniFileUnit.h"
#include "settings/SetEnvRules.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace vokabo;
using vokabo::test::TempFolder;

namespace {

// Each test gets a fresh temporary folder and a settings object whose path lies inside it. This
// lets the defaults test check that no ini file appeared there.
class SetEnvRulesTest : public ::testing::Test {
protected:
    // Must stay declared before settings_. Members are initialised in declaration order, and
    // settings_'s initialiser calls folder_.Path, so swapping the two would call it on an
    // unconstructed folder.
    TempFolder folder_;
    // The settings path is "vokabo" inside the temporary folder, so a written file would show up
    // there as "vokabo.ini".
    TIniFileUnit settings_{folder_.Path("vokabo")};
};

// Every check box of the seven pages and the setting it shows.
const std::map<std::string, std::int32_t TIniFileUnit::*> kCheckBoxSettings = {
    {"CheckBox_IsAnserTime", &TIniFileUnit::IsAnserTime},
    {"CheckBox_IsBlockStudy", &TIniFileUnit::IsDictionaryBlock},
    {"CheckBox_IsBlockAutoNext", &TIniFileUnit::IsBlockAutoNext},
    {"CheckBox_SoundRight", &TIniFileUnit::IsSoundRight},
    {"CheckBox_SoundLeft", &TIniFileUnit::IsSoundFailure},
    {"CheckBox_IsRandomProblem", &TIniFileUnit::IsRandomProblem},
    {"CheckBox_AutoEnter", &TIniFileUnit::AutoEnter_4Taku},
    {"CheckBox_IsCompareIC", &TIniFileUnit::IsCompareIC},
    {"CheckBox_IsShowMean", &TIniFileUnit::IsShowMean},
    {"CheckBox_WavPlayTangoStart", &TIniFileUnit::IsWavPlayTangoStart},
    {"CheckBox_WavPlayTangoRight", &TIniFileUnit::IsWavPlayTangoRight},
    {"CheckBox_WavPlayTangoWrong", &TIniFileUnit::IsWavPlayTangoWrong},
    {"CheckBox_WavPlayMeanStart", &TIniFileUnit::IsWavPlayMeanStart},
    {"CheckBox_WavPlayMeanRight", &TIniFileUnit::IsWavPlayMeanRight},
    {"CheckBox_WavPlayMeanWrong", &TIniFileUnit::IsWavPlayMeanWrong},
    {"CheckBox_WavPlayWaveRight", &TIniFileUnit::IsWavPlayWaveRight},
    {"CheckBox_WavPlayWaveWrong", &TIniFileUnit::IsWavPlayWaveWrong},
    {"CheckBox_SpeakWithoutWave", &TIniFileUnit::IsSpeakWithoutWave},
    {"CheckBox_IsPluralProblem", &TIniFileUnit::IsUseMemoProblem},
    {"CheckBox_SaveDefaultAnserWay", &TIniFileUnit::SaveDefaultAnserWay},
    {"CheckBox_SaveDefaultDictionaryFile", &TIniFileUnit::SaveDefaultDictionaryFile},
    {"CheckBox_NoAgeinInterval", &TIniFileUnit::NoAgeinInterval},
    {"CheckBox_AgeinIntervalLast", &TIniFileUnit::IsAgeinIntervalLast},
};

// Holds one number field's expected edit name, setting member and inclusive range. The tables test
// compares these by position, not by name.
struct NumberCase {
    const char* edit;
    std::int32_t TIniFileUnit::*setting;
    std::int32_t min;
    std::int32_t max;
};
// The order must match SetEnvNumberFields entry for entry. The three re-ask intervals allow 0,
// while the other fields start at 1.
const NumberCase kNumberFields[] = {
    {"Edit_AnserTime", &TIniFileUnit::TimerWait, 1, 999},
    {"Edit_BlockCount", &TIniFileUnit::DictionaryBlockCount, 1, 9999},
    {"Edit_ShowMeanTime", &TIniFileUnit::ShowMeanTime, 1, 999},
    {"Edit_AgeinInterval1", &TIniFileUnit::AgeinInterval1, 0, 32767},
    {"Edit_AgeinInterval2", &TIniFileUnit::AgeinInterval2, 0, 32767},
    {"Edit_AgeinInterval3", &TIniFileUnit::AgeinInterval3, 0, 32767},
};

// Pins the three control tables. Check boxes are looked up by name, so their order is free. Number
// fields must match by position, and text fields are again matched by name.
TEST(SetEnvTables, EveryControlShowsItsSetting) {
    // The loop only walks the program's table. Without this size check, a map entry that the table
    // lacks would go unnoticed.
    ASSERT_EQ(SetEnvCheckBoxes.size(), kCheckBoxSettings.size());
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes) {
        SCOPED_TRACE(c.control);
        auto it = kCheckBoxSettings.find(c.control);
        ASSERT_NE(it, kCheckBoxSettings.end());
        EXPECT_EQ(c.setting, it->second);
    }
    // Number fields have no map, so the sizes must agree before the index walk below can reach
    // every entry.
    ASSERT_EQ(SetEnvNumberFields.size(), std::size(kNumberFields));
    for (std::size_t i = 0; i < SetEnvNumberFields.size(); ++i) {
        const SetEnvNumberField& f = SetEnvNumberFields[i];
        SCOPED_TRACE(f.edit);
        EXPECT_STREQ(f.edit, kNumberFields[i].edit);
        // The up-down name comes from the edit name with its five-character "Edit_" prefix
        // dropped: "Edit_BlockCount" gives "UpDown_BlockCount".
        EXPECT_EQ(std::string(f.upDown), "UpDown_" + std::string(f.edit).substr(5));
        EXPECT_EQ(f.setting, kNumberFields[i].setting);
        EXPECT_EQ(f.min, kNumberFields[i].min);
        EXPECT_EQ(f.max, kNumberFields[i].max);
        // Edit_BlockCount is the only field with a maxTyped of 4; every other field carries 0.
        EXPECT_EQ(f.maxTyped, std::string(f.edit) == "Edit_BlockCount" ? 4 : 0);
    }
    // Text fields are keyed by edit name. texts.at throws std::out_of_range for an unknown edit,
    // and gtest reports that as a failure of this test.
    const std::map<std::string, std::string TIniFileUnit::*> texts = {
        {"Edit_DictionaryDir", &TIniFileUnit::DictionaryDir},
        {"Edit_OpenDictionaryProgramFile", &TIniFileUnit::EditProgram},
        {"Edit_WaveDir", &TIniFileUnit::WaveDir},
    };
    ASSERT_EQ(SetEnvTextFields.size(), texts.size());
    for (const SetEnvTextField& t : SetEnvTextFields)
        EXPECT_EQ(t.setting, texts.at(t.edit)) << t.edit;
}

// Stored values 0, 1, 7 and -1 cover zero, the usual flag, and other nonzero values. Any nonzero
// value must check the box, and copying back must store exactly 1.
TEST_F(SetEnvRulesTest, EachCheckBoxIsCheckedWhenItsSettingIsNotZeroAndGivesOneOrZero) {
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes) {
        SCOPED_TRACE(c.control);
        for (std::int32_t stored : {0, 1, 7, -1}) {
            // Settings changed in earlier iterations stay changed. The inner loop tolerates this
            // because it compares each other box against that box's own current setting, not a
            // fixed value.
            settings_.*c.setting = stored;
            SetEnvValues v = SetEnvFromSettings(settings_);
            EXPECT_EQ(v.*c.value, stored != 0);
            // Only this control follows this setting.
            for (const SetEnvCheckBox& other : SetEnvCheckBoxes) {
                if (other.value != c.value) {
                    EXPECT_EQ(v.*other.value, settings_.*other.setting != 0) << other.control;
                }
            }
            // Overwriting the setting with 99 before copying back proves SetEnvToSettings writes
            // it. A stored 1 could otherwise pass merely by being left untouched. For stored 7,
            // the box is checked and 1 is written back.
            settings_.*c.setting = 99;
            SetEnvToSettings(v, settings_);
            EXPECT_EQ(settings_.*c.setting, stored != 0 ? 1 : 0);
        }
    }
}

// A stored value outside a field's range is clamped on reading, and the clamped value is what gets
// copied back. For Edit_AnserTime (1..999), stored 1000 shows and stores 999, and INT32_MIN gives
// 1.
TEST_F(SetEnvRulesTest, NumberFieldsTakeTheSettingHeldWithinTheirRange) {
    for (const SetEnvNumberField& f : SetEnvNumberFields) {
        SCOPED_TRACE(f.edit);
        // INT32_MAX and INT32_MIN check that clamping does not overflow. max + 1 and min - 1 stay
        // inside int32 because no field's limit lies near either end.
        const struct {
            std::int32_t stored;
            std::int32_t shown;
        } cases[] = {{f.min, f.min},     {f.max, f.max},     {f.min + 1, f.min + 1},
                     {f.max + 1, f.max}, {INT32_MAX, f.max}, {f.min - 1, f.min},
                     {-5000, f.min},     {INT32_MIN, f.min}};
        for (const auto& c : cases) {
            settings_.*f.setting = c.stored;
            SetEnvValues v = SetEnvFromSettings(settings_);
            EXPECT_EQ(v.*f.value, c.shown) << c.stored;
            // Copying back replaces the out-of-range stored value with the shown one, so the
            // setting itself ends up clamped.
            SetEnvToSettings(v, settings_);
            EXPECT_EQ(settings_.*f.setting, c.shown) << c.stored;
        }
    }
}

// NGWaveAction is read as a flag by one radio button. Any nonzero value (2 or -1 as well as 1)
// selects the next-problem button, and copying back stores 1 or 0.
TEST_F(SetEnvRulesTest, RadioButtonsAndTextsFollowTheirSettings) {
    for (std::int32_t stored : {0, 1, 2, -1}) {
        settings_.NGWaveAction = stored;
        SetEnvValues v = SetEnvFromSettings(settings_);
        EXPECT_EQ(v.NGWaveNextProblem, stored != 0);
        SetEnvToSettings(v, settings_);
        EXPECT_EQ(settings_.NGWaveAction, stored != 0 ? 1 : 0);
    }
    // As they stand: no trimming, empty stays empty.
    settings_.DictionaryDir = Sjis(" /辞書/ ");
    settings_.EditProgram = "";
    settings_.WaveDir = "relative/Wave";
    SetEnvValues v = SetEnvFromSettings(settings_);
    EXPECT_EQ(v.DictionaryDir, Sjis(" /辞書/ "));
    EXPECT_EQ(v.OpenDictionaryProgramFile, "");
    EXPECT_EQ(v.WaveDir, "relative/Wave");
    // Only two values are edited here. The WaveDir check below shows that a path left alone in the
    // values keeps its setting.
    v.DictionaryDir = "";
    v.OpenDictionaryProgramFile = "kate --new";
    SetEnvToSettings(v, settings_);
    EXPECT_EQ(settings_.DictionaryDir, "");
    EXPECT_EQ(settings_.EditProgram, "kate --new");
    EXPECT_EQ(settings_.WaveDir, "relative/Wave");
}

// Settings the dialog does not show must survive a round trip through SetEnvValues. These are the
// section count, answer type, dictionary file and block number. Only the edited answer time lands
// in TimerWait.
TEST_F(SetEnvRulesTest, CopyingBackLeavesTheSettingsTheDialogDoesNotShow) {
    settings_.SectionCnt = 42;
    settings_.AnserType = 5;
    settings_.DictionaryFileName = "/d/a.csv";
    settings_.DictionaryBlockNo = 3;
    SetEnvValues v = SetEnvFromSettings(settings_);
    v.AnserTime = 20;
    SetEnvToSettings(v, settings_);
    EXPECT_EQ(settings_.TimerWait, 20);
    EXPECT_EQ(settings_.SectionCnt, 42);
    EXPECT_EQ(settings_.AnserType, 5);
    EXPECT_EQ(settings_.DictionaryFileName, "/d/a.csv");
    EXPECT_EQ(settings_.DictionaryBlockNo, 3);
}

// SetEnvDefaults resets the settings object itself, setting TimerWait to 10, the answer type to 0,
// and clearing the file and block. It also returns the dialog values for those defaults, yet no
// ini file is written.
TEST_F(SetEnvRulesTest, DefaultsResetTheSettingsObjectAtOnceAndWriteNothing) {
    // With no argument, Path gives the folder that holds the settings path. The default
    // directories are that folder plus "/Dictionary" or "/Wave".
    const std::string program = folder_.Path();
    settings_.TimerWait = 500;
    settings_.IsUseMemoProblem = 1;
    settings_.AnserType = 4;
    settings_.DictionaryFileName = "/d/a.csv";
    settings_.DictionaryBlockNo = 2;
    settings_.DictionaryDir = "/elsewhere";
    SetEnvValues v = SetEnvDefaults(settings_);
    EXPECT_EQ(settings_.TimerWait, 10);
    EXPECT_EQ(settings_.AnserType, 0);
    EXPECT_EQ(settings_.DictionaryFileName, "");
    EXPECT_EQ(settings_.DictionaryBlockNo, 0);
    EXPECT_EQ(settings_.DictionaryDir, program + "/Dictionary");
    // Read yields no value for a missing file, so this shows the reset wrote nothing to disk.
    EXPECT_FALSE(folder_.Read("vokabo.ini").has_value());

    // Any member not set here is expected at the value a default-constructed SetEnvValues holds.
    SetEnvValues expected;
    expected.IsAnserTime = true;
    expected.AnserTime = 10;
    expected.IsBlockStudy = true;
    expected.BlockCount = 15;
    expected.IsBlockAutoNext = true;
    expected.SoundRight = true;
    expected.SoundLeft = true;
    expected.IsRandomProblem = true;
    expected.AutoEnter = true;
    expected.IsCompareIC = true;
    expected.IsShowMean = true;
    expected.ShowMeanTime = 3;
    expected.NGWaveNextProblem = false;
    expected.WavPlayTangoWrong = true;
    expected.WavPlayMeanWrong = true;
    expected.WavPlayWaveWrong = true;
    expected.SpeakWithoutWave = true;
    expected.SaveDefaultAnserWay = true;
    expected.SaveDefaultDictionaryFile = true;
    expected.AgeinInterval1 = 3;
    expected.AgeinInterval2 = 8;
    expected.AgeinInterval3 = 0;
    expected.AgeinIntervalLast = true;
    expected.DictionaryDir = program + "/Dictionary";
    expected.OpenDictionaryProgramFile = "xdg-open";
    expected.WaveDir = program + "/Wave";
    EXPECT_EQ(v, expected);
}

// Each case shows which of the four enable flags a box steers. The answer-time box drives the
// first, show-mean the second, block study the fourth. The third is on only while NoAgeinInterval
// is unchecked.
TEST(SetEnvEnableRules, EachCheckBoxSteersItsControls) {
    const struct {
        bool isAnserTime, isShowMean, noAgein, isBlock;
        SetEnvEnabled enabled;
    } cases[] = {
        {false, false, false, false, {false, false, true, false}},
        {true, false, false, false, {true, false, true, false}},
        {false, true, false, false, {false, true, true, false}},
        {false, false, true, false, {false, false, false, false}},
        {false, false, false, true, {false, false, true, true}},
        {true, true, true, true, {true, true, false, true}},
    };
    for (const auto& c : cases) {
        SetEnvValues v;
        v.IsAnserTime = c.isAnserTime;
        v.IsShowMean = c.isShowMean;
        v.NoAgeinInterval = c.noAgein;
        v.IsBlockStudy = c.isBlock;
        // The last re-ask box steers nothing, checked or not.
        for (bool last : {false, true}) {
            v.AgeinIntervalLast = last;
            EXPECT_EQ(SetEnvEnableRules(v), c.enabled);
        }
    }
}

// Digits are grouped in threes with an ASCII comma. A minus sign stays in front of the first
// group, and INT32_MIN, whose magnitude does not fit in int32, is formatted in full.
TEST(NumberField, ShowsAThousandsSeparatorFromOneThousandOn) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},          {1, "1"},
        {999, "999"},      {1000, "1,000"},
        {1500, "1,500"},   {9999, "9,999"},
        {32767, "32,767"}, {1234567, "1,234,567"},
        {-1500, "-1,500"}, {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(FormatNumberField(n), text) << n;
}

// Accepted input: ASCII commas anywhere, surrounding blanks including tab and full-width ones, one
// leading sign, leading zeros and full-width digits. Rejected input: inner blanks, any other
// character, a full-width comma, and any value outside [min, max], including values too large for
// int32.
TEST(NumberField, ReadsWhatALearnerTypes) {
    const struct {
        std::string text;
        std::int32_t min, max;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"12", 1, 999, 12},
        {"0", 0, 32767, 0},
        {"0", 1, 999, std::nullopt},    // below the range
        {"1000", 1, 999, std::nullopt}, // above the range
        {"999", 1, 999, 999},
        {"1,500", 1, 9999, 1500},
        {"1,5,00", 1, 9999, 1500}, // separators are ignored wherever they stand
        {"15,00", 1, 9999, 1500},
        {"1,000", 1, 999, std::nullopt},
        {",", 1, 999, std::nullopt},
        {"", 1, 999, std::nullopt}, // nothing
        {" ", 0, 999, std::nullopt},
        {" 12 ", 1, 999, 12}, // blanks around the number
        {"\t12", 1, 999, 12},
        {"1 2", 1, 999, std::nullopt}, // a blank inside is no number
        {"12a", 1, 999, std::nullopt},
        {"a12", 1, 999, std::nullopt},
        {"1.5", 1, 999, std::nullopt},
        {"+12", 1, 999, 12},
        {"-1", 0, 32767, std::nullopt},
        {"-0", 0, 32767, 0},
        {"0012", 1, 999, 12},
        {"99999999999999999999", 0, 32767, std::nullopt}, // no wrap into the range
        {"4294967308", 0, 32767, std::nullopt},           // 2^32 + 12
        {Sjis("１２"), 1, 999, 12},                       // full-width digits
        {Sjis("　１２　"), 1, 999, 12},
        {Sjis("１，２"), 1, 999, std::nullopt}, // a full-width comma is no separator
        {Sjis("十二"), 1, 999, std::nullopt},
    };
    // Each case passes its own range, so the same text can be valid in one row and rejected in
    // another, as "0" is.
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberField(c.text, c.min, c.max), c.value)
            << "'" << c.text << "' in " << c.min << ".." << c.max;
}

// A step starts from the typed text when it parses within range, otherwise from the up-down
// position, then adds delta and clamps to [min, max]. Example: "1000" in 1..999 is rejected, so
// 998 + 1 gives 999.
TEST(NumberField, StepsFromAValidTextElseFromThePositionWithoutWrapping) {
    const struct {
        std::string text;
        std::int32_t position, delta, min, max, result;
    } cases[] = {
        {"1,500", 1500, +1, 1, 9999, 1501},
        {"12", 5, +1, 1, 999, 13}, // the typed number counts
        {"12a", 5, +1, 1, 999, 6}, // an invalid text: from the position
        {"", 5, -1, 1, 999, 4},
        {"1000", 998, +1, 1, 999, 999}, // out of range: from the position
        {"999", 999, +1, 1, 999, 999},  // no wrap at the top
        {"1", 1, -1, 1, 999, 1},        // nor at the bottom
        {"0", 0, -1, 0, 32767, 0},
        {"32,767", 32767, +1, 0, 32767, 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepNumberField(c.text, c.position, c.delta, c.min, c.max), c.result)
            << "'" << c.text << "' " << c.position << " " << c.delta;
}

// At OK the field's value is the parsed text when valid, otherwise the last position. "1000" in
// 1..999 falls back to 10, while "1,501" reads as 1501 over position 1500.
TEST(NumberField, ValueAtOkIsTheValidTextElseTheLastPosition) {
    EXPECT_EQ(NumberFieldValue("1000", 10, 1, 999), 10);
    EXPECT_EQ(NumberFieldValue("0", 3, 0, 32767), 0);
    EXPECT_EQ(NumberFieldValue("12a", 3, 0, 32767), 3);
    EXPECT_EQ(NumberFieldValue("1,501", 1500, 1, 9999), 1501);
    EXPECT_EQ(NumberFieldValue("", 7, 1, 999), 7);
}

} // namespace

namespace {

// A path with no blank, quote or dollar sign is kept as it is, including a non-ASCII one. Any
// other path is wrapped in single quotes, and an inner single quote becomes '\'' so the whole path
// stays one shell word.
TEST(ProgramField, AChosenPathStaysOneWordOfTheCommandLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/mousepad", "/usr/bin/mousepad"},
        {"/opt/My Editor/edit", "'/opt/My Editor/edit'"},
        {"/opt/it's/edit", "'/opt/it'\\''s/edit'"},
        {"/opt/a\"b/edit", "'/opt/a\"b/edit'"},
        {"/opt/$HOME/edit", "'/opt/$HOME/edit'"},
        {Sjis("/opt/エディタ/edit"), Sjis("/opt/エディタ/edit")},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(ProgramFieldText(path), text) << path;
}

} // namespace
