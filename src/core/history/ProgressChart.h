// The learner's progress (学習グラフ) day by day, from the history's records:
// per day the runs, the problems they had and the problems answered right,
// over the last days or the whole history, for every dictionary or one.
//
// A record knows the number of words its run started with and the number
// answered wrong, not how many a stopped run asked. So only a finished run
// ("完了") counts its words as problems, and its right answers are the words
// less the wrong ones (re-asked copies failed again can make the wrong count
// exceed the words; then none is right). A run that ended early (stopped or
// failed) counts as a run and a day studied, with no problems: the chart
// never shows answers that were not given. A count no run can reach (above
// 2^31 - 1) marks a damaged record, which is left out and counted apart.
// The record's date has a two-digit year, taken as the year ending in those
// digits from 89 years before this year to 10 after it.
#pragma once

#include "dictionary/LineList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokabo {

// A day as a number: days since 1970-01-01 (negative before).
std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day);
struct CivilDate {
    std::int32_t year = 1970;
    std::int32_t month = 1;
    std::int32_t day = 1;
    bool operator==(const CivilDate&) const = default;
};
CivilDate DateOfDay(std::int32_t dayNumber);

// The day of a record's start field "yy/mm/dd hh:nn", or nothing when it is
// no such date. thisYear places the two-digit year.
bool ParseRecordDay(std::string_view field, std::int32_t thisYear, std::int32_t& dayNumber);

struct ProgressDay {
    std::int32_t day = 0; // DayNumber
    std::int64_t runs = 0;
    std::int64_t problems = 0;
    std::int64_t right = 0;
    bool operator==(const ProgressDay&) const = default;
};

struct ProgressTotals {
    std::int64_t runs = 0;
    std::int64_t problems = 0;
    std::int64_t right = 0;
    // Days with a run among the days shown.
    std::int32_t studiedDays = 0;
    // Days studied in a row up to today (or up to yesterday while today has
    // no run yet), over the whole history of the dictionaries chosen.
    std::int32_t daysInARow = 0;
    // Of the runs, those that ended early: counted with no problems.
    std::int64_t endedEarly = 0;
    // Damaged records of the days and dictionaries shown, in no sum.
    std::int64_t damaged = 0;
    bool operator==(const ProgressTotals&) const = default;
};

// Right answers of problems in percent, rounded down; 0 without problems.
std::int32_t RightPercent(std::int64_t right, std::int64_t problems);

struct ProgressSeries {
    // Every day from firstDay to lastDay, studied or not, in order.
    std::vector<ProgressDay> days;
    std::int32_t firstDay = 0;
    std::int32_t lastDay = 0;
    ProgressTotals totals;
};

// The days summed in groups of `per` days for a chart too narrow for one bar
// a day: the last group ends with the last day, the first may be shorter.
// Each group carries its first day.
std::vector<ProgressDay> GroupDays(const std::vector<ProgressDay>& days, std::size_t per);

// The most run counts of words or wrong answers a record can hold; more
// marks it damaged.
inline constexpr std::int64_t MaxRunCount = 2147483647;

// The history's records, read once, ready to be summed for any choice.
class ProgressHistory {
public:
    // The dictionaries listed at most: a list of a million names would take
    // seconds to sort and to fill, and nobody picks from it.
    static constexpr std::size_t MaxListedDictionaries = 300;

    // Reads the records of the history's lines (newest first, as the file
    // holds them). Lines with no readable date, word count or wrong count
    // are left out, and counted. listed bounds Dictionaries().
    void Load(const LineList& lines, std::int32_t thisYear,
              std::size_t listed = MaxListedDictionaries);

    // The dictionaries named by the records, each once, in the locale order:
    // all of them, or the `listed` most used (most records; of as many, the
    // one run last) when they are more.
    const std::vector<std::string>& Dictionaries() const { return dictionaries_; }
    // The dictionaries named by the records and left out of Dictionaries().
    std::size_t UnlistedDictionaryCount() const { return unlisted_; }
    std::size_t RecordCount() const { return records_.size(); }
    std::size_t UnreadableCount() const { return unreadable_; }

    // The days ending with today: the last `days` of them, or from the
    // first record's day when days is 0. dictionary: an index into
    // Dictionaries(), or -1 for all (listed or not).
    ProgressSeries Series(std::int32_t today, std::int32_t days, std::int32_t dictionary) const;

private:
    enum class Kind : std::uint8_t { Finished, EndedEarly, Damaged };
    struct Record {
        std::int32_t day;
        // Index into dictionaries_, or -1 for one not listed.
        std::int32_t dictionary;
        std::int32_t problems;
        std::int32_t right;
        Kind kind;
    };
    std::vector<Record> records_;
    std::vector<std::string> dictionaries_;
    std::size_t unlisted_ = 0;
    std::size_t unreadable_ = 0;
};

} // namespace vokabo
