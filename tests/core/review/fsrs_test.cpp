// The review schedule against the reference implementation: the table in
// tests/data/fsrs/ was made by tools/fsrs-table/make-table.sh from ts-fsrs
// over generated sequences of answers; every step must come out the same,
// also when the state is written as the state file's text and read back
// between the steps, as it is between two sessions.
#include "review/Fsrs.h"
#include "review/ReviewStates.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vokabo {
namespace {

// The environment variable replaces the built-in `VOKABO_TEST_DATA_DIR` path only when it is set
// and not empty; an empty value falls back to the built-in one.
std::string DataPath(const std::string& name) {
    const char* dir = std::getenv("VOKABO_TEST_DATA_DIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : VOKABO_TEST_DATA_DIR) + "/" + name;
}

// One row of the reference table: the sequence it belongs to, the retention, the day and the
// rating given, and the state expected after that answer. `line` is the file's line number, kept
// for failure messages.
struct Step {
    int sequence = 0;
    double retention = 0;
    std::int32_t day = 0;
    int rating = 0;
    MemoryState after;
    int line = 0;
};

// A missing file gives an empty vector, which the test's size check then catches. A row without
// exactly ten fields is reported and skipped, and the rest are still read. `std::getline` yields
// no empty field after a trailing comma, so such a row counts one field short.
std::vector<Step> ReadTable() {
    std::ifstream in(DataPath("fsrs/reference-table.csv"));
    std::vector<Step> steps;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Strips the carriage return so a table with CRLF line ends parses the same as one with
        // LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream cut(line);
        for (std::string field; std::getline(cut, field, ',');)
            f.push_back(field);
        if (f.size() != 10) {
            ADD_FAILURE() << "line " << number << " has " << f.size() << " fields";
            continue;
        }
        Step s;
        s.sequence = std::stoi(f[0]);
        s.retention = std::stod(f[1]);
        s.day = std::stoi(f[2]);
        s.rating = std::stoi(f[3]);
        s.after.stability = std::stod(f[4]);
        s.after.difficulty = std::stod(f[5]);
        s.after.lastDay = std::stoi(f[6]);
        s.after.dueDay = std::stoi(f[7]);
        s.after.reviews = std::stoi(f[8]);
        s.after.lapses = std::stoi(f[9]);
        s.line = number;
        steps.push_back(s);
    }
    return steps;
}

// Doubles are compared within 1e-4, since the reference table holds rounded values; the day
// numbers and counts must match exactly.
void ExpectStep(const Step& s, const MemoryState& got, const char* how) {
    SCOPED_TRACE(::testing::Message() << how << ", table line " << s.line << ", sequence "
                                      << s.sequence << ", retention " << s.retention);
    EXPECT_NEAR(got.stability, s.after.stability, 1e-4);
    EXPECT_NEAR(got.difficulty, s.after.difficulty, 1e-4);
    EXPECT_EQ(got.lastDay, s.after.lastDay);
    EXPECT_EQ(got.dueDay, s.after.dueDay);
    EXPECT_EQ(got.Interval(), s.after.dueDay - s.after.lastDay);
    EXPECT_EQ(got.reviews, s.after.reviews);
    EXPECT_EQ(got.lapses, s.after.lapses);
}

TEST(FsrsTest, MatchesTheReferenceTableStepByStep) {
    const std::vector<Step> steps = ReadTable();
    // A few hundred sequences at the three retentions.
    ASSERT_GT(steps.size(), 1000u);
    // Each sequence is carried twice: `inMemory` passes the state straight to the next step, and
    // `throughText` formats and parses it first. Rows of one sequence must come in answer order,
    // and a sequence's first row starts from no state, as a new entry does.
    std::map<int, MemoryState> inMemory;
    std::map<int, MemoryState> throughText;
    std::map<double, int> retentions;
    for (const Step& s : steps) {
        ++retentions[s.retention];
        // The scheduler is built per row because each row carries its own retention.
        const FsrsScheduler scheduler(s.retention);
        const auto rating = static_cast<ReviewRating>(s.rating);
        const auto held = inMemory.find(s.sequence);
        const MemoryState next = scheduler.Review(
            held == inMemory.end() ? std::nullopt : std::optional<MemoryState>(held->second), s.day,
            rating);
        ExpectStep(s, next, "kept in memory");
        inMemory[s.sequence] = next;

        const auto saved = throughText.find(s.sequence);
        std::optional<MemoryState> before;
        if (saved != throughText.end()) {
            const std::string text = FormatMemoryState(saved->second);
            std::string_view fields[6];
            std::string_view rest = text;
            // Cuts the text into six fields at the commas; if commas run out, `rest` is emptied
            // and the remaining fields stay empty.
            for (int i = 0; i < 6; ++i) {
                const std::size_t comma = rest.find(',');
                fields[i] = rest.substr(0, comma);
                rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
            }
            before = ParseMemoryState(fields);
            ASSERT_TRUE(before) << text;
        }
        const MemoryState read = scheduler.Review(before, s.day, rating);
        ExpectStep(s, read, "written and read back");
        throughText[s.sequence] = read;
    }
    // `retentions` counts rows per distinct retention, so its size is the number of retentions the
    // table covers.
    EXPECT_EQ(retentions.size(), 3u);
}

// What a new entry's first answer gives, and a review on a day before the
// last (a clock turned back), which the reference refuses.
TEST(FsrsTest, FirstAnswersAndATurnedBackClock) {
    const FsrsScheduler scheduler(0.9);
    const MemoryState good = scheduler.Review(std::nullopt, 100, ReviewRating::Good);
    EXPECT_DOUBLE_EQ(good.stability, 2.3065);
    EXPECT_EQ(good.dueDay, 103);
    EXPECT_EQ(good.lapses, 0);
    const MemoryState again = scheduler.Review(std::nullopt, 100, ReviewRating::Again);
    EXPECT_DOUBLE_EQ(again.stability, 0.212);
    EXPECT_EQ(again.dueDay, 101);
    EXPECT_EQ(again.lapses, 0);
    // Day 90 is before the state's last day, 100. The result takes day 90 as its last day but
    // keeps the stability unchanged.
    const MemoryState back = scheduler.Review(good, 90, ReviewRating::Good);
    EXPECT_EQ(back.lastDay, 90);
    EXPECT_DOUBLE_EQ(back.stability, good.stability);
}

TEST(FsrsTest, DatesOfTheStateFile) {
    // Day 0 is 1970/01/01: the years 1970 to 1999 hold 10957 days, and 31 + 28 more reach
    // 2000/02/29, which gives 11016.
    EXPECT_EQ(FormatDay(20804), "2026/12/17");
    EXPECT_EQ(FormatDay(11016), "2000/02/29");
    EXPECT_EQ(ParseDay("2026/12/17"), 20804);
    // Rejected in turn: a day the month lacks, month 13, a two-digit year, dashes as separators,
    // and a non-digit in the day.
    for (const char* bad : {"2026/02/30", "2026/13/01", "26/12/17", "2026-12-17", "2026/12/1x"})
        EXPECT_FALSE(ParseDay(bad)) << bad;
}

} // namespace
} // namespace vokabo
