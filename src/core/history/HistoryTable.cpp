#include "history/HistoryTable.h"

#include "dictionary/CommaText.h"
#include "dictionary/LineList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <deque>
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

namespace {

// Whether SplitCommaText gives the line a field: some byte is not a blank.
bool HasField(std::string_view line) {
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0 || u > 32)
            return true;
    }
    return false;
}

} // namespace

void HistoryTable::Load(const LineList& lines) {
    // A history of years is a hundred thousand lines, read at every start:
    // a row is 16 bytes and the text is the lines' own.
    text_ = lines.Buffer();
    added_.clear();
    rows_.clear();
    rows_.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (HasField(lines[i])) {
            const LineList::Span& span = lines.SpanOf(i);
            rows_.push_back({span.first, span.second});
        }
    }
}

void HistoryTable::CellsOf(std::size_t i, HistoryRow& cells) const {
    const RowSpan& r = rows_[i];
    if (r.size == Added) {
        cells = added_[r.at];
        return;
    }
    SplitCommaText(std::string_view(text_->data() + r.at, r.size), cells);
    if (cells.size() > HistoryColumnCount)
        cells.resize(HistoryColumnCount);
}

HistoryRow HistoryTable::Row(std::size_t i) const {
    HistoryRow cells;
    CellsOf(i, cells);
    return cells;
}

void HistoryTable::ColumnClick(std::size_t column) {
    if (column >= HistoryColumnCount)
        return;
    std::int32_t& order = HistorySortOrder[column];
    order = order == 1 ? -1 : 1;
    Sort(column, order);
}

void HistoryTable::AddAtTop(const HistoryRecord& record) {
    // Kept as its fields: a record need not read back the same once joined
    // into a line (an empty last field is no field).
    rows_.insert(rows_.begin(), RowSpan{added_.size(), Added});
    added_.push_back(MakeHistoryRow(record));
}

std::string_view HistoryTable::SortKeyOf(const RowSpan& r, std::size_t column,
                                         std::string& scratch) const {
    if (r.size == Added)
        return HistorySortKey(added_[r.at], column);
    return CommaTextField(std::string_view(text_->data() + r.at, r.size), column, scratch)
        .value_or(std::string_view());
}

void HistoryTable::Sort(std::size_t column, std::int32_t order) {
    // Comparing through the collator converts both texts at every step; a
    // key a row, made once, sorts a hundred thousand rows by plain byte
    // comparison. Most columns hold a handful of distinct texts (the
    // statuses, the modes), so each text's key is made once. A cell is found
    // in its line without cutting the line; one whose quotes had to be
    // undone is kept as a copy while the sort needs it.
    std::unordered_map<std::string_view, std::size_t> keyOfText;
    std::deque<std::string> unquoted;
    std::vector<std::string> keys;
    std::vector<std::size_t> keyOfRow(rows_.size());
    std::string scratch;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::string_view text = SortKeyOf(rows_[i], column, scratch);
        auto it = keyOfText.find(text);
        if (it == keyOfText.end()) {
            if (text.data() == scratch.data())
                text = unquoted.emplace_back(text);
            it = keyOfText.emplace(text, keys.size()).first;
            keys.push_back(LocaleSortKeyIgnoreCase(text));
        }
        keyOfRow[i] = it->second;
    }
    // Rows are ranked by their key's rank, so that the sort compares
    // integers rather than keys.
    std::vector<std::size_t> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    std::sort(byKey.begin(), byKey.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> rank(keys.size());
    for (std::size_t k = 0; k < byKey.size(); ++k) {
        // Equal keys (texts that differ only in what the collation ignores)
        // share a rank.
        rank[byKey[k]] = k > 0 && keys[byKey[k]] == keys[byKey[k - 1]] ? rank[byKey[k - 1]] : k;
    }
    std::vector<std::size_t> place(rows_.size());
    std::iota(place.begin(), place.end(), std::size_t{0});
    std::stable_sort(place.begin(), place.end(), [&](std::size_t a, std::size_t b) {
        const std::size_t ra = rank[keyOfRow[a]];
        const std::size_t rb = rank[keyOfRow[b]];
        return order < 0 ? ra > rb : ra < rb;
    });
    std::vector<RowSpan> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : place)
        sorted.push_back(rows_[i]);
    rows_ = std::move(sorted);
}

} // namespace vokabo
