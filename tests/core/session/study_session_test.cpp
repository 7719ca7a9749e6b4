// The session behind the main window, without a window: a real program folder
// in a temporary directory, recorders for the window's three faces, a clock
// the test sets, and the weak words' file beside the history file.
#include "Random.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudySetupView.h"
#include "fakes/FakeStudyView.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "review/ReviewStates.h"
#include "session/SessionView.h"
#include "session/StudySession.h"
#include "settings/IniFileUnit.h"
#include "study/StudyMode.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace vokabo {
namespace {

using test::TestClock;
using testing::FakePrompt;
using testing::FakeStudySetupView;
using testing::FakeStudyView;

// What the session shows of its own.
class FakeSessionView : public SessionView {
public:
    void ShowWeakWordCount(const std::optional<std::string>& text) override {
        weakCount = text ? std::optional(Cp932ToUtf8(*text)) : std::nullopt;
    }
    void ListAheadWanted() override { ++listAhead; }
    void SearchRequested() override { ++searches; }

    std::optional<std::string> weakCount = "(never shown)";
    int listAhead = 0;
    int searches = 0;
};

class StudySessionTest : public ::testing::Test {
protected:
    StudySessionTest() {
        clock_.SetSeconds(1000); // what the start seeds the random source with
        std::filesystem::create_directory(folder_.Path("Dictionary"));
        // Six entries, two blocks of three; the last has a sound, the second
        // an empty sound name (a missing one is a blank, which counts).
        folder_.Write("Dictionary/a.csv", "a,A\r\nb,B,\"\"\r\nc,C\r\nd,D\r\ne,E\r\nf,F,f.wav\r\n");
        folder_.Write("Dictionary/z.csv", "y,Y\r\nz,Z\r\n");
        settings_ = std::make_unique<TIniFileUnit>(folder_.Path("vokabo"));
        settings_->DictionaryFileName = "a.csv";
        settings_->IsRandomProblem = 0;
        settings_->IsAnserTime = 0;
        settings_->IsDictionaryBlock = 1;
        settings_->DictionaryBlockCount = 3;
        settings_->DictionaryBlockNo = 0;
        settings_->NoAgeinInterval = 1;
        history_ = std::make_unique<StudyHistory>(*settings_, prompt_);
        weak_ = std::make_unique<WeakWords>(*settings_, *history_, prompt_);
        session_ = std::make_unique<StudySession>(*settings_, prompt_, clock_, runView_, *history_,
                                                  SessionViews{setupView_, runView_, view_});
        session_->FormCreate();
    }

    // Answers the run's problems: the meanings in miss wrong once, then all
    // right (the word is the meaning in lower case).
    void Drill(const std::string& miss = {}) {
        for (int steps = 0; session_->Run().IsStudying() && steps < 20; ++steps) {
            if (!runView_.question.empty() && miss.find(runView_.question) != std::string::npos) {
                runView_.answer = "wrong";
                session_->BitBtn_EnterClick();
            }
            runView_.answer = runView_.question;
            for (char& c : runView_.answer)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            session_->BitBtn_EnterClick();
        }
        ASSERT_FALSE(session_->Run().IsStudying());
    }

    test::TempFolder folder_;
    FakePrompt prompt_;
    TestClock clock_{2024, 3, 5};
    FakeStudySetupView setupView_;
    FakeStudyView runView_; // the run's face, and the sound player
    FakeSessionView view_;
    std::unique_ptr<TIniFileUnit> settings_;
    std::unique_ptr<StudyHistory> history_;
    std::unique_ptr<WeakWords> weak_;
    std::unique_ptr<StudySession> session_;
};

TEST_F(StudySessionTest, TheStartSeedsTheRandomSourceFromTheClock) {
    EXPECT_EQ(Random().State(), 1000u);
    clock_.SetSeconds(1700000000);
    session_->FormCreate();
    EXPECT_EQ(Random().State(), 1700000000u);
}

TEST_F(StudySessionTest, AFinishedRunMovesTheToolBarsBlockOnUntilTheLast) {
    EXPECT_EQ(setupView_.blockText, "1");
    session_->BitBtn_StartClick();
    ASSERT_TRUE(session_->Run().IsStudying());
    Drill();
    EXPECT_EQ(setupView_.blockText, "2");
    EXPECT_EQ(setupView_.position, 2);
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
    EXPECT_EQ(session_->Setup().BlockText(), "2");
    // The last block stays where it is.
    session_->BitBtn_StartClick();
    Drill();
    EXPECT_EQ(setupView_.blockText, "2");
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
}

TEST_F(StudySessionTest, TheWeakCountFollowsAttachingRecordsAndLoads) {
    EXPECT_EQ(view_.weakCount, "(never shown)");
    session_->AttachWeakWords(nullptr);
    EXPECT_EQ(view_.weakCount, std::nullopt); // hidden
    weak_->Load();
    session_->AttachWeakWords(weak_.get());
    EXPECT_EQ(view_.weakCount, "苦手 0 語");

    session_->BitBtn_StartClick();
    Drill("BC");
    EXPECT_EQ(view_.weakCount, "苦手 2 語");
    EXPECT_EQ(session_->WeakWordCountText(), Utf8ToCp932("苦手 2 語"));

    // Another dictionary has none; back to the first, they count again.
    session_->Toolbar_ComboBox_DictionaryChange(1);
    ASSERT_EQ(session_->Selector().SelectedText(), "z.csv");
    EXPECT_EQ(session_->DictionaryData().Lines().size(), 2u);
    EXPECT_EQ(view_.weakCount, "苦手 0 語");
    session_->Toolbar_ComboBox_DictionaryChange(0);
    EXPECT_EQ(view_.weakCount, "苦手 2 語");
    // The weak-word run goes over the two, in the mode chosen.
    session_->Menu_Study_WeakWordsClick();
    ASSERT_TRUE(session_->IsWeakRun());
    Drill();
}

TEST_F(StudySessionTest, TheListIsBuiltAheadAfterEachChangeItDependsOn) {
    const struct {
        const char* step;
        std::function<void(StudySession&)> act;
    } steps[] = {
        {"mode", [](StudySession& s) { s.ComboBox_AnserTypeChange(atTango4Taku); }},
        {"block", [](StudySession& s) { s.Edit_BlockNoChange("2"); }},
        {"dictionary", [](StudySession& s) { s.Toolbar_ComboBox_DictionaryChange(0); }},
        {"re-read", [](StudySession& s) { s.Menu_File_ReReadDictionaryClick(); }},
        {"settings", [](StudySession& s) { s.SettingsConfirmed(); }},
        {"run's end",
         [](StudySession& s) {
             s.ComboBox_AnserTypeChange(atTangoInput);
             s.BitBtn_StartClick();
             s.BitBtn_StopClick();
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const int before = view_.listAhead;
        s.act(*session_);
        EXPECT_GE(view_.listAhead, before + 1);
    }
    // A run takes the list built ahead when the window asks for it.
    session_->BuildListAhead();
    session_->BitBtn_StartClick();
    EXPECT_TRUE(session_->Run().IsStudying());
}

TEST_F(StudySessionTest, TheSearchModeSearchesAndSpeaksTheSelectedRow) {
    session_->ComboBox_AnserTypeChange(atSearch);
    session_->BitBtn_StartClick();
    EXPECT_EQ(view_.searches, 1);
    EXPECT_FALSE(session_->Run().IsStudying());

    // Nothing found: nothing is left to play.
    runView_.pronunciation = true;
    EXPECT_FALSE(session_->SearchDictionary("nothing", SearchFields::WordAndMeaning));
    EXPECT_FALSE(runView_.pronunciation);

    ASSERT_TRUE(session_->SearchDictionary("", SearchFields::WordAndMeaning));
    ASSERT_EQ(session_->Search().RowCount(), 6u);
    const struct {
        std::size_t row;
        bool sound;
    } rows[] = {{5, true}, {0, true}, {1, false}, {99, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        runView_.pronunciation = !r.sound;
        session_->SearchRowChanged(r.row);
        if (r.row < 6) {
            EXPECT_EQ(runView_.pronunciation, r.sound);
        } else {
            EXPECT_EQ(runView_.pronunciation, !r.sound); // no such row: left alone
        }
    }
    session_->BitBtn_PronunciationClick(5);
    session_->BitBtn_PronunciationClick(std::nullopt); // no row selected
    session_->BitBtn_PronunciationClick(99);
    ASSERT_EQ(runView_.playedPaths.size(), 1u);
    EXPECT_TRUE(runView_.playedPaths[0].ends_with("f.wav"));
}

TEST_F(StudySessionTest, ASearchSelectsItsFirstRowAndSetsThePronunciationFromIt) {
    // The button is set by the search itself, not left to the list's
    // selection signal.
    const struct {
        const char* text;
        bool sound;
    } searches[] = {{"f", true}, {"b", false}, {"", true}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        runView_.pronunciation = !s.sound;
        EXPECT_EQ(session_->SearchDictionary(s.text, SearchFields::WordAndMeaning),
                  std::optional<std::size_t>(0));
        EXPECT_EQ(runView_.pronunciation, s.sound);
    }
}

// The search's play button by the rule of a run's line: a named file is kept;
// a line that names none has its word spoken where the voice can be made,
// and otherwise keeps the search's own rule (a missing field shows a blank
// cell, which names a file, so the button is enabled; an empty one does not).
TEST_F(StudySessionTest, TheSearchsPlayButtonSpeaksALineWithoutAWaveFile) {
    const struct {
        std::size_t row; // 0 "a": no field, 1 "b": an empty field, 5 "f": f.wav
        std::int32_t setting;
        bool voice;
        bool enabled;
        const char* heard; // "file:name" or "voice:word"; empty: nothing
    } cases[] = {
        {5, 0, false, true, "file:f.wav"}, {5, 1, true, true, "file:f.wav"},
        {0, 0, true, true, "file: "},      {0, 1, false, true, "file: "},
        {0, 1, true, true, "voice:a"},     {1, 0, true, false, ""},
        {1, 1, false, false, ""},          {1, 1, true, true, "voice:b"},
    };
    session_->ComboBox_AnserTypeChange(atSearch);
    ASSERT_TRUE(session_->SearchDictionary("", SearchFields::WordAndMeaning));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ", setting " + std::to_string(c.setting) +
                     (c.voice ? ", voice" : ", no voice"));
        settings_->IsSpeakWithoutWave = c.setting;
        runView_.voice = c.voice;
        runView_.playedPaths.clear();
        runView_.spokenWords.clear();
        runView_.pronunciation = !c.enabled;
        session_->SearchRowChanged(c.row);
        EXPECT_EQ(runView_.pronunciation, c.enabled);
        session_->BitBtn_PronunciationClick(c.row);
        const std::string heard = c.heard;
        if (heard.starts_with("file:")) {
            ASSERT_EQ(runView_.playedPaths.size(), 1u);
            EXPECT_EQ(runView_.playedPaths[0], folder_.Path("Wave/") + heard.substr(5));
            EXPECT_TRUE(runView_.spokenWords.empty());
        } else if (heard.starts_with("voice:")) {
            EXPECT_EQ(runView_.spokenWords, std::vector<std::string>{heard.substr(6)});
            EXPECT_TRUE(runView_.playedPaths.empty());
        } else {
            EXPECT_TRUE(runView_.playedPaths.empty());
            EXPECT_TRUE(runView_.spokenWords.empty());
        }
    }
}

TEST_F(StudySessionTest, ASortKeepsTheSelectedEntrySelected) {
    ASSERT_TRUE(session_->SearchDictionary("", SearchFields::WordAndMeaning));
    // Sorting the words twice turns them round: "b" (row 1) ends at row 4.
    ASSERT_TRUE(session_->SortSearch(0, std::nullopt));
    const std::optional<SearchSortShown> shown = session_->SortSearch(0, 1);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->ascending);
    ASSERT_TRUE(shown->select);
    EXPECT_EQ(session_->Search().Cell(*shown->select, 0), "b");
    // Nothing selected: nothing to select after it; no such column: no sort.
    EXPECT_EQ(session_->SortSearch(1, std::nullopt)->select, std::nullopt);
    EXPECT_FALSE(session_->SortSearch(3, 0));
    EXPECT_FALSE(session_->SortSearch(-1, 0));
}

TEST_F(StudySessionTest, TheFileMenuNamesTheEditorAndSaysWhichProgramFailed) {
    settings_->EditProgram = "my-editor --wait";
    settings_->HelpFileName = "/help/index.html";
    const struct {
        EditorCommand (StudySession::*command)() const;
        std::optional<std::string> argument;
    } commands[] = {
        {&StudySession::Menu_File_NewDictionaryClick, settings_->DictionaryDir},
        {&StudySession::Menu_File_OpenDictionaryClick, settings_->DictionaryDir + "/a.csv"},
        {&StudySession::Menu_File_ViewSampleClick, settings_->DictionaryDir + "/Sample.csv"},
    };
    for (const auto& c : commands) {
        const EditorCommand command = (*session_.*c.command)();
        EXPECT_EQ(command.program, "my-editor --wait");
        ASSERT_TRUE(command.argument);
        EXPECT_TRUE(command.argument->ends_with(*c.argument)) << *command.argument;
    }
    EXPECT_EQ(session_->Menu_Help_HelpClick(), "/help/index.html");

    prompt_.messages.clear();
    session_->EditorNotStarted(Sjis("/opt/ない/ed"));
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(prompt_.LastUtf8(), "/opt/ない/ed を起動できません");
}

TEST_F(StudySessionTest, AnImportedDictionaryJoinsTheListAndIsChosen) {
    // Block 2 of a.csv, as a learner may have left it.
    session_->Edit_BlockNoChange("2");
    ASSERT_EQ(settings_->DictionaryBlockNo, 1);
    const int listAhead = view_.listAhead;
    // Written as the import writes it: after the window listed the folder.
    folder_.Write("Dictionary/m.csv", "m,M\r\nn,N\r\n");

    EXPECT_TRUE(session_->DictionaryImported(folder_.Path("Dictionary/m.csv")));
    EXPECT_EQ(setupView_.entries, (std::vector<std::string>{"a.csv", "m.csv", "z.csv"}));
    EXPECT_EQ(setupView_.selected, 1);
    EXPECT_EQ(session_->Selector().SelectedText(), "m.csv");
    EXPECT_EQ(settings_->DictionaryFileName, folder_.Path("Dictionary/m.csv"));
    EXPECT_EQ(session_->DictionaryData().Lines().size(), 2u);
    // A new dictionary starts at its first block, and its run is built ahead.
    EXPECT_EQ(setupView_.blockText, "1");
    EXPECT_EQ(settings_->DictionaryBlockNo, 0);
    EXPECT_EQ(setupView_.maxBlockNo, "1");
    EXPECT_GT(view_.listAhead, listAhead);
    session_->BitBtn_StartClick();
    ASSERT_TRUE(session_->Run().IsStudying());
    EXPECT_EQ(runView_.question, "M");
}

TEST_F(StudySessionTest, AnImportedFileTheListDoesNotOfferChangesNothing) {
    const std::string inUse = settings_->DictionaryFileName;
    // Hidden, and not a dictionary's name: the listing leaves both out.
    for (const char* name : {".hidden.csv", "notes.txt"}) {
        SCOPED_TRACE(name);
        folder_.Write(std::string("Dictionary/") + name, "q,Q\r\n");
        EXPECT_FALSE(session_->DictionaryImported(folder_.Path(std::string("Dictionary/") + name)));
        EXPECT_EQ(setupView_.entries, (std::vector<std::string>{"a.csv", "z.csv"}));
        EXPECT_EQ(setupView_.selected, 0);
        EXPECT_EQ(settings_->DictionaryFileName, inUse);
        EXPECT_EQ(session_->DictionaryData().Lines().size(), 6u);
    }
}

TEST_F(StudySessionTest, TheChartsTodayIsTheClocksDate) {
    EXPECT_EQ(session_->Today(), DayNumber(2024, 3, 5));
}

// The marks are saved before the states whichever was attached first, and a
// run's end that can write neither names them in that order in one box.
TEST_F(StudySessionTest, ARunsEndNamesTheMarksBeforeTheStatesInOneBox) {
    ReviewStates review(*settings_, *history_, prompt_, clock_);
    std::filesystem::create_directory(folder_.Path("vokabo.weak"));
    std::filesystem::create_directory(folder_.Path("vokabo.review"));
    weak_->Load();
    review.Load();
    session_->AttachReviewStates(&review);
    session_->AttachWeakWords(weak_.get());
    prompt_.messages.clear();
    session_->BitBtn_StartClick();
    runView_.answer = "wrong";
    session_->BitBtn_EnterClick();
    session_->BitBtn_StopClick();
    ASSERT_EQ(prompt_.messages.size(), 1u);
    const std::string text = prompt_.LastUtf8();
    const std::size_t marks = text.find("苦手な単語のファイル:");
    const std::size_t states = text.find("復習の記録のファイル:");
    ASSERT_NE(marks, std::string::npos) << text;
    ASSERT_NE(states, std::string::npos) << text;
    EXPECT_LT(marks, states);
    session_->AttachReviewStates(nullptr);
}

} // namespace
} // namespace vokabo
