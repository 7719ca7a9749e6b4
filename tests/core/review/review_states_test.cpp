// The daily review's states: the rating rules, the state file beside the
// history file (real files in a temporary folder), two running copies, what
// stands in the file's place, dates from a clock turned back, the due lines
// and the review run's list.
#include "Random.h"
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "review/Fsrs.h"
#include "review/ReviewStates.h"
#include "settings/IniFileUnit.h"
#include "settings/SetEnvRules.h"
#include "study/ProblemList.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::TestClock;
using test::WriteBytes;

// One running copy of the program: its settings, history and states over
// the shared folder.
struct Copy {
    explicit Copy(const TempFolder& folder, TestClock& clock)
        : settings(folder.Path("vokabo")), history(settings, prompt),
          states(settings, history, prompt, clock) {
        states.Load();
    }
    TIniFileUnit settings;
    testing::FakePrompt prompt;
    StudyHistory history;
    ReviewStates states;
};

class ReviewStatesTest : public ::testing::Test {
protected:
    std::string FileName() const {
        return ReviewStates::MakeReviewFileName(copy_.history.HistoryFileName());
    }
    std::string FileText() const { return ReadBytes(FileName()).value_or("<none>"); }
    std::string Utf8File() const { return Cp932ToUtf8(FileText()); }

    TempFolder folder_;
    TestClock clock_{2026, 12, 17, 9};
    Copy copy_{folder_, clock_};
};

TEST_F(ReviewStatesTest, TheFileIsNamedAfterTheHistoryFile) {
    EXPECT_EQ(ReviewStates::MakeReviewFileName("/a/vokabo.his"), "/a/vokabo.review");
    EXPECT_EQ(ReviewStates::MakeReviewFileName("/a.b/.his"), "/a.b/.his.review");
    EXPECT_EQ(copy_.states.FileName(), FileName());
}

// The first answer to an entry on a day is its review; every later one that
// day leaves the state (re-asks, the copied answer, a second Enter all come
// later the same day).
TEST_F(ReviewStatesTest, OnlyTheDaysFirstAnswerReviews) {
    struct Step {
        int day; // days after the first
        bool right;
        bool counts;
    };
    const Step steps[] = {
        {0, false, true}, {0, true, false},  {0, true, false}, // again, then copied and re-asked
        {1, true, true},  {1, false, false},                   // good; a later wrong one
        {5, false, true},                                      // a lapse
    };
    const std::int32_t first = clock_.Day();
    const FsrsScheduler scheduler(0.9);
    std::optional<MemoryState> expected;
    for (const Step& s : steps) {
        clock_.SetDay(first + s.day);
        EXPECT_EQ(copy_.states.Answer("d.csv", "apple", "りんご", s.right), s.counts)
            << "day " << s.day;
        if (s.counts)
            expected = scheduler.Review(expected, clock_.Day(),
                                        s.right ? ReviewRating::Good : ReviewRating::Again);
        const MemoryState* held = copy_.states.States().Find("d.csv", "apple", "りんご");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(FormatMemoryState(*held), FormatMemoryState(*expected)) << "day " << s.day;
    }
    EXPECT_EQ(expected->reviews, 3);
    EXPECT_EQ(expected->lapses, 1);
}

TEST_F(ReviewStatesTest, TheSaveWritesTheFormat) {
    copy_.states.Answer("d.csv", "apple", Sjis("りんご"), true);
    copy_.states.Answer("d.csv", "look after", Sjis("世話をする"), false);
    copy_.states.Answer("#x.csv", "a,b", "c", true);
    EXPECT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
    EXPECT_EQ(Utf8File(),
              "d.csv,apple,りんご,2.3065,2.11810397,2026/12/17,2026/12/20,1,0\r\n"
              "d.csv,\"look after\",世話をする,0.212,6.4133,2026/12/17,2026/12/18,1,0\r\n"
              "\"#x.csv\",\"a,b\",c,2.3065,2.11810397,2026/12/17,2026/12/20,1,0\r\n");
    // What is written reads back as the same states, in a new session.
    Copy again(folder_, clock_);
    EXPECT_EQ(again.states.States().size(), 3u);
    const MemoryState* s = again.states.States().Find("#x.csv", "a,b", "c");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->dueDay, clock_.Day() + 3);
    EXPECT_FALSE(again.states.HasUnsavedAnswers());
}

// Lines it does not understand stay where they are, byte for byte; a second
// line of an entry is kept and not used.
TEST_F(ReviewStatesTest, UnknownLinesAreKeptByteForByte) {
    const std::string kept[] = {
        "# 復習",
        "",
        "d.csv,a,b,2.3,2.1,2026/12/01",                      // too few fields
        "d.csv,a,b,x,2.1,2026/12/01,2026/12/03,1,0",         // no number
        "d.csv,a,b,2.3,11,2026/12/01,2026/12/03,1,0",        // difficulty beyond 10
        "d.csv,a,b,2.3,2.1,2026/02/30,2026/12/03,1,0",       // no date
        "d.csv,a,b,2.3,2.1,2026/12/05,2026/12/03,1,0",       // due before its review
        ",a,b,2.3,2.1,2026/12/01,2026/12/03,1,0",            // no dictionary
        "d.csv,a,b,2.3,2.1,2026/12/01,2026/12/03,1,0,extra", // a field more
        "d.csv,\xff\x80,b,1e3,2.1,2026/12/01,2026/12/03,1,0",
    };
    std::string text;
    for (const std::string& line : kept)
        text += (line.find('\xff') != std::string::npos ? line : Utf8ToCp932(line)) + "\r\n";
    const std::string entry = "d.csv,old,o,2.3065,2.11810397,2026/12/01,2026/12/04,1,0";
    const std::string second = "d.csv,old,o,9,9,2026/12/01,2026/12/04,1,0";
    text += entry + "\n" + second + "\r\n";
    text += "d.csv,last,l,2.3065,2.11810397,2026/12/01,2026/12/04,1,0"; // no line end
    WriteBytes(FileName(), text);
    copy_.states.Load();
    EXPECT_EQ(copy_.states.States().size(), 2u);
    EXPECT_DOUBLE_EQ(copy_.states.States().Find("d.csv", "old", "o")->stability, 2.3065);

    copy_.states.Answer("d.csv", "new", "n", true);
    ASSERT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
    std::string expected;
    for (const std::string& line : kept)
        expected += (line.find('\xff') != std::string::npos ? line : Utf8ToCp932(line)) + "\r\n";
    expected += entry + "\r\n" + second + "\r\n";
    expected += "d.csv,last,l,2.3065,2.11810397,2026/12/01,2026/12/04,1,0\r\n";
    expected += "d.csv,new,n,2.3065,2.11810397,2026/12/17,2026/12/20,1,0\r\n";
    EXPECT_EQ(FileText(), expected);
}

// Two running copies apply their own reviews to what the other saved; an
// entry the other reviewed today already keeps the other's review.
TEST_F(ReviewStatesTest, TwoCopiesKeepEachOthersStates) {
    Copy other(folder_, clock_);
    copy_.states.Answer("d.csv", "apple", "a", true);
    other.states.Answer("d.csv", "book", "b", false);
    other.states.Answer("d.csv", "apple", "a", false);
    ASSERT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
    ASSERT_EQ(other.states.SaveStates(), SaveOutcome::Saved);
    EXPECT_EQ(FileText(), "d.csv,apple,a,2.3065,2.11810397,2026/12/17,2026/12/20,1,0\r\n"
                          "d.csv,book,b,0.212,6.4133,2026/12/17,2026/12/18,1,0\r\n");
    // The first copy sees the second's at its next save.
    clock_.MoveDays(1);
    copy_.states.Answer("d.csv", "cat", "c", true);
    ASSERT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
    EXPECT_NE(copy_.states.States().Find("d.csv", "book", "b"), nullptr);
    EXPECT_EQ(copy_.states.States().size(), 3u);
}

// Something that is no file in the file's place is never replaced; the
// reviews wait and are written once a file can be.
TEST_F(ReviewStatesTest, WhatIsNoFileIsNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"dangling link",
         [](const std::string& p) { std::filesystem::create_symlink(p + ".nowhere", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Copy copy(folder, clock_);
        const std::string path = copy.states.FileName();
        c.make(path);
        copy.states.Load();
        copy.states.Answer("d.csv", "apple", "a", true);
        EXPECT_EQ(copy.states.SaveStates(), SaveOutcome::Unreadable);
        EXPECT_TRUE(copy.states.HasUnsavedAnswers());
        const auto status = std::filesystem::symlink_status(path);
        EXPECT_NE(status.type(), std::filesystem::file_type::regular);
        EXPECT_NE(copy.states.SaveErrorText(SaveOutcome::Unreadable).find(path), std::string::npos);
        // Still the day's review after a failed save: a later answer today
        // does not take its place.
        EXPECT_FALSE(copy.states.Answer("d.csv", "apple", "a", false));
        std::filesystem::remove(path);
        EXPECT_EQ(copy.states.SaveStates(), SaveOutcome::Saved);
        EXPECT_EQ(ReadBytes(path).value_or(""),
                  "d.csv,apple,a,2.3065,2.11810397,2026/12/17,2026/12/20,1,0\r\n");
    }
}

// A date after today (a clock turned back) makes the entry due on its due
// date, no sooner; an answer before its last review leaves it.
TEST_F(ReviewStatesTest, AFutureDateIsDueOnThatDate) {
    WriteBytes(FileName(), "d.csv,apple,a,5,5,2026/12/20,2026/12/25,2,0\r\n"
                           "d.csv,book,b,5,5,2026/12/01,2026/12/10,2,0\r\n");
    copy_.states.Load();
    LineList lines;
    lines.push_back("apple,a");
    lines.push_back("book,b");
    EXPECT_EQ(copy_.states.DueCount("d.csv", lines), 1u);
    EXPECT_FALSE(copy_.states.Answer("d.csv", "apple", "a", true));
    clock_.SetDay(DayNumber(2026, 12, 24));
    EXPECT_EQ(copy_.states.DueCount("d.csv", lines), 1u);
    clock_.SetDay(DayNumber(2026, 12, 25));
    EXPECT_EQ(copy_.states.DueCount("d.csv", lines), 2u);
    EXPECT_EQ(copy_.states.Forecast("d.csv", 3), (std::vector<std::int64_t>{2, 0, 0}));
}

// What the program writes it reads back: a count at the format's largest
// and a due day past the year 9999 stay within the bounds the reader takes,
// and the entry keeps its state.
TEST_F(ReviewStatesTest, StatesAtTheFormatsBoundsReadBack) {
    const struct {
        const char* line;
        std::int32_t today;
    } cases[] = {
        {"d.csv,apple,a,5,5,2026/12/01,2026/12/10,999999999,999999999\r\n",
         DayNumber(2026, 12, 17)},
        {"d.csv,apple,a,30000,5,9990/01/01,9999/01/01,2,0\r\n", DayNumber(9999, 6, 1)},
        {"d.csv,apple,a,5,5,2026/12/01,2026/12/10,2,0\r\n", DayNumber(10050, 1, 1)},
    };
    for (const auto& c : cases) {
        WriteBytes(FileName(), c.line);
        clock_.SetDay(c.today);
        copy_.states.Load();
        ASSERT_TRUE(copy_.states.Answer("d.csv", "apple", "a", false)) << c.line;
        ASSERT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
        Copy again(folder_, clock_);
        const MemoryState* s = again.states.States().Find("d.csv", "apple", "a");
        ASSERT_NE(s, nullptr) << c.line << " -> " << FileText();
        EXPECT_LE(s->reviews, 999'999'999);
        EXPECT_LE(s->dueDay, DayNumber(9999, 12, 31));
        EXPECT_LE(s->lastDay, s->dueDay);
    }
}

// An entry with an empty meaning is one entry: answered on two days, and
// saved after each, it has one line.
TEST_F(ReviewStatesTest, AnEmptyMeaningIsOneEntry) {
    // Within one session, and across sessions.
    for (int day = 0; day < 4; ++day) {
        clock_.SetDay(DayNumber(2026, 12, 17) + day);
        ASSERT_TRUE(copy_.states.Answer("d.csv", "apple", "", true));
        EXPECT_FALSE(copy_.states.Answer("d.csv", "apple", "", true));
        if (day % 2 == 1)
            ASSERT_EQ(copy_.states.SaveStates(), SaveOutcome::Saved);
    }
    const std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    Copy again(folder_, clock_);
    const MemoryState* s = again.states.States().Find("d.csv", "apple", "");
    ASSERT_NE(s, nullptr) << text;
    EXPECT_EQ(s->reviews, 4);
}

TEST_F(ReviewStatesTest, DueLinesMostOverdueFirstTiesInDictionaryOrder) {
    WriteBytes(FileName(), "d.csv,a,1,5,5,2026/12/01,2026/12/16,2,0\r\n"
                           "d.csv,b,2,5,5,2026/12/01,2026/12/10,2,0\r\n"
                           "d.csv,c,3,5,5,2026/12/01,2026/12/16,2,0\r\n"
                           "d.csv,d,4,5,5,2026/12/01,2026/12/18,2,0\r\n"
                           "e.csv,a,1,5,5,2026/12/01,2026/12/01,2,0\r\n");
    copy_.states.Load();
    LineList lines;
    for (const char* l : {"#x,y", "d,4", "c,3", "a,1,extra", "\"b\",2", "c,3", "z,9"})
        lines.push_back(l);
    std::vector<std::int32_t> order;
    for (const ReviewStates::DueLine& d : copy_.states.DueLines("d.csv", lines))
        order.push_back(d.line);
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 2, 3, 5}));

    ProblemList problems;
    RandomSource random;
    copy_.settings.IsRandomProblem = 0;
    EXPECT_EQ(BuildReviewProblemList(copy_.states.DueLines("d.csv", lines), copy_.settings, random,
                                     problems),
              4);
    EXPECT_EQ(problems.Indices(), order);
    // Shuffled, the most overdue still comes first; the day's ties move.
    copy_.settings.IsRandomProblem = 1;
    std::set<std::vector<std::int32_t>> seen;
    for (int seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        BuildReviewProblemList(copy_.states.DueLines("d.csv", lines), copy_.settings, random,
                               problems);
        EXPECT_EQ(problems.Indices().front(), 4);
        seen.insert(problems.Indices());
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(BuildReviewProblemList({}, copy_.settings, random, problems), -1);
}

TEST_F(ReviewStatesTest, ForecastAndObservedRetention) {
    WriteBytes(FileName(), "d.csv,a,1,5,5,2026/12/01,2026/12/10,5,1\r\n"
                           "d.csv,b,2,5,5,2026/12/01,2026/12/18,3,1\r\n"
                           "e.csv,c,3,5,5,2026/12/01,2026/12/19,1,0\r\n"
                           "e.csv,d,4,5,5,2026/12/01,2027/02/01,1,0\r\n");
    copy_.states.Load();
    EXPECT_EQ(copy_.states.Forecast(std::nullopt, 3), (std::vector<std::int64_t>{1, 1, 1}));
    EXPECT_EQ(copy_.states.Forecast("e.csv", 3), (std::vector<std::int64_t>{0, 0, 1}));
    // 6 reviews after the first ones, 2 of them lapses.
    EXPECT_DOUBLE_EQ(*copy_.states.ObservedRetention(std::nullopt), 4.0 / 6.0);
    EXPECT_FALSE(copy_.states.ObservedRetention("e.csv"));
    copy_.settings.ReviewRetention = 120;
    EXPECT_DOUBLE_EQ(copy_.states.AimedRetention(), 0.99);
    copy_.settings.ReviewRetention = 5;
    EXPECT_DOUBLE_EQ(copy_.states.AimedRetention(), 0.70);
}

} // namespace
} // namespace vokabo

namespace vokabo {
namespace {

// The setting: 90 unless set, read from the file, written on its own; a
// full save writes the keys it always wrote and leaves it as it stands.
TEST(ReviewRetentionSetting, ReadWrittenOnItsOwnAndKeptByAFullSave) {
    test::TempFolder folder;
    {
        TIniFileUnit settings(folder.Path("vokabo"));
        EXPECT_EQ(settings.ReviewRetention, 90);
        settings.SaveIniFile();
        EXPECT_EQ(folder.Read("vokabo.ini").value_or("").find("ReviewRetention"),
                  std::string::npos);
        settings.SaveReviewRetention(85);
        settings.SaveIniFile();
    }
    TIniFileUnit again(folder.Path("vokabo"));
    EXPECT_EQ(again.ReviewRetention, 85);
    EXPECT_NE(folder.Read("vokabo.ini").value_or("").find("\r\nReviewRetention=85\r\n"),
              std::string::npos);
    // The dialog's rules keep the field within 70 to 99.
    again.ReviewRetention = 150;
    EXPECT_EQ(SetEnvFromSettings(again).ReviewRetention, 99);
    SetEnvValues v = SetEnvFromSettings(again);
    v.ReviewRetention = 75;
    SetEnvToSettings(v, again);
    EXPECT_EQ(again.ReviewRetention, 75);
    EXPECT_EQ(SetEnvDefaults(again).ReviewRetention, 90);
}

} // namespace
} // namespace vokabo
