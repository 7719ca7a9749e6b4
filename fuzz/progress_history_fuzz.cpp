// The progress chart reads the history file, which may hold anything. Reading
// it must not fault (the sanitizers watch the sums too), and every choice the
// chart offers must add up: the days in order without a gap, the totals the
// sum of the days, no day with more right answers than problems, the days
// of the dictionaries one by one summing to those of all of them, and the
// grouped bars summing to the days.
#include "dictionary/DictionaryFile.h"
#include "history/ProgressChart.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// A broken rule names its line before the run stops.
void Fails(bool ok, int line) {
    if (ok)
        return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}
#define Check(ok) Fails(ok, __LINE__)

void CheckSeries(const vokabo::ProgressSeries& s, std::int32_t today, std::int32_t days) {
    Check(s.lastDay >= today && s.firstDay <= s.lastDay);
    Check(s.days.size() == static_cast<std::size_t>(s.lastDay - s.firstDay + 1));
    if (days > 0)
        Check(s.lastDay == today && s.days.size() == static_cast<std::size_t>(days));
    vokabo::ProgressTotals sum;
    for (std::size_t i = 0; i < s.days.size(); ++i) {
        const vokabo::ProgressDay& d = s.days[i];
        Check(d.day == s.firstDay + static_cast<std::int32_t>(i));
        Check(d.runs >= 0 && d.right >= 0 && d.right <= d.problems);
        sum.runs += d.runs;
        sum.problems += d.problems;
        sum.right += d.right;
        sum.studiedDays += d.runs > 0 ? 1 : 0;
        const std::int32_t percent = vokabo::RightPercent(d.right, d.problems);
        Check(percent >= 0 && percent <= 100);
    }
    Check(sum.runs == s.totals.runs && sum.problems == s.totals.problems &&
          sum.right == s.totals.right && sum.studiedDays == s.totals.studiedDays);
    Check(s.totals.daysInARow >= 0);
    const std::int32_t percent = vokabo::RightPercent(s.totals.right, s.totals.problems);
    Check(percent >= 0 && percent <= 100);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // The chart's own choices: this year from the clock, the last days or the
    // whole history, one dictionary or all, bars of one day or more.
    const std::int32_t thisYear = provider.ConsumeIntegralInRange<std::int32_t>(1990, 2100);
    const std::int32_t today =
        vokabo::DayNumber(thisYear, 1, 1) + provider.ConsumeIntegralInRange<std::int32_t>(0, 364);
    const std::int32_t days = provider.ConsumeIntegralInRange<std::int32_t>(0, 400);
    const std::size_t per = provider.ConsumeIntegralInRange<std::size_t>(1, 40);
    vokabo::LineList lines;
    vokabo::CutLines(provider.ConsumeRemainingBytesAsString(), lines);

    vokabo::ProgressHistory history;
    history.Load(lines, thisYear);
    Check(history.RecordCount() + history.UnreadableCount() <= lines.size());
    const std::vector<std::string>& names = history.Dictionaries();
    for (std::size_t i = 1; i < names.size(); ++i)
        Check(names[i] != names[i - 1]);

    const vokabo::ProgressSeries all = history.Series(today, days, -1);
    CheckSeries(all, today, days);
    if (days > 0 && names.size() <= 16) {
        vokabo::ProgressTotals sum;
        for (std::size_t d = 0; d < names.size(); ++d) {
            const vokabo::ProgressSeries one =
                history.Series(today, days, static_cast<std::int32_t>(d));
            CheckSeries(one, today, days);
            sum.runs += one.totals.runs;
            sum.problems += one.totals.problems;
            sum.right += one.totals.right;
        }
        Check(sum.runs == all.totals.runs && sum.problems == all.totals.problems &&
              sum.right == all.totals.right);
    }

    const std::vector<vokabo::ProgressDay> bars = vokabo::GroupDays(all.days, per);
    Check(bars.size() == (all.days.size() + per - 1) / per);
    std::int64_t runs = 0;
    for (const vokabo::ProgressDay& bar : bars)
        runs += bar.runs;
    Check(runs == all.totals.runs);
    if (!bars.empty())
        Check(bars.front().day == all.days.front().day);
    return 0;
}
