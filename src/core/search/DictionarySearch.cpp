#include "search/DictionarySearch.h"

#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "settings/IniFileUnit.h"
#include "text/ByteFinder.h"
#include "text/Cp932.h"
#include "text/LocaleSort.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace vokabo {
namespace {

// The text of a column: a line without a wave cell shows a blank there.
std::string_view CellText(const std::vector<std::string>& fields, int column) {
    if (column == 2 && fields.size() <= 2)
        return " ";
    return fields[static_cast<std::size_t>(column)];
}

std::string CellOf(const std::vector<std::string>& fields, int column) {
    return std::string(CellText(fields, column));
}

} // namespace

std::size_t DictionarySearch::SearchDictionary(std::string_view text, SearchFields fields) {
    SearchSortOrder.fill(0);
    // The memory of the last search's rows goes back before this one's are
    // taken.
    std::vector<LineNumber>().swap(rows_);
    allLines_ = false;
    rowCount_ = 0;
    sortedColumn_ = -1;

    const LineList& lines = dictionary_.Lines();
    text_ = lines.Buffer();
    lines_ = lines.Spans();
    const std::size_t count =
        std::min<std::size_t>(lines.size(), std::numeric_limits<LineNumber>::max());
    const bool all = text.empty();
    // Every line is a row until one is left out. Otherwise room is taken
    // for every line at once: only the pages the rows fill are touched, and
    // the rows are never moved as they grow.
    allLines_ = all;
    if (!all)
        rows_.reserve(count);

    // Most lines hold the text nowhere, so only the lines that hold its bytes
    // are cut into fields. A field is its line's piece, or pieces between
    // quotes, so a text without a quote that lies in a field lies in its
    // line. A quote stands doubled in the line: such a text is looked for in
    // the fields of every line.
    const bool prefilter = !all && text.find('"') == std::string_view::npos;
    WindowedByteFinder finder(*text_, text);

    // However many lines lack a meaning, the search shows one box for them.
    HeldFormatErrors held(dictionary_);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = lines[i];
        if (!HasTwoFields(line)) {
            LeaveOut(i, count);
            // Notes this line for error 4.
            dictionary_.SplitDictionaryLine(static_cast<int>(i));
            continue;
        }
        if (!all && ((prefilter && !finder.Holds(lines.SpanOf(i).first, line.size())) ||
                     !FieldsHold(line, text, fields)))
            continue;
        if (!allLines_)
            rows_.push_back(static_cast<LineNumber>(i));
    }
    rowCount_ = allLines_ ? count : rows_.size();
    held.Show();
    return rowCount_;
}

bool DictionarySearch::FieldsHold(std::string_view line, std::string_view text,
                                  SearchFields fields) {
    // A line with two fields has both: they are stepped to, not cut out.
    return (fields != SearchFields::Meaning &&
            ContainsOnBoundary(*CommaTextField(line, 0, wordScratch_), text)) ||
           (fields != SearchFields::Word &&
            ContainsOnBoundary(*CommaTextField(line, 1, meaningScratch_), text));
}

void DictionarySearch::LeaveOut(std::size_t line, std::size_t count) {
    if (!allLines_)
        return;
    // The lines before this one are rows; from here on the rows are written
    // out.
    allLines_ = false;
    rows_.reserve(count - 1);
    for (std::size_t r = 0; r < line; ++r)
        rows_.push_back(static_cast<LineNumber>(r));
}

std::string_view DictionarySearch::Line(std::size_t row) const {
    const LineList::Span& span = (*lines_)[LineOf(row)];
    return std::string_view(text_->data() + span.first, span.second);
}

void DictionarySearch::ListRows() {
    if (!allLines_)
        return;
    rows_.resize(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r)
        rows_[r] = static_cast<LineNumber>(r);
    allLines_ = false;
}

SearchCells DictionarySearch::Cells(std::size_t row) const {
    const std::vector<std::string> fields = SplitCommaText(Line(row));
    return {fields[0], fields[1], CellOf(fields, 2)};
}

std::string DictionarySearch::Cell(std::size_t row, int column) const {
    return CellOf(SplitCommaText(Line(row)), column);
}

std::optional<std::string> DictionarySearch::WaveName(std::size_t row) const {
    std::vector<std::string> fields = SplitCommaText(Line(row));
    if (fields.size() <= 2)
        return std::nullopt;
    return std::move(fields[2]);
}

void DictionarySearch::SortRows(int column, std::size_t* follow) {
    const auto cellText = [this, column](std::size_t row, std::string& scratch) {
        const std::optional<std::string_view> cell =
            CommaTextField(Line(row), static_cast<std::size_t>(column), scratch);
        // A line without a wave cell shows a blank there.
        return cell ? *cell : std::string_view(" ");
    };
    const std::int32_t direction = SearchSortOrder[static_cast<std::size_t>(column)];
    std::vector<LineNumber> sorted;
    {
        LocaleOrder order = SortInLocaleOrder(rowCount_, SortTexts(cellText));
        if (direction < 0)
            order.Reverse();
        if (follow) {
            if (const std::size_t place = order.PlaceOf(*follow); place < order.size())
                *follow = place;
        }
        // The rows take the order's: read where they were, written in order.
        // (Following the permutation's cycles in place would save the new
        // table but jumps about both tables, a cache miss a step.)
        sorted.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted.push_back(LineOf(order[i]));
    }
    rows_.swap(sorted);
    allLines_ = false;
    sortedColumn_ = column;
    sortedOrder_ = direction < 0 ? -1 : 1;
}

void DictionarySearch::ListView_SearchColumnClick(int column, std::size_t* follow) {
    if (column < 0 || column >= SearchColumnCount)
        return;
    std::int32_t& order = SearchSortOrder[static_cast<std::size_t>(column)];
    order = order == 1 ? -1 : 1;
    if (sortedColumn_ == column) {
        // Already in this column's order: the other way is the same rows
        // read backwards.
        if (sortedOrder_ != order) {
            ListRows();
            std::reverse(rows_.begin(), rows_.end());
            if (follow && *follow < rowCount_)
                *follow = rowCount_ - 1 - *follow;
            sortedOrder_ = order;
        }
        return;
    }
    SortRows(column, follow);
}

int DictionarySearch::ListView_SearchCompare(std::size_t row1, std::size_t row2, int column) const {
    return CompareLocaleIgnoreCase(Cell(row1, column), Cell(row2, column)) *
           SearchSortOrder[static_cast<std::size_t>(column)];
}

bool DictionarySearch::PronunciationEnabled(std::size_t row) const {
    return !Cell(row, 2).empty();
}

std::string DictionarySearch::PronunciationPath(std::size_t row,
                                                const TIniFileUnit& settings) const {
    return settings.WaveFilePath(Cell(row, 2));
}

} // namespace vokabo
