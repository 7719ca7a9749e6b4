#include "history/HistoryTable.h"

#include "dictionary/CommaText.h"
#include "dictionary/LineList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace vokabo {

std::optional<HistoryRow> MakeHistoryRow(std::string_view line, std::vector<std::string>& scratch) {
    SplitCommaText(line, scratch);
    if (scratch.empty())
        return std::nullopt;
    const std::size_t cells = std::min(scratch.size(), HistoryColumnCount);
    return HistoryRow(std::make_move_iterator(scratch.begin()),
                      std::make_move_iterator(scratch.begin() + static_cast<long>(cells)));
}

std::optional<HistoryRow> MakeHistoryRow(std::string_view line) {
    std::vector<std::string> scratch;
    return MakeHistoryRow(line, scratch);
}

HistoryRow MakeHistoryRow(const HistoryRecord& record) {
    return HistoryRow(record.begin(), record.end());
}

std::string_view HistorySortKey(const HistoryRow& row, std::size_t column) {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

int CompareHistoryRows(const HistoryRow& a, const HistoryRow& b, std::size_t column,
                       std::int32_t order) {
    return CompareLocaleIgnoreCase(HistorySortKey(a, column), HistorySortKey(b, column)) * order;
}

void HistoryTable::Load(const LineList& lines) {
    rows_.clear();
    rows_.reserve(lines.size());
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // One scratch list for every line: a history of years is a hundred
        // thousand lines, read at every start.
        if (std::optional<HistoryRow> row = MakeHistoryRow(lines[i], fields))
            rows_.push_back(std::move(*row));
    }
}

void HistoryTable::ColumnClick(std::size_t column) {
    if (column >= HistoryColumnCount)
        return;
    std::int32_t& order = HistorySortOrder[column];
    order = order == 1 ? -1 : 1;
    Sort(column, order);
}

void HistoryTable::AddAtTop(const HistoryRecord& record) {
    rows_.insert(rows_.begin(), MakeHistoryRow(record));
}

void HistoryTable::Sort(std::size_t column, std::int32_t order) {
    // Comparing through the collator converts both texts at every step; a
    // key a row, made once, sorts a hundred thousand rows by plain byte
    // comparison. Most columns hold a handful of distinct texts (the
    // statuses, the modes), so each text's key is made once.
    std::unordered_map<std::string_view, std::size_t> keyOfText;
    std::vector<std::string> keys;
    std::vector<std::size_t> keyOfRow(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::string_view text = HistorySortKey(rows_[i], column);
        auto [it, added] = keyOfText.try_emplace(text, keys.size());
        if (added)
            keys.push_back(LocaleSortKeyIgnoreCase(text));
        keyOfRow[i] = it->second;
    }
    std::vector<std::size_t> place(rows_.size());
    std::iota(place.begin(), place.end(), std::size_t{0});
    std::stable_sort(place.begin(), place.end(), [&](std::size_t a, std::size_t b) {
        const int c = keys[keyOfRow[a]].compare(keys[keyOfRow[b]]);
        return order < 0 ? c > 0 : c < 0;
    });
    std::vector<HistoryRow> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : place)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
}

} // namespace vokabo
