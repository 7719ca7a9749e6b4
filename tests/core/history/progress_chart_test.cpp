// The progress chart's sums: record dates with their two-digit years, days
// across months and years, the choice of days and dictionary, runs that ended
// early, damaged counts, the dictionary list of a history naming thousands,
// and histories that are empty, broken or 100,000 records long.
#include "dictionary/LineList.h"
#include "history/ProgressChart.h"
#include "text/Cp932.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vokabo {
namespace {

// Converts each UTF-8 line with Utf8ToCp932, so tests write records as readable text while Load
// gets them in the code page of a history file.
LineList Lines(const std::vector<std::string>& utf8) {
    LineList lines;
    for (const std::string& l : utf8)
        lines.push_back(Utf8ToCp932(l));
    return lines;
}

// Builds one seven-field history line: quoted date, status, the fixed mode field, words, wrongs,
// the 全 field and the dictionary; Record("26/12/16 09:00", "完了", 15, 2) ends in
// ,完了,単語の入力,15,2,全,Sample.csv.
std::string Record(const char* date, const char* status, int words, int wrongs,
                   const char* dictionary = "Sample.csv") {
    return std::string("\"") + date + "\"," + status + ",単語の入力," + std::to_string(words) +
           "," + std::to_string(wrongs) + ",全," + dictionary;
}

// One date field to parse against thisYear; date is compared only when valid is true.
struct DateCase {
    const char* field;
    std::int32_t thisYear;
    bool valid;
    CivilDate date;
};

TEST(ProgressChart, ReadsTheRecordsDateWithItsTwoDigitYear) {
    // With 2026, 36 reads as 2036, ten years ahead, and 37 as 1937; with 2095, 05 reads as 2105.
    // 2000 and 2024 have a 29 February and 2023 has none; the time may be missing, but the date
    // needs two digits each, slashes, and a space before any time.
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
        if (c.valid) {
            EXPECT_EQ(DateOfDay(day), c.date);
        }
    }
}

TEST(ProgressChart, DayNumbersRunOnAcrossMonthsAndYears) {
    // Day 0 is 1 January 1970; 2000 is a leap year and 1900 is not, so 28 February to 1 March is 2
    // days in one and 1 in the other.
    EXPECT_EQ(DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);
    EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1);
    EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
    // Every 13th day from 1930 up to 2110 must come back to the same number through DateOfDay and
    // DayNumber, covering the years the date cases read.
    for (std::int32_t d = DayNumber(1930, 1, 1); d < DayNumber(2110, 1, 1); d += 13) {
        const CivilDate c = DateOfDay(d);
        ASSERT_EQ(DayNumber(c.year, c.month, c.day), d);
    }
}

TEST(ProgressChart, AnEmptyHistoryGivesEmptyDays) {
    ProgressHistory history;
    history.Load(LineList(), 2026);
    const std::int32_t today = DayNumber(2026, 12, 16);
    // 0 asks for the whole history; with no records it still gives one day, today.
    for (std::int32_t days : {30, 90, 365, 0}) {
        SCOPED_TRACE(days);
        const ProgressSeries s = history.Series(today, days, -1);
        EXPECT_EQ(s.days.size(), static_cast<std::size_t>(days == 0 ? 1 : days));
        EXPECT_EQ(s.lastDay, today);
        EXPECT_EQ(s.totals, ProgressTotals{});
    }
    EXPECT_TRUE(history.Dictionaries().empty());
    // With no problems the right percent is 0, not a division by zero.
    EXPECT_EQ(RightPercent(0, 0), 0);
}

TEST(ProgressChart, SumsEachDayAcrossTheTurnOfTheYear) {
    ProgressHistory history;
    // Read against 2027, years 27 and 26 are 2027 and 2026; six records count, the line with x for
    // its words and the line broken are unreadable, and the empty line is neither.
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
    // The list is in name order; a Series index of 0 or 1 picks from it, and -1 takes every
    // dictionary.
    EXPECT_EQ(history.Dictionaries(), (std::vector<std::string>{"Other.csv", "Sample.csv"}));
    const std::int32_t today = DayNumber(2027, 1, 2);

    const ProgressSeries all = history.Series(today, 30, -1);
    ASSERT_EQ(all.days.size(), 30u);
    // Thirty days ending 2 January 2027 start on 4 December 2026.
    EXPECT_EQ(DateOfDay(all.firstDay), (CivilDate{2026, 12, 4}));
    // Runs that ended early are runs with no problems; as many wrong as
    // words is none right.
    EXPECT_EQ(all.days[29], (ProgressDay{today, 2, 10, 9}));
    EXPECT_EQ(all.days[28], (ProgressDay{today - 1, 1, 0, 0}));
    // 31 December: 20 words, none wrong, all right; 30 December held only the unreadable line, so
    // it stays empty.
    EXPECT_EQ(all.days[27], (ProgressDay{today - 2, 1, 20, 20}));
    EXPECT_EQ(all.days[26], (ProgressDay{today - 3, 0, 0, 0}));
    EXPECT_EQ(all.days[25], (ProgressDay{today - 4, 1, 5, 0}));
    // November is outside the 30 days; the days in a row count from today.
    EXPECT_EQ(all.totals, (ProgressTotals{5, 35, 29, 4, 3, 2, 0}));
    // 29 of 35 is 82.86 percent, given as 82: the fraction is cut off, not rounded.
    EXPECT_EQ(RightPercent(29, 35), 82);

    const ProgressSeries longer = history.Series(today, 90, -1);
    // Ninety days reach 30 November: one more run of 7 problems, all right, and one more studied
    // day; the row still stops at the gap.
    EXPECT_EQ(longer.totals, (ProgressTotals{6, 42, 36, 5, 3, 2, 0}));
    const ProgressSeries whole = history.Series(today, 0, -1);
    // The whole history starts on the day of its oldest counted record; 30 November to 2 January
    // is 34 days.
    EXPECT_EQ(DateOfDay(whole.firstDay), (CivilDate{2026, 11, 30}));
    EXPECT_EQ(whole.days.size(), 34u);
    EXPECT_EQ(whole.totals, longer.totals);

    const ProgressSeries other = history.Series(today, 30, 0);
    // Other.csv holds only the stopped run: one run and one studied day that is also a row of one,
    // with no problems.
    EXPECT_EQ(other.totals, (ProgressTotals{1, 0, 0, 1, 1, 1, 0}));
    const ProgressSeries sample = history.Series(today, 0, 1);
    // Sample.csv keeps every finished run and the error run, so only one run ended early.
    EXPECT_EQ(sample.totals, (ProgressTotals{5, 42, 36, 5, 3, 1, 0}));
    EXPECT_EQ(DateOfDay(sample.firstDay), (CivilDate{2026, 11, 30}));
}

struct EndCase {
    const char* status;
    int words;
    int wrongs;
    std::int64_t problems;
    std::int64_t right;
    std::int64_t endedEarly;
};

// A finished run with more wrongs than words gives 0 right, never a negative count; any other
// status, even an empty one, is a run that ended early with no problems, whatever its word count.
TEST(ProgressChart, OnlyAFinishedRunCountsItsWordsAsProblems) {
    // A record holds the words a run started with: a run stopped after one
    // answer asked one problem, not thousands.
    const EndCase cases[] = {
        {"完了", 15, 2, 15, 13, 0},  {"完了", 10, 14, 10, 0, 0}, // re-asked copies failed again
        {"中止", 15000, 0, 0, 0, 1}, {"中止", 20, 3, 0, 0, 1},
        {"エラー", 40, 1, 0, 0, 1},  {"", 5, 0, 0, 0, 1},
    };
    const std::int32_t today = DayNumber(2026, 12, 16);
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.status);
        ProgressHistory history;
        history.Load(Lines({Record("26/12/16 09:00", c.status, c.words, c.wrongs)}), 2026);
        const ProgressSeries s = history.Series(today, 30, -1);
        // Every run is a run studied, however it ended.
        EXPECT_EQ(s.days.back(), (ProgressDay{today, 1, c.problems, c.right}));
        EXPECT_EQ(s.totals, (ProgressTotals{1, c.problems, c.right, 1, 1, c.endedEarly, 0}));
    }
}

struct DamageCase {
    const char* words;
    const char* wrongs;
    bool damaged;
    std::int64_t problems;
    std::int64_t right;
};

TEST(ProgressChart, ACountNoRunCanReachMarksADamagedRecord) {
    // Counts up to 2147483647, the largest 32-bit int, are read, leading zeros and all; one more
    // in either field marks the record damaged, and a damaged record still reads and lists its
    // dictionary but adds no run, problem or studied day, only a damaged count.
    const DamageCase cases[] = {
        {"2147483647", "0", false, 2147483647, 2147483647},
        {"2147483647", "2147483647", false, 2147483647, 0},
        {"00000000000000000015", "2", false, 15, 13},
        {"15", "20", false, 15, 0}, // re-asks, not damage
        {"2147483648", "0", true, 0, 0},
        {"15", "2147483648", true, 0, 0},
        {"999999999999999999", "1", true, 0, 0},
        {"12345678901234567890123", "0", true, 0, 0},
    };
    const std::int32_t today = DayNumber(2026, 12, 16);
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(std::string(c.words) + "," + c.wrongs);
        ProgressHistory history;
        history.Load(Lines({std::string("\"26/12/16 09:00\",完了,単語の入力,") + c.words + "," +
                            c.wrongs + ",全,Sample.csv"}),
                     2026);
        EXPECT_EQ(history.UnreadableCount(), 0u);
        EXPECT_EQ(history.Dictionaries(), std::vector<std::string>{"Sample.csv"});
        const std::int64_t runs = c.damaged ? 0 : 1;
        EXPECT_EQ(history.Series(today, 30, -1).totals,
                  (ProgressTotals{runs, c.problems, c.right, c.damaged ? 0 : 1, c.damaged ? 0 : 1,
                                  0, c.damaged ? 1 : 0}));
    }
}

TEST(ProgressChart, DamagedRecordsLeaveTheSumsAndTheDaysAlone) {
    // Two runs as long as a run can be sum beyond 32 bits; the 17- and
    // 18-digit counts of a hand-edited history sum nowhere.
    ProgressHistory history;
    // In thirty days only the good runs of 16 and 15 December count; the 14 December record is
    // damaged by its wrongs, and the 2001 record lies outside the month.
    history.Load(Lines({
                     Record("26/12/16 10:00", "完了", 2147483647, 0),
                     "\"26/12/16 09:00\",完了,単語の入力,99999999999999999,0,全,Sample.csv",
                     Record("26/12/15 09:00", "完了", 2147483647, 42949672),
                     "\"26/12/14 09:00\",完了,単語の入力,5,999999999999999999,全,Sample.csv",
                     "\"01/01/01 09:00\",完了,単語の入力,999999999999999999,0,全,Sample.csv",
                 }),
                 2026);
    const std::int32_t today = DayNumber(2026, 12, 16);
    const std::int64_t most = 2147483647;
    const ProgressSeries month = history.Series(today, 30, -1);
    EXPECT_EQ(month.days.back(), (ProgressDay{today, 1, most, most}));
    // 2 × 2147483647 needs 64 bits; two damaged records fall inside the month.
    EXPECT_EQ(month.totals, (ProgressTotals{2, 2 * most, 2 * most - 42949672, 2, 2, 0, 2}));
    // Right over problems is just above 99 percent, shown as 99.
    EXPECT_EQ(RightPercent(month.totals.right, month.totals.problems), 99);
    // The whole history notes every damaged record, and starts with the
    // first day of a record it counts.
    const ProgressSeries whole = history.Series(today, 0, -1);
    EXPECT_EQ(DateOfDay(whole.firstDay), (CivilDate{2026, 12, 15}));
    // The third damaged record is the one from 2001.
    EXPECT_EQ(whole.totals.damaged, 3);
    EXPECT_EQ(whole.totals.runs, 2);
}

TEST(ProgressChart, ListsTheMostUsedDictionariesWhenTheyAreMany) {
    // Newest first: a.csv and d.csv once each, b.csv and e.csv twice, c.csv
    // three times.
    ProgressHistory history;
    const LineList lines = Lines({
        Record("26/12/16 09:00", "完了", 1, 0, "a.csv"),
        Record("26/12/16 08:00", "完了", 2, 0, "c.csv"),
        Record("26/12/15 09:00", "完了", 4, 0, "e.csv"),
        Record("26/12/15 08:00", "完了", 8, 0, "b.csv"),
        Record("26/12/14 09:00", "完了", 16, 0, "c.csv"),
        Record("26/12/14 08:00", "完了", 32, 0, "d.csv"),
        Record("26/12/13 09:00", "完了", 64, 0, "e.csv"),
        Record("26/12/13 08:00", "完了", 128, 0, "b.csv"),
        Record("26/12/12 09:00", "完了", 256, 0, "c.csv"),
    });
    const std::int32_t today = DayNumber(2026, 12, 16);
    struct Case {
        std::size_t listed;
        std::vector<std::string> dictionaries;
    };
    // Load's third argument caps how many dictionaries are listed; the least used drop out first,
    // and the listed ones stay in name order, not in order of use.
    const Case cases[] = {
        {10, {"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"}},
        {5, {"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"}},
        // Of the two used once, the one run last.
        {4, {"a.csv", "b.csv", "c.csv", "e.csv"}},
        {3, {"b.csv", "c.csv", "e.csv"}},
        {1, {"c.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // Each Load replaces what the last one read, so the record count stays 9.
        history.Load(lines, 2026, c.listed);
        EXPECT_EQ(history.Dictionaries(), c.dictionaries);
        EXPECT_EQ(history.UnlistedDictionaryCount(), 5 - c.dictionaries.size());
        EXPECT_EQ(history.RecordCount(), 9u);
        // Every dictionary, listed or not, counts for all of them.
        EXPECT_EQ(history.Series(today, 30, -1).totals.problems, 511);
        for (std::size_t k = 0; k < c.dictionaries.size(); ++k) {
            if (c.dictionaries[k] == "c.csv") {
                // The index is c.csv's place in this case's list, so its 2 + 16 + 256 problems are
                // found wherever it stands.
                EXPECT_EQ(history.Series(today, 30, static_cast<std::int32_t>(k)).totals.problems,
                          2 + 16 + 256);
            }
        }
    }
}

TEST(ProgressChart, AHistoryOfThousandsOfDictionariesListsAFewHundred) {
    LineList lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back(Utf8ToCp932(
            Record("26/12/16 09:00", "完了", 1, 0, ("d" + std::to_string(i) + ".csv").c_str())));
    // d7.csv is the most used.
    lines.push_back(Utf8ToCp932(Record("26/12/15 09:00", "完了", 1, 0, "d7.csv")));
    ProgressHistory history;
    history.Load(lines, 2026);
    // Without a cap argument Load lists MaxListedDictionaries; d7.csv, used twice, stays among
    // them, the list is sorted by LocaleSortKeyIgnoreCase, and runs of unlisted dictionaries still
    // count.
    EXPECT_EQ(history.Dictionaries().size(), ProgressHistory::MaxListedDictionaries);
    EXPECT_EQ(history.UnlistedDictionaryCount(), 1000 - ProgressHistory::MaxListedDictionaries);
    EXPECT_TRUE(std::is_sorted(history.Dictionaries().begin(), history.Dictionaries().end(),
                               [](const std::string& a, const std::string& b) {
                                   return LocaleSortKeyIgnoreCase(a) < LocaleSortKeyIgnoreCase(b);
                               }));
    EXPECT_NE(std::find(history.Dictionaries().begin(), history.Dictionaries().end(), "d7.csv"),
              history.Dictionaries().end());
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 16), 30, -1).totals.runs, 1001);
}

TEST(ProgressChart, DaysInARowWaitForTodayAndBreakAtAGap) {
    ProgressHistory history;
    history.Load(
        Lines({Record("26/12/15 09:00", "完了", 1, 0), Record("26/12/14 09:00", "完了", 1, 0),
               Record("26/12/12 09:00", "完了", 1, 0)}),
        2026);
    // Today has no run yet: the row up to yesterday still stands.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 16), 30, -1).totals.daysInARow, 2);
    // From 15 December back the row is 2, stopped by the empty 13th.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 15), 30, -1).totals.daysInARow, 2);
    // On 17 December yesterday has no run either, so the row is 0.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 17), 30, -1).totals.daysInARow, 0);
    // The row counts beyond the days shown.
    EXPECT_EQ(history.Series(DayNumber(2026, 12, 15), 1, -1).totals.daysInARow, 2);
}

TEST(ProgressChart, GroupsEndWithTheLastDay) {
    std::vector<ProgressDay> days;
    // Day 100 + d holds one run, d problems and d / 2 right.
    for (std::int32_t d = 0; d < 10; ++d)
        days.push_back({100 + d, 1, d, d / 2});
    EXPECT_EQ(GroupDays(days, 1), days);
    // Groups are counted back from the last day, so the seven-day group is 103 to 109 and the
    // three left over form the first; each group takes its first day and the sums of its days.
    EXPECT_EQ(GroupDays(days, 7), (std::vector<ProgressDay>{{100, 3, 0 + 1 + 2, 0 + 0 + 1},
                                                            {103, 7, 3 + 4 + 5 + 6 + 7 + 8 + 9,
                                                             1 + 2 + 2 + 3 + 3 + 4 + 4}}));
    EXPECT_EQ(GroupDays(days, 5).size(), 2u);
    EXPECT_EQ(GroupDays(days, 5)[0].day, 100);
    EXPECT_EQ(GroupDays(days, 20), (std::vector<ProgressDay>{{100, 10, 45, 20}}));
    EXPECT_TRUE(GroupDays({}, 7).empty());
}

TEST(ProgressChart, AHundredThousandRecordsAddUp) {
    // Ten years back from 26/12/16, 27 or 28 runs a day.
    LineList lines;
    const std::int32_t today = DayNumber(2026, 12, 16);
    std::int64_t problems = 0;
    for (int i = 0; i < 100000; ++i) {
        // Each block of 28 records shares one day offset, i / 28, from 0 to 3571; the % 3650 never
        // wraps it, so the records cover 3572 days without a gap back from today.
        const CivilDate d = DateOfDay(today - i / 28 % 3650);
        char date[32];
        // year % 100 writes the two-digit year, which Load reads back against 2026; hour and
        // minute only vary the time.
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
    // i % 4 gives 0, 1, 2, 3 wrong in turn: 25000 × 6 = 150000 wrongs in all.
    EXPECT_EQ(all.totals.right, problems - 150000);
    EXPECT_EQ(all.totals.studiedDays, 3572);
    // Every day from the oldest to today has runs, so the row equals the studied days.
    EXPECT_EQ(all.totals.daysInARow, 3572);
    // The last 30 days are offsets 0 to 29, each with 28 runs.
    EXPECT_EQ(history.Series(today, 30, -1).totals.runs, 30 * 28);
}

} // namespace
} // namespace vokabo
