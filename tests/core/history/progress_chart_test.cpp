// The progress chart's sums: record dates with their two-digit years, days
// across months and years, the choice of days and dictionary, and histories
// that are empty, broken or 100,000 records long.
#include "dictionary/LineList.h"
#include "history/ProgressChart.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace vokabo {
namespace {

LineList Lines(const std::vector<std::string>& utf8) {
    LineList lines;
    for (const std::string& l : utf8)
        lines.push_back(Utf8ToCp932(l));
    return lines;
}

std::string Record(const char* date, const char* status, int words, int wrongs,
                   const char* dictionary = "Sample.csv") {
    return std::string("\"") + date + "\"," + status + ",単語の入力," + std::to_string(words) +
           "," + std::to_string(wrongs) + ",全," + dictionary;
}

struct DateCase {
    const char* field;
    std::int32_t thisYear;
    bool valid;
    CivilDate date;
};

TEST(ProgressChart, ReadsTheRecordsDateWithItsTwoDigitYear) {
    const DateCase cases[] = {
        {"03/12/14 08:56", 2026, true, {2003, 12, 14}},
        {"26/01/01 00:00", 2026, true, {2026, 1, 1}},
        {"99/12/31 23:59", 2026, true, {1999, 12, 31}},
        // From 89 years back to 10 ahead.
        {"36/05/05 10:00", 2026, true, {2036, 5, 5}},
        {"37/05/05 10:00", 2026, true, {1937, 5, 5}},
        {"99/12/31 23:59", 2095, true, {2099, 12, 31}},
        {"05/01/01 00:00", 2095, true, {2105, 1, 1}},
        {"24/02/29 12:00", 2026, true, {2024, 2, 29}},
        {"00/02/29 12:00", 2026, true, {2000, 2, 29}},
        {"03/12/14", 2026, true, {2003, 12, 14}},
        {"23/02/29 12:00", 2026, false, {}},
        {"03/13/01 00:00", 2026, false, {}},
        {"03/00/10 00:00", 2026, false, {}},
        {"03/04/31 00:00", 2026, false, {}},
        {"3/12/14 08:56", 2026, false, {}},
        {"03-12-14 08:56", 2026, false, {}},
        {"03/12/14x08:56", 2026, false, {}},
        {"", 2026, false, {}},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.field);
        std::int32_t day = -1;
        ASSERT_EQ(ParseRecordDay(c.field, c.thisYear, day), c.valid);
        if (c.valid)
            EXPECT_EQ(DateOfDay(day), c.date);
    }
}

TEST(ProgressChart, DayNumbersRunOnAcrossMonthsAndYears) {
    EXPECT_EQ(DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);
    EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1);
    EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
    for (std::int32_t d = DayNumber(1930, 1, 1); d < DayNumber(2110, 1, 1); d += 13) {
        const CivilDate c = DateOfDay(d);
        ASSERT_EQ(DayNumber(c.year, c.month, c.day), d);
    }
}

TEST(ProgressChart, AnEmptyHistoryGivesEmptyDays) {
    ProgressHistory history;
    history.Load(LineList(), 2026);
    const std::int32_t today = DayNumber(2026, 12, 16);
    for (std::int32_t days : {30, 90, 365, 0}) {
        SCOPED_TRACE(days);
        const ProgressSeries s = history.Series(today, days, -1);
        EXPECT_EQ(s.days.size(), static_cast<std::size_t>(days == 0 ? 1 : days));
        EXPECT_EQ(s.lastDay, today);
        EXPECT_EQ(s.totals, ProgressTotals{});
    }
    EXPECT_TRUE(history.Dictionaries().empty());
    EXPECT_EQ(RightPercent(0, 0), 0);
}

TEST(ProgressChart, SumsEachDayAcrossTheTurnOfTheYear) {
    ProgressHistory history;
    history.Load(Lines({
                     Record("27/01/02 09:00", "完了", 10, 1),
                     Record("27/01/02 08:00", "中止", 15, 3, "Other.csv"),
                     "", // no record, no complaint
                     Record("27/01/01 23:59", "エラー", 4, 9),
                     Record("26/12/31 00:00", "完了", 20, 0),
                     Record("26/12/29 12:00", "完了", 5, 5),
                     Record("26/11/30 12:00", "完了", 7, 0),
                     "\"26/12/30 10:00\",完了,単語の入力,x,0,全,Sample.csv",
                     "broken",
                 }),
                 2027);
    EXPECT_EQ(history.RecordCount(), 6u);
    EXPECT_EQ(history.UnreadableCount(), 2u);
    EXPECT_EQ(history.Dictionaries(), (std::vector<std::string>{"Other.csv", "Sample.csv"}));
    const std::int32_t today = DayNumber(2027, 1, 2);

    const ProgressSeries all = history.Series(today, 30, -1);
    ASSERT_EQ(all.days.size(), 30u);
    EXPECT_EQ(DateOfDay(all.firstDay), (CivilDate{2026, 12, 4}));
    // Stopped runs count with their words; more wrong than words is none right.
    EXPECT_EQ(all.days[29], (ProgressDay{today, 2, 25, 21}));
    EXPECT_EQ(all.days[28], (ProgressDay{today - 1, 1, 4, 0}));
    EXPECT_EQ(all.days[27], (ProgressDay{today - 2, 1, 20, 20}));
    EXPECT_EQ(all.days[26], (ProgressDay{today - 3, 0, 0, 0}));
    EXPECT_EQ(all.days[25], (ProgressDay{today - 4, 1, 5, 0}));
    // November is outside the 30 days; the days in a row count from today.
    EXPECT_EQ(all.totals, (ProgressTotals{5, 54, 41, 4, 3}));
    EXPECT_EQ(RightPercent(41, 54), 75);

    const ProgressSeries longer = history.Series(today, 90, -1);
    EXPECT_EQ(longer.totals, (ProgressTotals{6, 61, 48, 5, 3}));
    const ProgressSeries whole = history.Series(today, 0, -1);
    EXPECT_EQ(DateOfDay(whole.firstDay), (CivilDate{2026, 11, 30}));
    EXPECT_EQ(whole.days.size(), 34u);
    EXPECT_EQ(whole.totals, longer.totals);

    const ProgressSeries other = history.Series(today, 30, 0);
    EXPECT_EQ(other.totals, (ProgressTotals{1, 15, 12, 1, 1}));
    const ProgressSeries sample = history.Series(today, 0, 1);
    EXPECT_EQ(sample.totals, (ProgressTotals{5, 46, 36, 5, 3}));
    EXPECT_EQ(DateOfDay(sample.firstDay), (CivilDate{2026, 11, 30}));
}

TEST(ProgressChart, DaysInARowWaitForTodayAndBreakAtAGap) {
    ProgressHistory history;
    history.Load(
        Lines({Record("26/12/15 09:00", "完了", 1, 0), Record("26/12/14 09:00", "完了", 1, 0),
               Record("26/12/12 09:00", "完了", 1, 0)}),
        2026);
    // Today has no run yet: the row up to yesterday still stands.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 16), 30, -1).totals.daysInARow, 2);
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 15), 30, -1).totals.daysInARow, 2);
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 17), 30, -1).totals.daysInARow, 0);
    // The row counts beyond the days shown.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 15), 1, -1).totals.daysInARow, 2);
}

TEST(ProgressChart, GroupsEndWithTheLastDay) {
    std::vector<ProgressDay> days;
    for (std::int32_t d = 0; d < 10; ++d)
        days.push_back({100 + d, 1, d, d / 2});
    EXPECT_EQ(GroupDays(days, 1), days);
    EXPECT_EQ(GroupDays(days, 7), (std::vector<ProgressDay>{{100, 3, 0 + 1 + 2, 0 + 0 + 1},
                                                            {103, 7, 3 + 4 + 5 + 6 + 7 + 8 + 9,
                                                             1 + 2 + 2 + 3 + 3 + 4 + 4}}));
    EXPECT_EQ(GroupDays(days, 5).size(), 2u);
    EXPECT_EQ(GroupDays(days, 5)[0].day, 100);
    EXPECT_EQ(GroupDays(days, 20), (std::vector<ProgressDay>{{100, 10, 45, 20}}));
    EXPECT_TRUE(GroupDays({}, 7).empty());
}

// A hand-edited history may give a run any count of up to 18 digits: the
// sums stop at the largest count they can hold, and the percent of right
// answers stays within 0 to 100, instead of running over into negatives.
TEST(ProgressChart, CountsTooLargeToAddStopAtTheLargest) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    const std::string huge = "\"27/01/02 09:00\",完了,単語の入力,999999999999999999,0,全,a.csv";
    const std::string oneWrong = "\"27/01/02 08:00\",完了,単語の入力,999999999999999999,1,全,a.csv";
    std::vector<std::string> records(10, huge);
    records.push_back(oneWrong);
    ProgressHistory history;
    history.Load(Lines(records), 2027);
    ASSERT_EQ(history.RecordCount(), 11u);
    const std::int32_t today = DayNumber(2027, 1, 2);
    for (std::int32_t days : {1, 0}) {
        const ProgressSeries s = history.Series(today, days, -1);
        EXPECT_EQ(s.totals.runs, 11);
        EXPECT_EQ(s.totals.problems, kMost);
        EXPECT_EQ(s.totals.right, kMost);
        EXPECT_EQ(s.days.back().problems, kMost);
        EXPECT_EQ(GroupDays(s.days, 2).back().problems, kMost);
    }
    const std::pair<std::int64_t, std::int64_t> percents[] = {
        {999999999999999999, 999999999999999999},
        {kMost, kMost},
        {999999999999999998, 999999999999999999},
        {kMost / 2, kMost},
        {1, kMost}};
    const std::int32_t expected[] = {100, 100, 99, 49, 0};
    for (std::size_t i = 0; i < std::size(percents); ++i)
        EXPECT_EQ(RightPercent(percents[i].first, percents[i].second), expected[i]) << i;
}

TEST(ProgressChart, AHundredThousandRecordsAddUp) {
    // Ten years back from 26/12/16, 27 or 28 runs a day.
    LineList lines;
    const std::int32_t today = DayNumber(2026, 12, 16);
    std::int64_t problems = 0;
    for (int i = 0; i < 100000; ++i) {
        const CivilDate d = DateOfDay(today - i / 28 % 3650);
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d %02d:%02d", d.year % 100, d.month, d.day,
                      i % 24, i % 60);
        lines.push_back(Utf8ToCp932(Record(date, "完了", 15, i % 4, i % 2 ? "a.csv" : "b.csv")));
        problems += 15;
    }
    ProgressHistory history;
    history.Load(lines, 2026);
    EXPECT_EQ(history.RecordCount(), 100000u);
    const ProgressSeries all = history.Series(today, 0, -1);
    EXPECT_EQ(all.totals.runs, 100000);
    EXPECT_EQ(all.totals.problems, problems);
    EXPECT_EQ(all.totals.right, problems - 150000);
    EXPECT_EQ(all.totals.studiedDays, 3572);
    EXPECT_EQ(all.totals.daysInARow, 3572);
    EXPECT_EQ(history.Series(today, 30, -1).totals.runs, 30 * 28);
}

} // namespace
} // namespace vokabo
