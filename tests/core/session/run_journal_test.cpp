// A run's end as one unit: the journal beside the history keeps the record,
// the marks and the reviews until all three files are written. A child
// process runs the end and is stopped dead between two of its steps; the next
// start must leave the files as an end that was never cut short does, and
// doing so twice must change nothing. A close whose saves fail keeps what is
// pending in the journal; a journal that cannot be read is moved aside.
#include "fakes/FakeStudyView.h"
#include "review/ReviewRuns.h"
#include "review/ReviewStates.h"
#include "session/RunJournal.h"
#include "study/RunListener.h"
#include "support/StudyRunFixture.h"
#include "text/Cp932.h"
#include "weak/WeakWordRuns.h"
#include "weak/WeakWords.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vokabo {
namespace {

// Where the child is stopped.
enum class Stop { Never, BeforeHistory, BeforeMarks, BeforeStates, BeforeJournalGoes };

// Dies at once, as a kill would: no destructor runs, no lock is let go but
// by the system.
class DyingListener : public RunListener {
public:
    void AnswerJudged(const JudgedAnswer&) override {}
    SaveStep RunRecorded(const HistoryRecord&) override { ::_exit(0); }
};

// The real journal, with a death right after it is written.
class DyingJournal : public RunEndJournal {
public:
    explicit DyingJournal(RunJournal& real) : real_(real) {}
    void RunEnding(const HistoryRecord& record) override {
        real_.RunEnding(record);
        ::_exit(0);
    }
    std::string RunEndSaved() override { return real_.RunEndSaved(); }

private:
    RunJournal& real_;
};

struct Files {
    std::optional<std::string> history, marks, states, journal;
    bool operator==(const Files&) const = default;
};

void PrintTo(const Files& f, std::ostream* os) {
    const auto show = [os](const char* name, const std::optional<std::string>& text) {
        *os << "\n" << name << ": " << (text ? Cp932ToUtf8(*text) : std::string("(none)"));
    };
    show("history", f.history);
    show("marks", f.marks);
    show("states", f.states);
    show("journal", f.journal);
}

class RunJournalTest : public test::StudyRunFixture {
protected:
    RunJournalTest() {
        settings_->NoAgeinInterval = 1;
        Load("apple,A\r\nbook,B\r\n");
        dictionary_->DeleteCommentLines();
        Reset();
    }

    // apple is weak with one right answer in a row: a right answer makes it
    // two, and a second replay of that answer would make it three (gone).
    void Reset() {
        for (const char* name : {"vokabo.his", "vokabo.weak", "vokabo.review", "vokabo.journal",
                                 "vokabo.journal.unread", "vokabo.journal.unread2"})
            std::filesystem::remove_all(folder_.Path(name));
        folder_.Write("vokabo.his", Sjis("03/12/13 20:00,完了,単語の入力,2,0,全,d.csv\r\n"));
        folder_.Write("vokabo.weak", "d.csv,apple,A,1\r\n");
    }

    Files Read() const {
        return {folder_.Read("vokabo.his"), folder_.Read("vokabo.weak"),
                folder_.Read("vokabo.review"), folder_.Read("vokabo.journal")};
    }

    // One start of the program without a run: the three files read, the
    // journal attached and applied.
    struct Start {
        explicit Start(RunJournalTest& t)
            : history(*t.settings_, t.prompt_), weak(*t.settings_, history, t.prompt_),
              review(*t.settings_, history, t.prompt_, t.clock_), journal(history, t.prompt_) {
            history.LoadStudyHistory();
            weak.Load();
            review.Load();
            journal.Attach(&weak, &review);
        }
        StudyHistory history;
        WeakWords weak;
        ReviewStates review;
        RunJournal journal;
    };

    // A run over both words, apple right and book wrong then copied, with
    // the session's listeners and journal on the fixture's history.
    void RunToEnd(Stop stop) {
        WeakWords weak(*settings_, *history_, prompt_);
        weak.Load();
        ReviewStates review(*settings_, *history_, prompt_, clock_);
        review.Load();
        WeakWordRuns weakRuns(weak, *selector_, *dictionary_, prompt_);
        ReviewRuns reviewRuns(review, *selector_, *dictionary_, prompt_);
        RunJournal journal(*history_, prompt_);
        journal.Attach(&weak, &review);
        DyingJournal dyingJournal(journal);
        DyingListener dying;
        run_->SetJournal(stop == Stop::BeforeHistory ? static_cast<RunEndJournal*>(&dyingJournal)
                                                     : &journal);
        if (stop == Stop::BeforeMarks)
            run_->AddListener(dying);
        run_->AddListener(weakRuns);
        if (stop == Stop::BeforeStates)
            run_->AddListener(dying);
        run_->AddListener(reviewRuns);
        if (stop == Stop::BeforeJournalGoes)
            run_->AddListener(dying);
        run_->BitBtn_StartClick(atTangoInput);
        for (const char* answer : {"apple", "wrong", "book"}) {
            view_.answer = answer;
            run_->BitBtn_EnterClick();
        }
        run_->SetJournal(nullptr);
        run_->RemoveListener(dying);
        run_->RemoveListener(weakRuns);
        run_->RemoveListener(reviewRuns);
    }

    // The run in a child process, stopped where asked.
    void RunInChild(Stop stop) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunToEnd(stop);
            ::_exit(run_->IsStudying() ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
};

TEST_F(RunJournalTest, AStartCompletesARunsEndCutShortAtAnyStep) {
    RunInChild(Stop::Never);
    const Files whole = Read();
    // The run's end as it should be: the record, apple's second right answer,
    // book weak, two reviews, no journal left.
    ASSERT_TRUE(whole.history && whole.marks && whole.states);
    EXPECT_EQ(Cp932ToUtf8(*whole.history), "\"03/12/14 08:56\",完了,単語の入力,2,1,全,d.csv\r\n"
                                           "03/12/13 20:00,完了,単語の入力,2,0,全,d.csv\r\n");
    EXPECT_EQ(*whole.marks, "d.csv,apple,A,2\r\nd.csv,book,B,0\r\n");
    EXPECT_EQ(std::count(whole.states->begin(), whole.states->end(), '\n'), 2);
    EXPECT_FALSE(whole.journal);

    const struct {
        const char* name;
        Stop stop;
    } cases[] = {
        {"after the journal, before the history", Stop::BeforeHistory},
        {"after the history, before the marks", Stop::BeforeMarks},
        {"after the marks, before the states", Stop::BeforeStates},
        {"after the states, before the journal goes", Stop::BeforeJournalGoes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        RunInChild(c.stop);
        const std::optional<std::string> journal = folder_.Read("vokabo.journal");
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->rfind("vokabo journal,1\r\nH,\"03/12/14 08:56\",", 0), 0u)
            << Cp932ToUtf8(*journal);
        {
            Start start(*this);
            start.journal.Recover();
            EXPECT_EQ(Read(), whole);
        }
        // Applied once more, as a start that was itself killed before the
        // journal went would: nothing changes.
        folder_.Write("vokabo.journal", *journal);
        {
            Start start(*this);
            start.journal.Recover();
            EXPECT_EQ(Read(), whole);
        }
        EXPECT_TRUE(prompt_.messages.empty()) << prompt_.LastUtf8();
    }
}

// The saves of a run's end fail (a folder where each file goes: no regular
// file, as a full disk refuses them). The close tries once more; where the
// files are still refused it keeps everything in the journal and says so, and
// the next start writes it; where they are writable again it saves and the
// journal goes.
TEST_F(RunJournalTest, ACloseSavesOnceMoreOrKeepsItAllInTheJournal) {
    RunInChild(Stop::Never);
    const Files whole = Read();
    for (const bool stillRefused : {true, false}) {
        SCOPED_TRACE(stillRefused ? "still refused at the close" : "writable at the close");
        Reset();
        const std::string oldHistory = *folder_.Read("vokabo.his");
        const std::string oldMarks = *folder_.Read("vokabo.weak");
        prompt_.messages.clear();
        // A start of its own: the history the run writes to is new.
        history_ = std::make_unique<StudyHistory>(*settings_, prompt_);
        Load("apple,A\r\nbook,B\r\n");
        dictionary_->DeleteCommentLines();
        {
            WeakWords weak(*settings_, *history_, prompt_);
            weak.Load();
            ReviewStates review(*settings_, *history_, prompt_, clock_);
            review.Load();
            RunJournal journal(*history_, prompt_);
            journal.Attach(&weak, &review);
            WeakWordRuns weakRuns(weak, *selector_, *dictionary_, prompt_);
            ReviewRuns reviewRuns(review, *selector_, *dictionary_, prompt_);
            // Read, then refused.
            for (const char* name : {"vokabo.his", "vokabo.weak", "vokabo.review"}) {
                std::filesystem::remove(folder_.Path(name));
                std::filesystem::create_directory(folder_.Path(name));
            }
            run_->SetJournal(&journal);
            run_->AddListener(weakRuns);
            run_->AddListener(reviewRuns);
            run_->BitBtn_StartClick(atTangoInput);
            for (const char* answer : {"apple", "wrong", "book"}) {
                view_.answer = answer;
                run_->BitBtn_EnterClick();
            }
            run_->SetJournal(nullptr);
            run_->RemoveListener(weakRuns);
            run_->RemoveListener(reviewRuns);
            ASSERT_EQ(prompt_.messages.size(), 1u);
            EXPECT_TRUE(journal.HasPending());
            ASSERT_TRUE(folder_.Read("vokabo.journal"));

            if (!stillRefused) {
                for (const char* name : {"vokabo.his", "vokabo.weak", "vokabo.review"})
                    std::filesystem::remove(folder_.Path(name));
                folder_.Write("vokabo.his", oldHistory);
                folder_.Write("vokabo.weak", oldMarks);
            }
            journal.Close();
            if (stillRefused) {
                ASSERT_EQ(prompt_.messages.size(), 2u);
                EXPECT_NE(prompt_.LastUtf8().find("控えのファイルに残しました"), std::string::npos)
                    << prompt_.LastUtf8();
                EXPECT_TRUE(folder_.Read("vokabo.journal"));
            } else {
                EXPECT_EQ(prompt_.messages.size(), 1u) << prompt_.LastUtf8();
                EXPECT_EQ(Read(), whole);
            }
        }
        if (!stillRefused)
            continue;
        // The disk has room again: the next start writes what was kept.
        for (const char* name : {"vokabo.his", "vokabo.weak", "vokabo.review"})
            std::filesystem::remove(folder_.Path(name));
        folder_.Write("vokabo.his", oldHistory);
        folder_.Write("vokabo.weak", oldMarks);
        Start start(*this);
        start.journal.Recover();
        EXPECT_EQ(Read(), whole);
        EXPECT_EQ(prompt_.messages.size(), 2u) << prompt_.LastUtf8();
    }
}

// A journal that is not one this program can read is applied not at all,
// moved aside with its bytes as they were, and said once.
TEST_F(RunJournalTest, AJournalThatCannotBeReadIsMovedAsideAndSaidOnce) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no version line", "H,03/12/14 08:56,完了,単語の入力,2,1,全,d.csv\r\n"},
        {"a later version",
         "vokabo journal,2\r\nH,03/12/14 08:56,完了,単語の入力,2,1,全,d.csv\r\n"},
        {"an item of no kind", "vokabo journal,1\r\nX,1\r\n"},
        {"a count that is no number", "vokabo journal,1\r\nW,d.csv,apple,A,two\r\n"},
        {"a record short of a field",
         "vokabo journal,1\r\nH,\"03/12/14 08:56\",完了,単語の入力,2,1,全\r\n"},
        {"binary", std::string("\0\xff\x81\r\n", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        prompt_.messages.clear();
        const Files before = Read();
        folder_.Write("vokabo.journal", Sjis(c.bytes));
        Start start(*this);
        start.journal.Recover();
        EXPECT_EQ(Read(), before);
        EXPECT_EQ(folder_.Read("vokabo.journal.unread"), Sjis(c.bytes));
        ASSERT_EQ(prompt_.messages.size(), 1u);
        EXPECT_NE(prompt_.LastUtf8().find("vokabo.journal.unread"), std::string::npos);
        // A run's end afterwards starts a journal of its own.
        start.journal.RunEnding({"03/12/14 09:00", "完了", "x", "1", "0", "全", "d.csv"});
        EXPECT_EQ(prompt_.messages.size(), 1u);
        EXPECT_TRUE(folder_.Read("vokabo.journal"));
    }
}

// Another running copy's items in the journal are kept through this copy's
// run's end, which takes out only its own.
TEST_F(RunJournalTest, AnotherCopysItemsStayInTheJournal) {
    const std::string other =
        "vokabo journal,1\r\nH,03/12/14 07:00,中止,単語の入力,2,2,全,d.csv\r\n";
    folder_.Write("vokabo.journal", other);
    RunToEnd(Stop::Never);
    EXPECT_EQ(folder_.Read("vokabo.journal"), other);
}

} // namespace
} // namespace vokabo
