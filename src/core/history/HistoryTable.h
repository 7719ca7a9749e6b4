// The rows of the history viewer and their order: one row per record of the
// history file, newest first as the file holds them, sorted by any column on
// request. A row is the span of its line in the text the lines were cut from,
// which the table shares rather than copies; its cells are cut when asked for.
// Sorting reorders the rows only, never the file or the store's lines.
#pragma once

#include "history/StudyHistory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

class LineList;

// "日時", "状態", "学習方法", "単語数", "不正解数", "ブロック", "辞書ファイル名".
inline constexpr std::size_t HistoryColumnCount = 7;

// The cells of one row: the first fields of a record, at most one a column.
// A record with fewer fields has fewer cells; the later cells are absent.
using HistoryRow = std::vector<std::string>;

// One direction a column position: 0 never sorted, 1 ascending, -1
// descending. Ten positions, of which the seven columns use the first.
using HistorySortOrders = std::array<std::int32_t, 10>;

// The row of a history line, or nothing for a line that yields no field (an
// empty line, blanks only). Surplus fields are left out.
std::optional<HistoryRow> MakeHistoryRow(std::string_view line);
// The same, cutting the line in scratch, whose strings the row takes: one
// scratch list for many lines saves an allocation a field.
std::optional<HistoryRow> MakeHistoryRow(std::string_view line, std::vector<std::string>& scratch);
// The row of a record just stored.
HistoryRow MakeHistoryRow(const HistoryRecord& record);

// The key a row sorts by in column c: its cell c, or the empty text when the
// row has no such cell.
std::string_view HistorySortKey(const HistoryRow& row, std::size_t column);

// ListView_StudyHistoryCompare: the keys of column c compared in the
// locale's order without regard to case, times the column's direction.
// Negative puts a first. Every column compares as text, numbers too.
int CompareHistoryRows(const HistoryRow& a, const HistoryRow& b, std::size_t column,
                       std::int32_t order);

class HistoryTable {
public:
    // LoadStudyHistory's rows: one per line that yields a field, in order.
    // The rows keep the lines' buffer, not a copy of it.
    void Load(const LineList& lines);

    // ListView_StudyHistoryColumnClick: the column's direction turns (1 the
    // first time, then -1, 1, ...) and the rows are sorted by it. Rows with
    // equal keys keep their order. A column past the last does nothing.
    void ColumnClick(std::size_t column);

    // A stored record goes in at the top, whatever the current sort.
    void AddAtTop(const HistoryRecord& record);

    std::size_t RowCount() const { return rows_.size(); }
    // The cells of row i, cut into cells (its strings are reused): at most
    // one a column, fewer for a record with fewer fields.
    void CellsOf(std::size_t i, HistoryRow& cells) const;
    HistoryRow Row(std::size_t i) const;

    const HistorySortOrders& SortOrder() const { return HistorySortOrder; }

private:
    // A row: (offset, length) of its line in text_, or, for a record added
    // at the top, (index in added_, Added).
    struct RowSpan {
        std::uint64_t at;
        std::uint64_t size;
    };
    static constexpr std::uint64_t Added = ~std::uint64_t{0};

    // The key row r sorts by in column c; scratch holds it when the cell
    // had quotes to undo.
    std::string_view SortKeyOf(const RowSpan& r, std::size_t column, std::string& scratch) const;
    void Sort(std::size_t column, std::int32_t order);

    std::shared_ptr<const std::string> text_;
    std::vector<HistoryRow> added_;
    std::vector<RowSpan> rows_;
    HistorySortOrders HistorySortOrder{};
};

} // namespace vokabo
