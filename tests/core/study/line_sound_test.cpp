// Which sound a dictionary line has wherever a run plays its word: the wave
// file it names, or, for a line that names none, its word in the synthesized
// voice when the setting asks for it and the player can make the voice; else
// the rules for a line without a sound. Every moment a run plays a word is
// tried over every kind of line, without a window.
#include "study/LineSound.h"
#include "study/StudyMode.h"
#include "study/StudyRun.h"
#include "support/StudyRunFixture.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using Strings = std::vector<std::string>;

enum class Line { WaveFile, NoField, EmptyField };
enum class Heard { File, Voice, Nothing };

struct Case {
    Line line;
    std::int32_t setting; // IsSpeakWithoutWave
    bool voice;           // the player can make the voice
    Heard heard;
};

const Case kCases[] = {
    {Line::WaveFile, 0, false, Heard::File},
    {Line::WaveFile, 0, true, Heard::File},
    {Line::WaveFile, 1, false, Heard::File},
    // A named file is kept even where the voice could speak the word.
    {Line::WaveFile, 1, true, Heard::File},
    {Line::NoField, 0, false, Heard::Nothing},
    {Line::NoField, 0, true, Heard::Nothing},
    {Line::NoField, 1, false, Heard::Nothing},
    {Line::NoField, 1, true, Heard::Voice},
    {Line::EmptyField, 0, false, Heard::Nothing},
    {Line::EmptyField, 0, true, Heard::Nothing},
    {Line::EmptyField, 1, false, Heard::Nothing},
    {Line::EmptyField, 1, true, Heard::Voice},
};

std::string Describe(const Case& c) {
    const char* line[] = {"wave file", "no field", "empty field"};
    return std::string(line[static_cast<int>(c.line)]) + ", setting " + std::to_string(c.setting) +
           (c.voice ? ", voice" : ", no voice");
}

class LineSoundTest : public test::StudyRunFixture {
protected:
    // Four lines of the case's kind; the first, "look after", is asked first
    // and is spoken whole.
    StudyRun& LoadCase(const Case& c) {
        settings_->IsSpeakWithoutWave = c.setting;
        settings_->IsSoundRight = 0;
        settings_->IsSoundFailure = 0;
        settings_->IsShowMean = 0;
        settings_->NoAgeinInterval = 1;
        view_ = testing::FakeStudyView();
        view_.voice = c.voice;
        const Strings words = {"look after", "book", "cat", "dog"};
        const Strings meanings = {Sjis("世話をする"), Sjis("本"), Sjis("猫"), Sjis("犬")};
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i) {
            // A blank splits a field unless the field is quoted.
            text += "\"" + words[i] + "\"," + meanings[i];
            if (c.line == Line::WaveFile)
                text += ",w" + std::to_string(i) + ".wav";
            else if (c.line == Line::EmptyField)
                text += ",";
            text += "\r\n";
        }
        return Load(text);
    }

    // The sounds asked for since the log held from entries.
    Strings SoundsSince(std::size_t from) const {
        Strings out;
        for (std::size_t i = from; i < view_.log.size(); ++i)
            if (view_.log[i].starts_with("play ") || view_.log[i].starts_with("speak "))
                out.push_back(view_.log[i]);
        return out;
    }

    // What the first line's word sounds like, played either way.
    static Strings Expected(Heard heard, const std::string& how) {
        switch (heard) {
        case Heard::File:
            return {"play " + how + " w0.wav"};
        case Heard::Voice:
            return {"speak " + how + " look after"};
        case Heard::Nothing:
            break;
        }
        return {};
    }
};

TEST_F(LineSoundTest, TheHearingModesProblemIsHeardOrLeftToNGWaveAction) {
    for (const Case& c : kCases)
        for (std::int32_t ngWaveAction : {0, 1}) {
            SCOPED_TRACE(Describe(c) + ", NGWaveAction " + std::to_string(ngWaveAction));
            settings_->NGWaveAction = ngWaveAction;
            StudyRun& run = LoadCase(c);
            run.BitBtn_StartClick(atWave);
            if (c.heard != Heard::Nothing) {
                EXPECT_TRUE(run.IsStudying());
                EXPECT_EQ(view_.question, "1 問目（単語を読上げます）");
                EXPECT_EQ(SoundsSince(0), Expected(c.heard, "async"));
                EXPECT_TRUE(view_.pronunciation);
            } else if (ngWaveAction == 0) {
                // The meaning is shown instead, and nothing is heard.
                EXPECT_TRUE(run.IsStudying());
                EXPECT_EQ(view_.question, "世話をする");
                EXPECT_EQ(SoundsSince(0), Strings{});
                EXPECT_FALSE(view_.pronunciation);
            } else {
                // Every problem passed over.
                EXPECT_FALSE(run.IsStudying());
                EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
                EXPECT_EQ(SoundsSince(0), Strings{});
            }
            if (c.setting == 0) {
                EXPECT_EQ(view_.voiceAsked, 0) << "the voice is not even asked about";
            }
        }
}

// Modes 0-5: the word at the problem's start, IsWavPlayTangoStart and
// IsWavPlayMeanStart; the pronunciation button follows the same rule.
TEST_F(LineSoundTest, EveryModesStartSoundAndPronunciationButtonFollowTheRule) {
    settings_->IsWavPlayTangoStart = 1;
    settings_->IsWavPlayMeanStart = 1;
    settings_->AutoEnter_4Taku = 0;
    for (const Case& c : kCases)
        for (std::int32_t i = ModeIndex(atTangoInput); i < ModeIndex(atWave); ++i) {
            const StudyMode mode = *ModeOrNone(i);
            SCOPED_TRACE(Describe(c) + ", mode " + std::to_string(i));
            StudyRun& run = LoadCase(c);
            run.BitBtn_StartClick(mode);
            ASSERT_TRUE(run.IsStudying());
            EXPECT_EQ(SoundsSince(0), Expected(c.heard, "async"));
            EXPECT_EQ(view_.pronunciation, c.heard != Heard::Nothing);
            const std::optional<LineSound> pronounced = run.PronunciationSound();
            EXPECT_EQ(pronounced.has_value(), c.heard != Heard::Nothing);
            if (pronounced) {
                EXPECT_EQ(pronounced->kind, c.heard == Heard::Voice ? LineSound::Kind::Voice
                                                                    : LineSound::Kind::WaveFile);
            }
            run.BitBtn_StopClick();
        }
}

// The sound after a right answer (played to its end) and after a wrong one
// (with the dialog; the hearing mode speaks the word once more after it).
TEST_F(LineSoundTest, TheRightAndWrongSoundsOfTypedModesAndTheHearingMode) {
    settings_->IsWavPlayTangoRight = 1;
    settings_->IsWavPlayMeanRight = 1;
    settings_->IsWavPlayWaveRight = 1;
    settings_->IsWavPlayTangoWrong = 1;
    settings_->IsWavPlayMeanWrong = 1;
    settings_->IsWavPlayWaveWrong = 1;
    settings_->NGWaveAction = 0;
    const struct {
        StudyMode mode;
        const char* right;
    } modes[] = {{atTangoInput, "look after"}, {atMeanInput, "世話をする"}, {atWave, "look after"}};
    for (const Case& c : kCases)
        for (const auto& m : modes) {
            SCOPED_TRACE(Describe(c) + ", mode " + std::to_string(ModeIndex(m.mode)));
            StudyRun& run = LoadCase(c);
            run.BitBtn_StartClick(m.mode);
            ASSERT_TRUE(run.IsStudying());

            std::size_t from = view_.log.size();
            view_.answer = "wrong";
            run.BitBtn_EnterClick();
            Strings wrong = Expected(c.heard, "async");
            if (m.mode == atWave && c.heard != Heard::Nothing)
                wrong.push_back(wrong.front());
            EXPECT_EQ(SoundsSince(from), wrong);
            const Strings dialog = view_.Events("wrong");
            ASSERT_EQ(dialog.size(), 1u);
            EXPECT_EQ(dialog[0].ends_with("]"), c.heard != Heard::Nothing) << dialog[0];

            from = view_.log.size();
            view_.answer = m.right;
            run.BitBtn_EnterClick();
            Strings right = Expected(c.heard, "sync");
            // The hearing mode asks the next word at once.
            if (m.mode == atWave && c.heard == Heard::File)
                right.push_back("play async w1.wav");
            if (m.mode == atWave && c.heard == Heard::Voice)
                right.push_back("speak async book");
            EXPECT_EQ(SoundsSince(from), right);
            EXPECT_EQ(run.ProblemNo, 1);
            run.BitBtn_StopClick();
        }
}

TEST_F(LineSoundTest, AWordWithNothingToSayIsLeftToTheRulesForALineWithoutSound) {
    // The player says it cannot speak an empty word: the hearing mode's
    // NGWaveAction then passes it over, the spoken word after it is asked.
    settings_->IsSpeakWithoutWave = 1;
    settings_->NGWaveAction = 1;
    view_.voice = true;
    StudyRun& run = Load(Sjis(",空,\r\nbook,本\r\n"));
    run.BitBtn_StartClick(atWave);
    ASSERT_TRUE(run.IsStudying());
    EXPECT_EQ(run.ProblemNo, 1);
    EXPECT_EQ(SoundsSince(0), Strings{"speak async book"});
}

} // namespace
} // namespace vokabo
