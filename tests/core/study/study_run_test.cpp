// Whole study runs without a window: a real dictionary file and history file
// in a temporary program folder, a fixed clock, and a recording view that
// stands in for the main window. Countdowns and pauses are driven tick by
// tick.
#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudyView.h"
#include "history/StudyHistory.h"
#include "ports/Clock.h"
#include "settings/IniFileUnit.h"
#include "study/ModeLayout.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "support/StudyRunFixture.h"
#include "text/Cp932.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace vokabo {
namespace {

using testing::FakePrompt;
using testing::FakeStudyView;
using Strings = std::vector<std::string>;

// word0..wordN-1 with meanings 意味0.., every other one with a wave file.
std::string Words(int n) {
    std::string text = Sjis("# 見出し\r\n");
    for (int i = 0; i < n; ++i)
        text += "word" + std::to_string(i) + "," + Sjis("意味") + std::to_string(i) +
                (i % 2 == 0 ? ",w" + std::to_string(i) + ".wav" : "") + "\r\n";
    return text;
}

class StudyRunTest : public test::StudyRunFixture {
protected:
    // Types the word asked now (mode 0: the question is 意味n).
    void TypeRightWord() {
        view_.answer = "word" + view_.question.substr(std::string("意味").size());
    }
    std::string HistoryFile() { return folder_.Read("vokabo.his").value_or(""); }
};

TEST_F(StudyRunTest, ATypedRunGoesThroughTheListAndLeavesOneRecord) {
    StudyRun& run = Load(Words(3));
    run.BitBtn_StartClick(atTangoInput);
    ASSERT_TRUE(run.IsStudying());
    EXPECT_EQ(run.StudyStartTime, "03/12/14 08:56");
    EXPECT_EQ(view_.controls.start, false);
    EXPECT_EQ(view_.controls.answer, AnswerInput::Typed);
    EXPECT_FALSE(view_.controls.menus);
    EXPECT_EQ(view_.question, "意味0");
    EXPECT_TRUE(view_.pronunciation); // word0 has a sound
    for (int i = 0; i < 3; ++i) {
        TypeRightWord();
        run.BitBtn_EnterClick();
    }
    EXPECT_FALSE(run.IsStudying());
    EXPECT_EQ(view_.sectionLabels, (Strings{"0 %", "33 %", "66 %", "100 %", "0 %"}));
    EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
    EXPECT_EQ(view_.Events("play"),
              (Strings{"play sync Right.wav", "play sync Right.wav", "play sync Right.wav"}));
    EXPECT_EQ(view_.controls, RunControls{});
    EXPECT_EQ(view_.focus, FocusTarget::Start);
    EXPECT_EQ(view_.question, "");
    EXPECT_EQ(view_.Label(ProgressDisplay::RightAnserRate), "0/3 個");
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",完了,単語の入力,3,0,全,d.csv\r\n"));
    EXPECT_TRUE(prompt_.messages.empty());
}

// Every study mode from start to finish, shuffled: each word answered wrong
// the first time it comes up, then right, its copies asked again later
// answered right; one dialog per word, one record.
TEST_F(StudyRunTest, EveryModeRunsToTheEnd) {
    settings_->IsRandomProblem = 1;
    settings_->AutoEnter_4Taku = 0;
    for (std::int32_t i = ModeIndex(atTangoInput); i <= ModeIndex(atWave); ++i) {
        const StudyMode mode = *ModeOrNone(i);
        SCOPED_TRACE(i);
        folder_.Write("vokabo.his", "");
        view_ = FakeStudyView();
        StudyRun& run = Load(Words(6));
        run.BitBtn_StartClick(mode);
        std::set<std::int32_t> failed;
        int steps = 0;
        while (run.IsStudying() && ++steps < 100) {
            ASSERT_EQ(SplitProblemLine(*dictionary_, problems_, run.ProblemNo), 0);
            const std::vector<std::string> f = dictionary_->Fields();
            const bool wrongFirst =
                failed.insert(problems_.DictionaryIndex(static_cast<std::size_t>(run.ProblemNo)))
                    .second;
            const bool word = mode <= atSpell4Taku || mode == atWave;
            const std::string right = Cp932ToUtf8(f[word ? 1 : 2]);
            if (mode == atTango4Taku || mode == atSpell4Taku || mode == atMean4Taku) {
                view_.selected = 0;
                for (int k = 0; k < 4; ++k)
                    if (view_.choices[static_cast<std::size_t>(k)] == right)
                        view_.selected = k + 1;
                ASSERT_NE(view_.selected, 0) << "the right answer is among the choices";
                if (wrongFirst)
                    view_.selected = view_.selected % 4 + 1;
            } else {
                view_.answer = wrongFirst ? "?" : right;
            }
            run.BitBtn_EnterClick();
            if (wrongFirst) {
                view_.answer = right;
                if (view_.selected == 0) // the selection was cleared: pick the right one
                    for (int k = 0; k < 4; ++k)
                        if (view_.choices[static_cast<std::size_t>(k)] == right)
                            view_.selected = k + 1;
                run.BitBtn_EnterClick();
            }
            if (run.WaitNextWaveStudyArmed())
                run.Timer_WaitNextWaveStudyTimer();
        }
        EXPECT_FALSE(run.IsStudying());
        EXPECT_EQ(run.WrongAnserCount, 6);
        EXPECT_EQ(view_.Events("wrong").size(), 6u);
        EXPECT_GT(problems_.size(), 6u); // the copies were asked too
        EXPECT_EQ(view_.Events("finish").size(), 1u);
        EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",完了,") + AnserTypeName(mode) +
                                     Sjis(",6,6,全,d.csv\r\n"));
        EXPECT_TRUE(prompt_.messages.empty());
    }
}

TEST_F(StudyRunTest, AProblemFailedThreeTimesIsCountedAndReAskedOnce) {
    settings_->IsWavPlayTangoWrong = 1;
    StudyRun& run = Load(Words(20));
    run.BitBtn_StartClick(atTangoInput);
    for (int i = 0; i < 4; ++i) {
        TypeRightWord();
        run.BitBtn_EnterClick();
    }
    ASSERT_EQ(run.ProblemNo, 4);
    for (int i = 0; i < 3; ++i) {
        view_.answer = "nonsense";
        run.BitBtn_EnterClick();
        EXPECT_EQ(view_.answer, ""); // emptied for the next try
    }
    EXPECT_EQ(run.WrongAnserCount, 1);
    EXPECT_EQ(run.ProblemNo, 4);
    // Copies at 7 and 12 and one at the end: 23 lines.
    ASSERT_EQ(problems_.size(), 23u);
    EXPECT_EQ(problems_.DictionaryIndex(7), 4);
    EXPECT_EQ(problems_.DictionaryIndex(12), 4);
    EXPECT_EQ(problems_.DictionaryIndex(22), 4);
    EXPECT_EQ(view_.Label(ProgressDisplay::RightAnserRate), "1/23 個");
    // Failure sound, then the word, then the dialog, each time.
    Strings expected;
    for (int i = 0; i < 3; ++i)
        for (const char* e : {"play sync Failure.wav", "play async w4.wav", "wrong word4 [w4.wav]"})
            expected.push_back(e);
    Strings got;
    for (const std::string& e : view_.log)
        if (e.rfind("play", 0) == 0 || e.rfind("wrong", 0) == 0)
            got.push_back(e);
    got.erase(got.begin(), got.begin() + 4); // the four right answers' chimes
    EXPECT_EQ(got, expected);
}

TEST_F(StudyRunTest, TheCountdownJudgesWhatStandsAtTimeUp) {
    settings_->IsAnserTime = 1;
    settings_->TimerWait = 3;
    StudyRun& run = Load(Words(3));
    run.BitBtn_StartClick(atTangoInput);
    EXPECT_TRUE(view_.timerWait);
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "3 秒");
    run.Timer_WaitTimer();
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "2 秒");
    run.Timer_WaitTimer();
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "1 秒");
    // A right answer typed but not submitted counts at time-up.
    TypeRightWord();
    run.Timer_WaitTimer();
    EXPECT_EQ(run.ProblemNo, 1);
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "3 秒");
    // Nothing typed: wrong at time-up, and the same problem gets the full time.
    for (int i = 0; i < 3; ++i)
        run.Timer_WaitTimer();
    EXPECT_EQ(view_.Events("wrong"), Strings{"wrong word1"}); // no timer runs meanwhile
    EXPECT_EQ(run.ProblemNo, 1);
    EXPECT_EQ(run.WrongAnserCount, 1);
    EXPECT_TRUE(view_.timerWait);
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "3 秒");
    run.BitBtn_StopClick();
    EXPECT_FALSE(view_.timerWait);
    EXPECT_EQ(view_.Label(ProgressDisplay::TimerWait), "0 秒");
    // A stray tick after the run does nothing.
    run.Timer_WaitTimer();
    EXPECT_EQ(view_.Events("wrong").size(), 1u);
}

TEST_F(StudyRunTest, WithoutCountdownTheTimerNeverRuns) {
    settings_->IsAnserTime = 1;
    settings_->TimerWait = 0; // only a hand-edited file can say so
    StudyRun& run = Load(Words(2));
    run.BitBtn_StartClick(atTangoInput);
    EXPECT_FALSE(view_.timerWait);
    EXPECT_EQ(view_.timerLabels.back(), "0 秒");
}

TEST_F(StudyRunTest, TheHearingModePausesWithTheMeaningAfterARightAnswer) {
    settings_->IsShowMean = 1;
    settings_->ShowMeanTime = 3;
    settings_->IsWavPlayWaveRight = 1;
    settings_->IsAnserTime = 1;
    StudyRun& run =
        Load("apple," + Sjis("りんご") + ",apple.wav\r\nbook," + Sjis("本") + ",book.wav\r\n");
    run.BitBtn_StartClick(atWave);
    EXPECT_EQ(view_.question, "1 問目（単語を読上げます）");
    EXPECT_EQ(view_.Events("play"), Strings{"play async apple.wav"});
    view_.answer = "Apple"; // IsCompareIC 1: exact
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.Events("wrong"), Strings{"wrong apple\r\nりんご [apple.wav]"});
    // After the dialog the word is heard again.
    EXPECT_EQ(view_.Events("play").back(), "play async apple.wav");
    view_.answer = "apple";
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.question, "りんご");
    EXPECT_EQ(view_.pause, 3000);
    EXPECT_FALSE(view_.timerWait);
    const Strings plays = view_.Events("play");
    EXPECT_EQ(Strings(plays.end() - 2, plays.end()),
              (Strings{"play sync apple.wav", "play sync Right.wav"}));
    // Enter during the pause judges the answer again and starts the pause anew.
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.Events("play").size(), plays.size() + 2);
    EXPECT_EQ(run.ProblemNo, 0);
    run.Timer_WaitNextWaveStudyTimer();
    EXPECT_EQ(run.ProblemNo, 1);
    EXPECT_EQ(view_.question, "2 問目（単語を読上げます）");
    EXPECT_FALSE(view_.pause);
    // Stop during the pause: stopped, nothing more asked.
    view_.answer = "book";
    run.BitBtn_EnterClick();
    run.BitBtn_StopClick();
    run.Timer_WaitNextWaveStudyTimer();
    EXPECT_EQ(view_.Events("finish").size(), 0u);
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",中止,単語発音,2,1,全,d.csv\r\n"));
}

TEST_F(StudyRunTest, ARelativeWaveFolderIsTheProgramFolders) {
    // Typed into the settings dialog or the file: never the working folder.
    settings_->WaveDir = "Sounds/en";
    settings_->IsWavPlayWaveRight = 1;
    StudyRun& run = Load("apple," + Sjis("りんご") + ",apple.wav\r\n");
    run.BitBtn_StartClick(atWave);
    view_.answer = "apple";
    run.BitBtn_EnterClick();
    // Heard when asked and again after the right answer; then the chime.
    EXPECT_EQ(view_.playedPaths,
              (Strings{folder_.Path("Sounds/en/apple.wav"), folder_.Path("Sounds/en/apple.wav"),
                       folder_.Path("Right.wav")}));
}

TEST_F(StudyRunTest, AWaveNameWithABackslashIsPlayedFromItsSubfolder) {
    settings_->IsWavPlayWaveRight = 1;
    settings_->IsSoundRight = 0;
    // 表 ends in the byte of a backslash, which stays part of it.
    StudyRun& run = Load("apple," + Sjis("りんご") + ",sub\\apple.wav\r\n" + "table," +
                         Sjis("表,表\\表.wav") + "\r\n");
    run.BitBtn_StartClick(atWave);
    view_.answer = "apple";
    run.BitBtn_EnterClick();
    run.Timer_WaitNextWaveStudyTimer();
    view_.answer = "table";
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.playedPaths,
              (Strings{folder_.Path("Wave/sub/apple.wav"), folder_.Path("Wave/sub/apple.wav"),
                       folder_.Path("Wave/") + Sjis("表/表.wav"),
                       folder_.Path("Wave/") + Sjis("表/表.wav")}));
}

TEST_F(StudyRunTest, TheHearingModePassesOverProblemsWithoutSound) {
    settings_->NGWaveAction = 1;
    settings_->IsDictionaryBlock = 1;
    settings_->DictionaryBlockCount = 2;
    StudyRun& run = Load("a,x\r\nb,y\r\nc,z,\r\nd,w\r\n");
    run.BitBtn_StartClick(atWave);
    // Every problem passed over: the finish dialog at once, then idle, with no
    // record and no move to the next block.
    EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
    EXPECT_FALSE(run.IsStudying());
    EXPECT_EQ(view_.controls, (RunControls{.blockSelectors = true}));
    EXPECT_TRUE(view_.Events("block").empty());
    EXPECT_EQ(HistoryFile(), "");
}

TEST_F(StudyRunTest, NoProblemWarnsAndChangesNothing) {
    StudyRun& run = Load(Sjis("# 空\r\n"));
    run.BitBtn_StartClick(atTangoInput);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(prompt_.LastUtf8(), "辞書データに異常がある為、問題を作成できませんでした。\n"
                                  "存在しない辞書ファイルが指定されているか、\n"
                                  "辞書ファイルのフォーマットが不正な可能性があります。\n"
                                  "辞書ファイルの確認をしてください。\n(Error No=1)");
    EXPECT_TRUE(view_.log.empty());
    EXPECT_FALSE(run.IsStudying());
    EXPECT_EQ(run.StartProblemCount, 0);
}

TEST_F(StudyRunTest, FourChoicesAnswerTheSelectedCaption) {
    settings_->AutoEnter_4Taku = 0;
    StudyRun& run = Load(Words(6));
    run.BitBtn_StartClick(atTango4Taku);
    EXPECT_EQ(view_.controls.answer, AnswerInput::Choices);
    EXPECT_EQ(view_.focus, FocusTarget::Enter);
    // Nothing picked: wrong.
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.Events("wrong"), Strings{"wrong word0 [w0.wav]"});
    // A pick alone does not answer without AutoEnter_4Taku.
    for (int k = 0; k < 4; ++k)
        if (view_.choices[static_cast<std::size_t>(k)] == "word0")
            view_.selected = k + 1;
    run.RadioButton_English4TakuClick();
    EXPECT_EQ(run.ProblemNo, 0);
    run.BitBtn_EnterClick();
    EXPECT_EQ(run.ProblemNo, 1);
    EXPECT_EQ(view_.selected, 0);
    // With AutoEnter_4Taku the pick answers at once.
    settings_->AutoEnter_4Taku = 1;
    for (int k = 0; k < 4; ++k)
        if (view_.choices[static_cast<std::size_t>(k)] == "word1")
            view_.selected = k + 1;
    run.RadioButton_English4TakuClick();
    EXPECT_EQ(run.ProblemNo, 2);
    run.BitBtn_StopClick();
    EXPECT_EQ(view_.choices, (std::array<std::string, 4>{}));
}

TEST_F(StudyRunTest, ALineWithoutMeaningEndsTheRunWithAnError) {
    // The second problem cannot be split when it comes up.
    StudyRun& run = Load("one," + Sjis("一") + "\r\ntwo\r\n");
    run.BitBtn_StartClick(atMeanInput);
    EXPECT_EQ(view_.question, "one");
    view_.answer = "一";
    run.BitBtn_EnterClick();
    EXPECT_FALSE(run.IsStudying());
    EXPECT_NE(prompt_.LastUtf8().find("(Error No=3)"), std::string::npos);
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",エラー,意味の入力,2,0,全,d.csv\r\n"));
    // Failing on the first problem records nothing.
    folder_.Write("vokabo.his", "");
    Load("two\r\none," + Sjis("一") + "\r\n").BitBtn_StartClick(atMeanInput);
    EXPECT_FALSE(run_->IsStudying());
    EXPECT_EQ(HistoryFile(), "");
}

TEST_F(StudyRunTest, ClosingTheWindowRecordsOnlyARunInProgress) {
    StudyRun& run = Load(Words(3));
    run.FormClose();
    EXPECT_EQ(HistoryFile(), "");
    run.BitBtn_StartClick(atMeanFreeInput);
    view_.answer = "意"; // any beginning of the meaning
    run.BitBtn_EnterClick();
    run.FormClose();
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",中止,意味の自由文字数入力,3,0,全,d.csv\r\n"));
}

// The window closes while an answer's sound plays: the run is recorded as
// stopped, once, and the step goes no further (no next problem, no finish).
TEST_F(StudyRunTest, ClosingDuringASoundEndsTheStepThere) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        folder_.Write("vokabo.his", "");
        view_ = FakeStudyView();
        StudyRun& run = Load(Words(1));
        run.BitBtn_StartClick(atTangoInput);
        view_.onPlaySync = [&] { run.FormClose(); };
        view_.answer = right ? "word0" : "wrong";
        run.BitBtn_EnterClick();
        EXPECT_TRUE(view_.Events("finish").empty());
        EXPECT_TRUE(view_.Events("wrong").empty());
        EXPECT_EQ(view_.Events("play sync").size(), 1u);
        EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",中止,単語の入力,1,0,全,d.csv\r\n"));
    }
}

TEST_F(StudyRunTest, AFinishedBlockMovesOnUnlessItWasTheLast) {
    settings_->IsDictionaryBlock = 1;
    settings_->DictionaryBlockCount = 2;
    settings_->DictionaryBlockNo = 0;
    StudyRun& run = Load(Words(3)); // blocks: 0-1, 2
    run.BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(run.StartProblemCount, 2);
    for (int i = 0; i < 2; ++i) {
        TypeRightWord();
        run.BitBtn_EnterClick();
    }
    EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
    EXPECT_EQ(view_.Events("block"), Strings{"block 2"});
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
    run.BitBtn_StartClick(atTangoInput);
    TypeRightWord();
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.Events("finish").back(), "finish last block at 100 %");
    EXPECT_EQ(view_.Events("block").size(), 1u);
    // The record names the block studied, newest first.
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",完了,単語の入力,1,0,2,d.csv\r\n"
                                  "\"03/12/14 08:56\",完了,単語の入力,2,0,1,d.csv\r\n"));
}

TEST_F(StudyRunTest, TheWrongCountShowsTheGrownList) {
    settings_->AgeinInterval2 = 0;
    StudyRun& run = Load(Words(10));
    run.BitBtn_StartClick(atMeanInput);
    run.BitBtn_EnterClick();
    EXPECT_EQ(view_.Label(ProgressDisplay::RightAnserRate), "1/12 個");
    EXPECT_EQ(view_.maxima[static_cast<std::size_t>(ProgressDisplay::RightAnserRate)], 12);
    EXPECT_EQ(view_.positions[static_cast<std::size_t>(ProgressDisplay::RightAnserRate)], 1);
    run.BitBtn_StopClick();
    // The wrong count stays after the run; the section bar does not.
    EXPECT_EQ(view_.Label(ProgressDisplay::RightAnserRate), "1/12 個");
    EXPECT_EQ(view_.Label(ProgressDisplay::Section), "0 %");
    EXPECT_EQ(HistoryFile(), Sjis("\"03/12/14 08:56\",中止,意味の入力,10,1,全,d.csv\r\n"));
}

TEST_F(StudyRunTest, AHistoryFileThatCannotBeWrittenEndsTheRunAsDesigned) {
    std::filesystem::create_directory(folder_.Path("vokabo.his"));
    StudyRun& run = Load(Words(2));
    run.BitBtn_StartClick(atTangoInput);
    run.BitBtn_StopClick();
    EXPECT_FALSE(run.IsStudying());
    EXPECT_EQ(view_.controls, RunControls{});
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(prompt_.LastUtf8().rfind("履歴ファイルの保存に失敗しました。", 0), 0u);
    EXPECT_TRUE(view_.Events("history").empty());
}

} // namespace
} // namespace vokabo

namespace vokabo {
namespace {

// A problem list built ahead while the window waits is taken by the next run
// only when that run would have built the same list: the run, the generator
// afterwards and the block range are those of a run that built its own.
// Whatever the list depends on changed in between, the run builds its own.
TEST_F(StudyRunTest, AListBuiltAheadIsTheListTheRunWouldBuild) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a draw", [this] { random_.Next(); }},
        {"the order", [this] { settings_->IsRandomProblem = 0; }},
        {"the block number", [this] { settings_->DictionaryBlockNo = 2; }},
        {"the block size", [this] { settings_->DictionaryBlockCount = 7; }},
        {"blocks off", [this] { settings_->IsDictionaryBlock = 0; }},
        {"the dictionary",
         [this] {
             folder_.Write("Dictionary/d.csv", Words(30));
             selector_->LoadSelected();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        struct Outcome {
            std::vector<std::int32_t> list;
            std::uint64_t random;
            std::int32_t start, end;
            std::string question;
        };
        std::vector<std::int32_t> built;
        auto runOnce = [&](bool ahead) {
            Load(Words(60));
            settings_->IsRandomProblem = 1;
            settings_->IsDictionaryBlock = 1;
            settings_->DictionaryBlockCount = 20;
            settings_->DictionaryBlockNo = 1;
            settings_->DictionaryBlockStart = -5;
            settings_->DictionaryBlockEnd = -5;
            random_.Seed(3);
            if (ahead) {
                run_->PrepareProblemList(atTango4Taku);
                EXPECT_EQ(random_.State(), 3u); // nothing drawn
                EXPECT_EQ(settings_->DictionaryBlockStart, -5);
                EXPECT_EQ(settings_->DictionaryBlockEnd, -5);
                built = problems_.Indices();
            }
            change.apply();
            run_->BitBtn_StartClick(atTango4Taku);
            EXPECT_TRUE(run_->IsStudying());
            return Outcome{problems_.Indices(), random_.State(), settings_->DictionaryBlockStart,
                           settings_->DictionaryBlockEnd, view_.question};
        };
        const Outcome own = runOnce(false);
        const Outcome taken = runOnce(true);
        EXPECT_EQ(taken.list, own.list);
        EXPECT_EQ(taken.random, own.random);
        EXPECT_EQ(taken.start, own.start);
        EXPECT_EQ(taken.end, own.end);
        EXPECT_EQ(taken.question, own.question);
        if (std::string(change.what) == "nothing")
            EXPECT_EQ(built, taken.list);
        else
            EXPECT_NE(built, taken.list);
    }
}

// Nothing is built ahead in the search mode, without a mode or during a run;
// a list built ahead is used once.
TEST_F(StudyRunTest, NoListIsBuiltAheadOutsideAStudyModeOrDuringARun) {
    StudyRun& run = Load(Words(30));
    settings_->IsRandomProblem = 1;
    run.PrepareProblemList(atSearch);
    run.PrepareProblemList(std::nullopt);
    EXPECT_TRUE(problems_.empty());

    run.BitBtn_StartClick(atTangoInput);
    const std::vector<std::int32_t> order = problems_.Indices();
    const std::uint64_t state = random_.State();
    run.PrepareProblemList(atTangoInput);
    EXPECT_EQ(problems_.Indices(), order);
    EXPECT_EQ(random_.State(), state);
    run.BitBtn_StopClick();

    run.PrepareProblemList(atTangoInput);
    const std::vector<std::int32_t> ahead = problems_.Indices();
    run.BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(problems_.Indices(), ahead);
    run.BitBtn_StopClick();
    // The run after draws anew: the list taken is not taken twice.
    run.BitBtn_StartClick(atTangoInput);
    EXPECT_NE(problems_.Indices(), ahead);
}

} // namespace
} // namespace vokabo
