/*
 * Supplies the progress chart's choice lists and its texts. Range items map by index to day spans.
 * Dictionary items put an all-dictionaries item first, so item k names
 * history.Dictionaries()[k-1]; ChartSeries and ChartForecastDictionary both keep that offset.
 * Totals, notes and the forecast are formatted as CP932 text.
 */
#include "history/ChartChoices.h"

#include "text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vokabo {
namespace {

// Days for each item of ChartRangeItems, in the same order; the last, 0, pairs with the all item.
constexpr std::array<std::int32_t, 4> kRangeDays{30, 90, 365, 0};

} // namespace

std::vector<std::string> ChartRangeItems() {
    return {Sjis("最近30日"), Sjis("最近90日"), Sjis("最近365日"), Sjis("すべて")};
}

std::int32_t ChartRangeDays(int rangeItem) {
    const int last = static_cast<int>(kRangeDays.size()) - 1;
    // An item out of range is clamped: -1 gives 30 and 7 gives 0.
    return kRangeDays[static_cast<std::size_t>(std::clamp(rangeItem, 0, last))];
}

std::vector<std::string> ChartDictionaryItems(const ProgressHistory& history) {
    std::vector<std::string> items{Sjis("すべての辞書")};
    // An empty name gets a no-dictionary label; other names are pushed as they stand, without
    // Sjis.
    for (const std::string& name : history.Dictionaries())
        items.push_back(name.empty() ? Sjis("（辞書なし）") : name);
    return items;
}

ProgressSeries ChartSeries(const ProgressHistory& history, std::int32_t today, int rangeItem,
                           int dictionaryItem) {
    // Item 0, all dictionaries, becomes -1; item k becomes index k-1.
    return history.Series(today, ChartRangeDays(rangeItem), dictionaryItem - 1);
}

std::string ChartTotalsText(const ProgressTotals& t) {
    return Sjis("学習回数 ") + std::to_string(t.runs) + Sjis(" 回　　問題数 ") +
           std::to_string(t.problems) + Sjis(" 問　　正答率 ") +
           std::to_string(RightPercent(t.right, t.problems)) + Sjis(" %　　学習した日 ") +
           std::to_string(t.studiedDays) + Sjis(" 日　　連続学習 ") + std::to_string(t.daysInARow) +
           Sjis(" 日");
}

std::optional<std::string> ChartEmptyText(const ProgressTotals& totals) {
    // The empty text is given only when the period has no runs at all.
    if (totals.runs != 0)
        return std::nullopt;
    return Sjis("この期間の学習記録はありません。");
}

std::string ChartNotesText(const ProgressTotals& t, const ProgressHistory& history) {
    std::vector<std::string> notes;
    // Each note is added only when its count is above zero.
    if (t.endedEarly > 0)
        notes.push_back(Sjis("途中で終わった ") + std::to_string(t.endedEarly) +
                        Sjis(" 回（中止・エラー）は学習回数にだけ数えています。"));
    if (t.damaged > 0)
        notes.push_back(Sjis("数の壊れた記録 ") + std::to_string(t.damaged) +
                        Sjis(" 件は集計していません。"));
    if (history.UnlistedDictionaryCount() > 0)
        notes.push_back(Sjis("辞書の一覧は使用回数の多い ") +
                        std::to_string(history.Dictionaries().size()) + Sjis(" 個です（ほか ") +
                        std::to_string(history.UnlistedDictionaryCount()) +
                        Sjis(" 個は「すべての辞書」に含まれます）。"));
    std::string text;
    for (const std::string& note : notes)
        text += (text.empty() ? "" : "\n") + note;
    return text;
}

std::optional<std::string> ChartForecastDictionary(const ProgressHistory& history,
                                                   int dictionaryItem) {
    const std::vector<std::string>& names = history.Dictionaries();
    // Item 0 and any item past the list give nullopt.
    if (dictionaryItem < 1 || static_cast<std::size_t>(dictionaryItem) > names.size())
        return std::nullopt;
    return names[static_cast<std::size_t>(dictionaryItem) - 1];
}

std::string ChartForecastText(const std::vector<std::int64_t>& due, std::optional<double> observed,
                              double aimed) {
    std::int64_t total = 0;
    for (const std::int64_t n : due)
        total += n;
    const auto percent = [](double share) {
        // The 1e-9 keeps a share such as 0.29, whose product is 28.999999999999996, at 29 rather
        // than 28.
        return std::to_string(static_cast<int>(std::floor(share * 100 + 1e-9)));
    };
    // The total covers every day in due, and due.front() is today's count; an empty due gives 0
    // for both.
    std::string text = Sjis("今後") + std::to_string(due.size()) + Sjis("日に復習する単語 ") +
                       std::to_string(total) + Sjis(" 語（今日 ") +
                       std::to_string(due.empty() ? 0 : due.front()) +
                       Sjis(" 語）　　復習の正答率 ");
    // Without an observed rate a dash is shown in place of the percent.
    text += observed ? percent(*observed) + " %" : Sjis("－");
    text += Sjis("（目標 ") + percent(aimed) + Sjis(" %）");
    return text;
}

} // namespace vokabo
