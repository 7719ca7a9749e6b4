// What the progress chart dialog offers and says: its ranges, its list of
// dictionaries, the line of totals and the notes on what the totals leave
// out. The sums are ProgressHistory's; the dialog only draws.
#pragma once

#include "history/ProgressChart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokabo {

// The range list's items (CP932): the last 30, 90 and 365 days, the whole
// history.
std::vector<std::string> ChartRangeItems();

// The days a range item covers (0: the whole history); an item outside the
// list is taken as the nearest one.
std::int32_t ChartRangeDays(int rangeItem);

// The dictionary list's items (CP932): every dictionary first, then the
// listed ones, a record's empty name as "（辞書なし）".
std::vector<std::string> ChartDictionaryItems(const ProgressHistory& history);

// The series of a range item and a dictionary item (0: every dictionary).
ProgressSeries ChartSeries(const ProgressHistory& history, std::int32_t today, int rangeItem,
                           int dictionaryItem);

// The line of totals (CP932).
std::string ChartTotalsText(const ProgressTotals& totals);

// What the chart says over its empty plot: nothing while the range holds a
// run.
std::optional<std::string> ChartEmptyText(const ProgressTotals& totals);

// The notes on what the totals leave out, a line each (CP932, lines
// separated by "\n"); empty when there is nothing to say.
std::string ChartNotesText(const ProgressTotals& totals, const ProgressHistory& history);

// The daily review's forecast, which the chart shows in place of the runs:
// the dictionary a dictionary item names (nothing for every dictionary), and
// the line below it (CP932) from the entries due on each coming day (the
// first today, with those overdue), the share of review answers that were
// right (nothing before any) and the share the schedule aims for.
std::optional<std::string> ChartForecastDictionary(const ProgressHistory& history,
                                                   int dictionaryItem);
std::string ChartForecastText(const std::vector<std::int64_t>& due, std::optional<double> observed,
                              double aimed);

} // namespace vokabo
