// What a run tells its listeners: every answer judged, with whether it was
// copied after the wrong-answer dialog or judged again in the pause, and
// after each record a save step from each, in the order attached, whose
// failures share the one box of the run's end.
#include "fakes/FakeStudyView.h"
#include "study/RunListener.h"
#include "study/StudyRun.h"
#include "support/StudyRunFixture.h"
#include "text/Cp932.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using Strings = std::vector<std::string>;

// Writes what it hears into a log shared with the run's view, so that the
// order of the run's moments and the listeners' shows in one list.
class RecordingListener : public RunListener {
public:
    RecordingListener(std::string name, testing::FakeStudyView& view)
        : name_(std::move(name)), view_(view) {}
    void AnswerJudged(const JudgedAnswer& a) override {
        view_.log.push_back(name_ + " " + Cp932ToUtf8(a.dictionary) + ":" + std::string(a.word) +
                            "=" + std::string(a.meaning) + (a.right ? " right" : " wrong") +
                            (a.afterWrong ? " after-wrong" : "") + (a.judgedAgain ? " again" : "") +
                            (a.Counts() ? " counts" : ""));
    }
    SaveStep RunRecorded(const HistoryRecord& record) override {
        view_.log.push_back(name_ + " saves " + Cp932ToUtf8(record[1]));
        SaveStep step;
        if (!failWith.empty()) {
            step.outcome = SaveOutcome::Refused;
            step.errorText = Utf8ToCp932(failWith);
        }
        return step;
    }
    std::string failWith;

private:
    std::string name_;
    testing::FakeStudyView& view_;
};

class RunListenerTest : public test::StudyRunFixture {
protected:
    RunListenerTest() {
        settings_->NoAgeinInterval = 1;
        settings_->NGWaveAction = 0; // the hearing mode shows a line without a sound
        Load("apple,A\r\nbook,B\r\n");
        dictionary_->DeleteCommentLines();
        run_->AddListener(first_);
        run_->AddListener(second_);
    }
    Strings Heard() const {
        Strings heard;
        for (const std::string& e : view_.log)
            if (e.rfind("first ", 0) == 0 || e.rfind("second ", 0) == 0 ||
                e.rfind("history ", 0) == 0)
                heard.push_back(e);
        return heard;
    }
    RecordingListener first_{"first", view_};
    RecordingListener second_{"second", view_};
};

TEST_F(RunListenerTest, EveryAnswerIsHeardWithWhetherItCounts) {
    settings_->IsShowMean = 1;
    settings_->ShowMeanTime = 2;
    run_->BitBtn_StartClick(atWave);
    // apple: wrong, then the answer the dialog showed.
    view_.answer = "wrong";
    run_->BitBtn_EnterClick();
    view_.answer = "apple";
    run_->BitBtn_EnterClick();
    // Enter during the meaning's pause judges it again.
    ASSERT_TRUE(view_.pause);
    run_->BitBtn_EnterClick();
    run_->Timer_WaitNextWaveStudyTimer();
    // book: right at once; then the run ends.
    view_.answer = "book";
    run_->BitBtn_EnterClick();
    run_->Timer_WaitNextWaveStudyTimer();
    ASSERT_FALSE(run_->IsStudying());
    EXPECT_EQ(Heard(), (Strings{
                           "first d.csv:apple=A wrong counts",
                           "second d.csv:apple=A wrong counts",
                           "first d.csv:apple=A right after-wrong",
                           "second d.csv:apple=A right after-wrong",
                           "first d.csv:apple=A right after-wrong again",
                           "second d.csv:apple=A right after-wrong again",
                           "first d.csv:book=B right counts",
                           "second d.csv:book=B right counts",
                           "history 完了",
                           "first saves 完了",
                           "second saves 完了",
                       }));
}

// The history's failure first, then the listeners' in the order attached,
// in one box; a listener removed hears nothing more.
TEST_F(RunListenerTest, FailedSavesShareOneBoxInTheirOrder) {
    const struct {
        const char* name;
        bool historyFails;
        std::string first, second;
        std::string box; // after the history's text, if any
    } cases[] = {
        {"none", false, "", "", "(none)"},
        {"second", false, "", "two", "two"},
        {"both listeners", false, "one", "two", "one\n\ntwo"},
        {"all three", true, "one", "two", "\n\none\n\ntwo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_.Path("vokabo.his"));
        if (c.historyFails)
            std::filesystem::create_directory(folder_.Path("vokabo.his"));
        first_.failWith = c.first;
        second_.failWith = c.second;
        prompt_.messages.clear();
        run_->BitBtn_StartClick(atTangoInput);
        run_->BitBtn_StopClick();
        if (c.box == "(none)") {
            EXPECT_TRUE(prompt_.messages.empty());
            continue;
        }
        ASSERT_EQ(prompt_.messages.size(), 1u);
        const std::string text = prompt_.LastUtf8();
        const std::size_t history = text.find("履歴ファイルの保存に失敗しました。");
        EXPECT_EQ(history != std::string::npos, c.historyFails) << text;
        if (c.historyFails)
            EXPECT_EQ(text.substr(text.size() - c.box.size()), c.box);
        else
            EXPECT_EQ(text, c.box);
    }
    std::filesystem::remove_all(folder_.Path("vokabo.his"));
    run_->RemoveListener(first_);
    view_.log.clear();
    run_->BitBtn_StartClick(atTangoInput);
    view_.answer = "apple";
    run_->BitBtn_EnterClick();
    run_->BitBtn_StopClick();
    EXPECT_EQ(Heard(),
              (Strings{"second d.csv:apple=A right counts", "history 中止", "second saves 中止"}));
}

} // namespace
} // namespace vokabo
