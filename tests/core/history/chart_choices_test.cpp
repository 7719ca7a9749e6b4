// What the progress chart dialog offers and says, without the dialog.
#include "dictionary/LineList.h"
#include "history/ChartChoices.h"
#include "history/ProgressChart.h"
#include "text/Cp932.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using Strings = std::vector<std::string>;

Strings Utf8(const Strings& cp932) {
    Strings out;
    for (const std::string& s : cp932)
        out.push_back(Cp932ToUtf8(s));
    return out;
}

// Three runs on 2026-12-16: two of a.csv (one stopped), one with no
// dictionary named; b.csv a day before.
ProgressHistory History(std::size_t listed = ProgressHistory::MaxListedDictionaries) {
    LineList lines;
    for (const char* line : {
             "\"26/12/16 10:00\",完了,単語の入力,10,2,全,a.csv",
             "\"26/12/16 09:00\",中止,単語の入力,10,0,全,a.csv",
             "\"26/12/16 08:00\",完了,単語の入力,4,1,全,",
             "\"26/12/15 08:00\",完了,単語の入力,5,0,全,b.csv",
         })
        lines.push_back(Utf8ToCp932(line));
    ProgressHistory history;
    history.Load(lines, 2026, listed);
    return history;
}

TEST(ChartChoices, RangesAndTheirDays) {
    EXPECT_EQ(Utf8(ChartRangeItems()), (Strings{"最近30日", "最近90日", "最近365日", "すべて"}));
    const struct {
        int item;
        std::int32_t days;
    } cases[] = {{0, 30}, {1, 90}, {2, 365}, {3, 0}, {-1, 30}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(ChartRangeDays(c.item), c.days);
    }
}

TEST(ChartChoices, TheDictionaryListStartsWithEveryDictionary) {
    const ProgressHistory history = History();
    const Strings items = Utf8(ChartDictionaryItems(history));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "すべての辞書");
    EXPECT_NE(std::find(items.begin(), items.end(), "（辞書なし）"), items.end());
    // An item of the list is the series of its dictionary; item 0 sums all.
    const std::int32_t today = DayNumber(2026, 12, 16);
    EXPECT_EQ(ChartSeries(history, today, 0, 0).totals.runs, 4);
    for (std::size_t i = 1; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]);
        const std::int64_t runs = ChartSeries(history, today, 0, static_cast<int>(i)).totals.runs;
        EXPECT_EQ(runs, items[i] == "a.csv" ? 2 : 1);
    }
    // The range item chooses the days.
    EXPECT_EQ(ChartSeries(history, today, 0, 0).days.size(), 30u);
    EXPECT_EQ(ChartSeries(history, today, 1, 0).days.size(), 90u);
}

TEST(ChartChoices, TheTotalsAndTheNotesOnWhatTheyLeaveOut) {
    EXPECT_EQ(Cp932ToUtf8(ChartTotalsText(ProgressTotals{4, 19, 16, 2, 2, 1, 0})),
              "学習回数 4 回　　問題数 19 問　　正答率 84 %　　学習した日 2 日　　連続学習 2 日");
    // Over an empty range, and only there, the plot says so.
    EXPECT_EQ(Cp932ToUtf8(ChartEmptyText(ProgressTotals{}).value_or("")),
              "この期間の学習記録はありません。");
    EXPECT_EQ(ChartEmptyText(ProgressTotals{1, 0, 0, 1, 1, 1, 0}), std::nullopt);
    const ProgressHistory all = History();
    EXPECT_EQ(ChartNotesText(ProgressTotals{1, 5, 5, 1, 1, 0, 0}, all), "");
    EXPECT_EQ(Cp932ToUtf8(ChartNotesText(ProgressTotals{4, 19, 16, 2, 2, 1, 3}, History(2))),
              "途中で終わった 1 回（中止・エラー）は学習回数にだけ数えています。\n"
              "数の壊れた記録 3 件は集計していません。\n"
              "辞書の一覧は使用回数の多い 2 個です（ほか 1 個は「すべての辞書」に含まれます）。");
}

} // namespace
} // namespace vokabo
