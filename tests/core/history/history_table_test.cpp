/*
 * Tests the history table: how a history line becomes a row of cells, how two rows compare by one
 * column and a direction, how clicks on a column header set and turn that column's direction, and
 * how Load, ColumnClick and AddAtTop together decide the order of rows. The lines are built as the
 * history file holds them, with the Japanese texts turned into CP932 by Sjis. Rows are read back
 * through Row and compared with the cells expected. The sort keys from LocaleSortKeyIgnoreCase are
 * checked against CompareLocaleIgnoreCase for every pair of a set of texts.
 */
#include "dictionary/LineList.h"
#include "history/HistoryTable.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using vokabo::CompareHistoryRows;
using vokabo::CompareLocaleIgnoreCase;
using vokabo::HistoryColumnCount;
using vokabo::HistoryRecord;
using vokabo::HistoryRow;
using vokabo::HistoryTable;
using vokabo::LineList;
using vokabo::LocaleSortKeyIgnoreCase;
using vokabo::MakeHistoryRow;
using vokabo::Sjis;

namespace {

// Indexes into a row, matching the fields of Record's line: date 0, status 1, the mode text 2,
// word count 3, the fixed "2" and "1" at 4 and 5, and the dictionary at 6.
constexpr std::size_t kDate = 0;
constexpr std::size_t kStatus = 1;
constexpr std::size_t kWords = 3;
constexpr std::size_t kDictionary = 6;

// Copies the strings into a LineList in the same order, so Load sees them as the file's lines, top
// to bottom.
LineList Lines(const std::vector<std::string>& lines) {
    LineList list;
    for (const std::string& l : lines)
        list.push_back(l);
    return list;
}

// Column c of every row, top to bottom.
std::vector<std::string> ColumnOf(const HistoryTable& table, std::size_t c) {
    // "(none)" stands for a row with fewer than c + 1 cells, so a three-cell row asked for column
    // 6 shows as "(none)" rather than being read out of range.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.RowCount(); ++i) {
        const HistoryRow row = table.Row(i);
        out.emplace_back(c < row.size() ? row[c] : "(none)");
    }
    return out;
}

// Builds one history line: the quoted date, the status and the mode turned into CP932, the word
// count, the fixed "2" and "1", and the dictionary; Record("a", "完了", "9") gives seven fields with
// "9" in column 3.
std::string Record(const std::string& date, const std::string& status, const std::string& words,
                   const std::string& dictionary = "Sample.csv") {
    return "\"" + date + "\"," + Sjis(status) + "," + Sjis("単語の入力") + "," + words + ",2,1," +
           dictionary;
}

// Reduces a comparison result to -1, 0 or 1, so each case states only the direction and not the
// size.
int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

// ---- Rows of lines ----------------------------------------------------------

struct RowCase {
    const char* name;
    std::string line;
    // Left empty when MakeHistoryRow should give no row at all, as for an empty or blank line.
    std::optional<std::vector<std::string>> cells; // nothing: no row
};

class MakeHistoryRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(MakeHistoryRowTest, CellsOfTheLine) {
    const RowCase& c = GetParam();
    std::optional<HistoryRow> row = MakeHistoryRow(c.line);
    ASSERT_EQ(row.has_value(), c.cells.has_value());
    if (row) {
        EXPECT_EQ(*row, *c.cells);
    }
}

// A row keeps at most seven cells ("1" to "9" gives "1" to "7"), a shorter line keeps only its own
// fields, quotes around a field are taken off, and a comma inside quotes stays in the field.
INSTANTIATE_TEST_SUITE_P(
    Lines, MakeHistoryRowTest,
    ::testing::Values(
        RowCase{"Empty", "", std::nullopt}, RowCase{"BlanksOnly", " \t  ", std::nullopt},
        RowCase{"Record", Record("03/12/14 08:56", "完了", "15"),
                std::vector<std::string>{"03/12/14 08:56", Sjis("完了"), Sjis("単語の入力"), "15",
                                         "2", "1", "Sample.csv"}},
        RowCase{"ThreeFieldsThreeCells", "\"03/12/14 08:56\",a,b",
                std::vector<std::string>{"03/12/14 08:56", "a", "b"}},
        RowCase{"SurplusFieldsLeftOut", "1,2,3,4,5,6,7,8,9",
                std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}},
        RowCase{"QuotedNameWithCommaReadWhole", "\"d t\",s,m,1,0,1,\"my, words.csv\"",
                std::vector<std::string>{"d t", "s", "m", "1", "0", "1", "my, words.csv"}}),
    [](const ::testing::TestParamInfo<RowCase>& p) { return std::string(p.param.name); });

// Blank lines give no row, and the rest keep the file's order because no column has been clicked
// yet; every column's direction starts at 0.
TEST(HistoryTable, LoadKeepsTheFileOrderAndSkipsLinesWithoutFields) {
    HistoryTable table;
    table.Load(Lines({Record("04/01/02 10:00", "完了", "15"), "", "   ",
                      Record("03/12/14 08:56", "中止", "9")}));
    EXPECT_EQ(ColumnOf(table, kDate),
              (std::vector<std::string>{"04/01/02 10:00", "03/12/14 08:56"}));
    for (std::int32_t order : table.SortOrder())
        EXPECT_EQ(order, 0);
}

// ---- The comparison ---------------------------------------------------------

struct CompareCase {
    const char* name;
    HistoryRow a;
    HistoryRow b;
    std::size_t column;
    std::int32_t order;
    // order is 1 for ascending, -1 for descending and 0 for a column never sorted, where every
    // pair compares as equal.
    int sign; // of the result: negative puts a first
};

class CompareHistoryRowsTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareHistoryRowsTest, Sign) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(CompareHistoryRows(c.a, c.b, c.column, c.order)), c.sign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareHistoryRowsTest,
    ::testing::Values(
        // Numbers compare as text: "10" before "9".
        CompareCase{"NumbersAsText", {"d", "s", "m", "10"}, {"d", "s", "m", "9"}, kWords, 1, -1},
        CompareCase{
            "DescendingTurnsIt", {"d", "s", "m", "10"}, {"d", "s", "m", "9"}, kWords, -1, 1},
        CompareCase{"CaseIgnored",
                    {"d", "s", "m", "1", "0", "1", "Sample.csv"},
                    {"d", "s", "m", "1", "0", "1", "SAMPLE.CSV"},
                    kDictionary,
                    1,
                    0},
        // A row without the cell sorts by the empty text: first ascending.
        CompareCase{"MissingCellIsEmpty",
                    {"d", "s", "m"},
                    {"d", "s", "m", "1", "0", "1", "a.csv"},
                    kDictionary,
                    1,
                    -1},
        CompareCase{"BothMissing", {"d"}, {"e"}, kDictionary, 1, 0},
        CompareCase{"CaptionIsColumnZero", {"03/12/14 08:56"}, {"03/12/14 09:00"}, kDate, 1, -1},
        CompareCase{"NeverSortedColumnIsZero", {"a"}, {"b"}, kDate, 0, 0}),
    [](const ::testing::TestParamInfo<CompareCase>& p) { return std::string(p.param.name); });

// ---- Column clicks ----------------------------------------------------------

TEST(HistoryTable, ClickTurnsTheDirectionOfThatColumnOnly) {
    // A first click sets 1 and each further click on the same column flips the sign; a click on
    // another column leaves the earlier column's direction as it was.
    HistoryTable table;
    table.ColumnClick(kWords);
    EXPECT_EQ(table.SortOrder()[kWords], 1);
    table.ColumnClick(kWords);
    EXPECT_EQ(table.SortOrder()[kWords], -1);
    table.ColumnClick(kStatus);
    EXPECT_EQ(table.SortOrder()[kStatus], 1);
    EXPECT_EQ(table.SortOrder()[kWords], -1);
    table.ColumnClick(kWords);
    EXPECT_EQ(table.SortOrder()[kWords], 1);
    // HistoryColumnCount is one past the last column, so this click changes nothing, and every
    // entry of SortOrder from there on stays 0.
    table.ColumnClick(HistoryColumnCount); // no such column
    for (std::size_t c = HistoryColumnCount; c < table.SortOrder().size(); ++c)
        EXPECT_EQ(table.SortOrder()[c], 0);
}

TEST(HistoryTable, WordCountsSortAsText) {
    HistoryTable table;
    table.Load(
        Lines({Record("a", "完了", "9"), Record("b", "完了", "15"), Record("c", "完了", "10")}));
    // Word counts compare as text, so ascending gives "10", "15", "9", and the second click gives
    // the exact reverse.
    table.ColumnClick(kWords);
    EXPECT_EQ(ColumnOf(table, kWords), (std::vector<std::string>{"10", "15", "9"}));
    table.ColumnClick(kWords);
    EXPECT_EQ(ColumnOf(table, kWords), (std::vector<std::string>{"9", "15", "10"}));
}

TEST(HistoryTable, DatesOfOneCenturySortByTime) {
    HistoryTable table;
    table.Load(
        Lines({Record("03/12/14 08:56", "完了", "1"), Record("04/01/02 07:05", "完了", "1"),
               Record("03/12/14 18:01", "完了", "1"), Record("03/02/28 23:59", "完了", "1")}));
    // With two-digit years of one century, the text order of "yy/mm/dd hh:mm" is also the time
    // order, so 03/12/14 18:01 comes after 08:56 of the same day.
    table.ColumnClick(kDate);
    EXPECT_EQ(ColumnOf(table, kDate),
              (std::vector<std::string>{"03/02/28 23:59", "03/12/14 08:56", "03/12/14 18:01",
                                        "04/01/02 07:05"}));
}

TEST(HistoryTable, RowWithoutTheCellComesFirstAscending) {
    HistoryTable table;
    // The middle line has only three fields, so it has no dictionary cell and sorts as the empty
    // text, first when ascending; Row(0) still holds only its three cells.
    table.Load(Lines({Record("a", "完了", "1", "b.csv"), "\"03/12/14 08:56\",x,y",
                      Record("b", "完了", "1", "a.csv")}));
    table.ColumnClick(kDictionary);
    EXPECT_EQ(ColumnOf(table, kDictionary), (std::vector<std::string>{"(none)", "a.csv", "b.csv"}));
    EXPECT_EQ(table.Row(0).size(), 3u);
}

TEST(HistoryTable, EqualKeysKeepTheirOrder) {
    HistoryTable table;
    // Rows with the same status keep their load order in both directions: 1 before 3 and 2 before
    // 4. Which status comes first depends on how the locale orders 中止 and 完了, so stopFirst asks
    // the comparison itself.
    table.Load(Lines({Record("1", "中止", "1"), Record("2", "完了", "1"), Record("3", "中止", "1"),
                      Record("4", "完了", "1")}));
    const bool stopFirst = CompareLocaleIgnoreCase(Sjis("中止"), Sjis("完了")) < 0;
    const std::vector<std::string> stops{"1", "3"};
    const std::vector<std::string> ends{"2", "4"};
    auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    table.ColumnClick(kStatus);
    EXPECT_EQ(ColumnOf(table, kDate), stopFirst ? then(stops, ends) : then(ends, stops));
    table.ColumnClick(kStatus);
    EXPECT_EQ(ColumnOf(table, kDate), stopFirst ? then(ends, stops) : then(stops, ends));
}

TEST(HistoryTable, AddedRecordGoesToTheTopWhateverTheSort) {
    HistoryTable table;
    table.Load(
        Lines({Record("03/12/14 08:56", "完了", "9"), Record("03/12/13 08:56", "完了", "10")}));
    // The ascending word sort gives "10", "9"; AddAtTop then puts the new record first whatever
    // the sort, and the older rows keep their places.
    table.ColumnClick(kWords);
    ASSERT_EQ(ColumnOf(table, kWords), (std::vector<std::string>{"10", "9"}));
    const HistoryRecord added{"03/12/15 09:00", Sjis("中止"), Sjis("単語の入力"), "99", "0",
                              Sjis("全"),       "Sample.csv"};
    table.AddAtTop(added);
    EXPECT_EQ(ColumnOf(table, kWords), (std::vector<std::string>{"99", "10", "9"}));
    // The added record fills every column, so its row has HistoryColumnCount cells, unlike a short
    // line read from the file.
    EXPECT_EQ(table.Row(0).size(), HistoryColumnCount);
    // The direction stays: the next click on the column sorts descending.
    table.ColumnClick(kWords);
    EXPECT_EQ(ColumnOf(table, kWords), (std::vector<std::string>{"99", "9", "10"}));
}

// Sorting works on keys made once a text; they must order exactly as the
// comparison does, Japanese, full-width and letter case included.
TEST(HistoryTable, SortKeysOrderAsTheComparison) {
    // The texts mix the empty text, a blank, letter case, digits, full-width and half-width forms,
    // kanji and punctuation; each ordered pair, a text with itself included, must get the same
    // sign from a byte compare of the keys as from the comparison.
    const std::vector<std::string> texts{"",
                                         "a",
                                         "A",
                                         "b",
                                         "10",
                                         "9",
                                         "Sample.csv",
                                         "sample.CSV",
                                         Sjis("完了"),
                                         Sjis("中止"),
                                         Sjis("エラー"),
                                         Sjis("ａ"),
                                         Sjis("Ａ"),
                                         Sjis("全"),
                                         Sjis("単語の入力"),
                                         Sjis("意味の入力"),
                                         "03/12/14 08:56",
                                         "03/12/14 18:01",
                                         Sjis("ｴﾗｰ"),
                                         "Z",
                                         "_x",
                                         " "};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int byKeys = Sign(LocaleSortKeyIgnoreCase(a).compare(LocaleSortKeyIgnoreCase(b)));
            EXPECT_EQ(byKeys, Sign(CompareLocaleIgnoreCase(a, b)))
                << vokabo::Cp932ToUtf8(a) << " / " << vokabo::Cp932ToUtf8(b);
        }
    }
}
