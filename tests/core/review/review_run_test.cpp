// The daily review's run and count without a window: a real program folder
// in a temporary directory, the run's recorders, and a clock the test moves
// from day to day.
#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudySetupView.h"
#include "fakes/FakeStudyView.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "review/Fsrs.h"
#include "review/ReviewRuns.h"
#include "review/ReviewStates.h"
#include "session/SessionView.h"
#include "session/StudySession.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace vokabo {
namespace {

using Strings = std::vector<std::string>;

using test::TestClock;

const Strings kWords = {"apple", "book", "cat", "dog", "egg", "fish", "gate", "hat", "ink", "jam"};

class ReviewRunTest : public ::testing::Test {
protected:
    ReviewRunTest() {
        std::filesystem::create_directory(folder_.Path("Dictionary"));
        std::string text = "# ten words\r\n";
        for (const std::string& w : kWords)
            text += w + "," + w + "の意味\r\n";
        folder_.Write("Dictionary/d.csv", Utf8ToCp932(text));
        settings_ = std::make_unique<TIniFileUnit>(folder_.Path("vokabo"));
        settings_->IsRandomProblem = 0;
        settings_->IsDictionaryBlock = 1;
        settings_->DictionaryBlockCount = 10; // one block: the last
        settings_->IsAnserTime = 0;
        settings_->NoAgeinInterval = 1;
        settings_->SaveDefaultDictionaryFile = 0;
        settings_->DictionaryFileName = "d.csv";
        dictionary_ = std::make_unique<Dictionary>(*settings_, prompt_);
        selector_ = std::make_unique<DictionarySelector>(*settings_, *dictionary_);
        history_ = std::make_unique<StudyHistory>(*settings_, prompt_);
        selector_->RefreshDictionaryList();
        selector_->LoadSelected();
        dictionary_->DeleteCommentLines();
        review_ = std::make_unique<ReviewStates>(*settings_, *history_, prompt_, clock_);
        review_->Load();
        run_ = std::make_unique<StudyRun>(*settings_, *dictionary_, *selector_, problems_, random_,
                                          prompt_, clock_, view_, *history_, view_);
        run_->SetEvents(&view_);
        runs_ = std::make_unique<ReviewRuns>(*review_, *selector_, *dictionary_, prompt_);
        run_->AddListener(*runs_);
    }

    // Answers every problem: the words in miss wrong the first time they are
    // asked, then right (the copied answer). Returns the words asked, in order.
    Strings Drill(std::set<std::string> miss) {
        Strings asked;
        for (int steps = 0; run_->IsStudying() && steps < 50; ++steps) {
            EXPECT_EQ(SplitProblemLine(*dictionary_, problems_, run_->ProblemNo), 0);
            const std::string word = dictionary_->Fields()[1];
            asked.push_back(word);
            if (miss.erase(word) != 0) {
                view_.answer = "wrong";
                run_->BitBtn_EnterClick();
            }
            view_.answer = word;
            run_->BitBtn_EnterClick();
        }
        EXPECT_FALSE(run_->IsStudying());
        return asked;
    }
    std::string History() { return Cp932ToUtf8(folder_.Read("vokabo.his").value_or("")); }
    std::string States() { return Cp932ToUtf8(folder_.Read("vokabo.review").value_or("(none)")); }

    test::TempFolder folder_;
    std::unique_ptr<TIniFileUnit> settings_;
    testing::FakePrompt prompt_;
    testing::FakeStudyView view_;
    TestClock clock_{2026, 12, 1, 20};
    RandomSource random_;
    std::unique_ptr<Dictionary> dictionary_;
    std::unique_ptr<DictionarySelector> selector_;
    std::unique_ptr<StudyHistory> history_;
    std::unique_ptr<ReviewStates> review_;
    ProblemList problems_;
    std::unique_ptr<StudyRun> run_;
    std::unique_ptr<ReviewRuns> runs_;
};

// Ten words on day 1, five missed: day 2 reviews the five, day 4 what the
// schedule says, most overdue first; the records say 復習 and the block
// stays.
TEST_F(ReviewRunTest, TheMissedComeBackTomorrowTheRestWhenDue) {
    const std::set<std::string> missed = {"book", "dog", "fish", "hat", "jam"};
    const std::int32_t day1 = clock_.Day();
    run_->BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(Drill(missed), kWords);
    EXPECT_EQ(view_.Events("finish"), Strings{"finish last block at 100 %"});

    // Nothing is due the same day.
    runs_->Menu_Study_ReviewClick(*run_, atTangoInput);
    EXPECT_FALSE(run_->IsStudying());
    EXPECT_EQ(prompt_.LastUtf8(), "今日復習する単語はありません。");

    clock_.SetDay(day1 + 1);
    view_ = testing::FakeStudyView();
    runs_->Menu_Study_ReviewClick(*run_, atTangoInput);
    ASSERT_TRUE(runs_->IsReviewRun(*run_));
    EXPECT_FALSE(view_.controls.menus);
    EXPECT_EQ(Drill({}), (Strings{"book", "dog", "fish", "hat", "jam"}));
    // A review studies no block: no last-block line, the block not moved.
    EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
    EXPECT_TRUE(view_.Events("block").empty());
    EXPECT_EQ(settings_->DictionaryBlockNo, 0);

    // Day 4: what the schedule gives for these answers, most overdue first,
    // ties in dictionary order.
    clock_.SetDay(day1 + 3);
    const FsrsScheduler schedule(0.9);
    std::vector<std::pair<std::int32_t, std::string>> expected;
    for (const std::string& w : kWords) {
        MemoryState s = schedule.Review(
            std::nullopt, day1, missed.contains(w) ? ReviewRating::Again : ReviewRating::Good);
        if (missed.contains(w))
            s = schedule.Review(s, day1 + 1, ReviewRating::Good);
        if (s.dueDay <= clock_.Day())
            expected.emplace_back(s.dueDay, w);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Strings expectedWords;
    for (const auto& e : expected)
        expectedWords.push_back(e.second);
    ASSERT_FALSE(expectedWords.empty());
    runs_->Menu_Study_ReviewClick(*run_, atTangoInput);
    EXPECT_EQ(Drill({}), expectedWords);

    const std::string day1Date = "\"26/12/01 20:00\"";
    EXPECT_EQ(History(), "\"26/12/04 20:00\",完了,単語の入力," +
                             std::to_string(expectedWords.size()) +
                             ",0,復習,d.csv\r\n"
                             "\"26/12/02 20:00\",完了,単語の入力,5,0,復習,d.csv\r\n" +
                             day1Date + ",完了,単語の入力,10,5,1,d.csv\r\n");
}

// The day's first answer counts only: the copied answer after the wrong
// dialog, a re-ask and a second Enter in the hearing mode's pause leave the
// state; so does any answer later that day in another run.
TEST_F(ReviewRunTest, LaterAnswersOfTheDayLeaveTheState) {
    settings_->NoAgeinInterval = 0; // re-asks
    settings_->IsDictionaryBlock = 0;
    run_->BitBtn_StartClick(atTangoInput);
    Drill({"apple"});
    const MemoryState* apple = review_->States().Find("d.csv", "apple", Sjis("appleの意味"));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->reviews, 1);
    EXPECT_DOUBLE_EQ(apple->stability, 0.212); // again, never good
    const std::string after = States();
    EXPECT_NE(after.find("d.csv,apple,appleの意味,0.212,6.4133,2026/12/01,2026/12/02,1,0\r\n"),
              std::string::npos);
    // A second run that day: other answers, nothing changes.
    settings_->IsShowMean = 1;
    settings_->ShowMeanTime = 2;
    run_->BitBtn_StartClick(atWave);
    view_.answer = "apple";
    run_->BitBtn_EnterClick();
    run_->BitBtn_EnterClick(); // judged again in the pause
    run_->BitBtn_StopClick();
    EXPECT_EQ(States(), after);
}

// The copy typed after the wrong-answer dialog never reviews, right or wrong:
// a run across midnight whose copy is wrong too counts one Again, the day
// before's, and none on the new day.
TEST_F(ReviewRunTest, TheCopyAfterTheWrongDialogNeverReviews) {
    const std::int32_t day1 = clock_.Day();
    run_->BitBtn_StartClick(atTangoInput);
    view_.answer = "wrong";
    run_->BitBtn_EnterClick(); // apple, the day's first answer: Again
    clock_.MoveDays(1);
    view_.answer = "still wrong";
    run_->BitBtn_EnterClick(); // the copy, wrong, after midnight
    view_.answer = "apple";
    run_->BitBtn_EnterClick(); // the copy, right
    run_->BitBtn_StopClick();
    const MemoryState* apple = review_->States().Find("d.csv", "apple", Sjis("appleの意味"));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->reviews, 1);
    EXPECT_EQ(apple->lastDay, day1);
    EXPECT_NE(States().find("d.csv,apple,appleの意味,0.212,6.4133,2026/12/01,2026/12/02,1,0\r\n"),
              std::string::npos);
}

// The session's own face: the due count's text and the lists wanted ahead.
class CountView : public SessionView {
public:
    void ShowWeakWordCount(const std::optional<std::string>&) override {}
    void ShowReviewCount(const std::optional<std::string>& text) override {
        reviewCount = text ? std::optional(Cp932ToUtf8(*text)) : std::nullopt;
    }
    void ListAheadWanted() override { ++listAhead; }
    void SearchRequested() override {}
    std::optional<std::string> reviewCount = "(never shown)";
    int listAhead = 0;
};

TEST_F(ReviewRunTest, TheSearchModeAndNoStatesStartNothing) {
    runs_->Menu_Study_ReviewClick(*run_, atSearch);
    EXPECT_FALSE(run_->IsStudying());
    EXPECT_EQ(prompt_.LastUtf8(), "今日の復習をする学習方法を選んでください。");
    runs_->Menu_Study_ReviewClick(*run_, std::nullopt);
    EXPECT_FALSE(run_->IsStudying());
    // No states attached: the session's menu item does nothing.
    testing::FakeStudySetupView setupView;
    CountView sessionView;
    StudySession session(*settings_, prompt_, clock_, view_, *history_,
                         SessionViews{setupView, view_, sessionView});
    session.FormCreate();
    setupView.mode = atTangoInput;
    session.ComboBox_AnserTypeChange(atTangoInput);
    prompt_.messages.clear();
    session.Menu_Study_ReviewClick();
    EXPECT_FALSE(session.Run().IsStudying());
    EXPECT_TRUE(prompt_.messages.empty());
}

// A folder in the states' place: one box at the run's end, naming the file;
// the history record is saved and the states wait for the next save.
TEST_F(ReviewRunTest, ARunsEndThatCannotSaveTheStatesShowsOneBox) {
    std::filesystem::create_directory(folder_.Path("vokabo.review"));
    review_->Load();
    run_->BitBtn_StartClick(atTangoInput);
    Drill({"apple"});
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_NE(prompt_.LastUtf8().find("復習の記録のファイル:" + folder_.Path("vokabo.review")),
              std::string::npos);
    EXPECT_TRUE(review_->HasUnsavedAnswers());
    EXPECT_NE(History().find(",完了,単語の入力,10,1,1,d.csv"), std::string::npos);
    std::filesystem::remove(folder_.Path("vokabo.review"));
    prompt_.messages.clear();
    run_->BitBtn_StartClick(atTangoInput);
    run_->BitBtn_StopClick();
    EXPECT_TRUE(prompt_.messages.empty());
    const std::string states = States();
    EXPECT_EQ(std::count(states.begin(), states.end(), '\n'), 10);
}

// --- The count, through the session ----------------------------------------

TEST(ReviewCountTest, ShownWhenIdleAfterLoadsRecordsAndANewDay) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.Path("Dictionary"));
    folder.Write("Dictionary/a.csv", "a,A\r\nb,B\r\nc,C\r\n");
    folder.Write("Dictionary/z.csv", "a,A\r\n");
    TIniFileUnit settings(folder.Path("vokabo"));
    settings.DictionaryFileName = "a.csv";
    settings.IsRandomProblem = 0;
    settings.IsAnserTime = 0;
    settings.IsDictionaryBlock = 0;
    settings.NoAgeinInterval = 1;
    testing::FakePrompt prompt;
    TestClock clock{2026, 12, 1, 20};
    testing::FakeStudySetupView setupView;
    testing::FakeStudyView runView;
    CountView view;
    StudyHistory history(settings, prompt);
    ReviewStates review(settings, history, prompt, clock);
    StudySession session(settings, prompt, clock, runView, history,
                         SessionViews{setupView, runView, view});
    session.FormCreate();
    review.Load();
    session.AttachReviewStates(&review);
    // Not on the way of the first paint: only once the window is idle.
    EXPECT_EQ(view.reviewCount, "(never shown)");
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 0 語");

    // A run: a, b wrong, c right.
    setupView.mode = atTangoInput;
    session.ComboBox_AnserTypeChange(atTangoInput);
    session.BitBtn_StartClick();
    for (const char* answer : {"x", "a", "x", "b", "c"}) {
        runView.answer = answer;
        session.BitBtn_EnterClick();
    }
    ASSERT_FALSE(session.Run().IsStudying());
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 0 語");

    // The window stays open overnight: tomorrow's count.
    clock.MoveDays(1);
    const int wanted = view.listAhead;
    session.DayTimer();
    EXPECT_GT(view.listAhead, wanted);
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 2 語");
    // Another dictionary: its own count.
    session.Toolbar_ComboBox_DictionaryChange(1);
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 0 語");
    session.Toolbar_ComboBox_DictionaryChange(0);
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 2 語");
    clock.MoveDays(3);
    session.DayTimer();
    session.BuildListAhead();
    EXPECT_EQ(view.reviewCount, "復習 3 語");
}

} // namespace
} // namespace vokabo
