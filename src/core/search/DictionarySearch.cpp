#include "search/DictionarySearch.h"

#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <algorithm>
#include <string.h>

namespace vokabo {
namespace {

// The first eight bytes of a key as a big-endian number, short keys padded
// with zeros: numbers in the order of the bytes.
std::uint64_t KeyHead(std::string_view key) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}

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
    rows_.clear();
    keyColumn_ = -1;
    keys_ = std::string();
    items_ = std::vector<SortItem>();

    const LineList& lines = dictionary_.Lines();
    text_ = lines.Buffer();
    const bool words = fields != SearchFields::Meaning;
    const bool meanings = fields != SearchFields::Word;
    const bool all = text.empty();
    if (all)
        rows_.reserve(lines.size());

    // Most lines hold the text nowhere, so the text is first looked for in
    // the whole buffer at once (as fast as memory can be read), and only the
    // lines that hold its bytes are cut into fields. An unquoted field is a
    // piece of its line and a quoted one is made of pieces between quotes,
    // so a text without a quote that lies in a field also lies in its line.
    // A quote in the field stands doubled in the line: such a text is looked
    // for in the fields of every line.
    const bool prefilter = !all && text.find('"') == std::string_view::npos;
    // The finder looks a window ahead at a time, so that the lines it has
    // read are still in the cache when they are checked one by one.
    constexpr std::size_t Window = 64 * 1024;
    const char* const base = text_->data();
    const std::size_t size = text_->size();
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    // hit: the first occurrence that starts in [hitFrom, limit), or None.
    bool searched = false;
    std::size_t hitFrom = 0;
    std::size_t limit = 0;
    std::size_t hit = None;

    // However many lines lack a meaning, the search shows one box for them.
    HeldFormatErrors held(dictionary_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineList::Span& span = lines.SpanOf(i);
        const std::string_view line = lines[i];
        if (prefilter && line.size() >= text.size()) {
            const std::size_t first = span.first;
            const std::size_t lastStart = first + line.size() - text.size();
            if (!searched || first < hitFrom || (hit == None && lastStart >= limit) ||
                (hit != None && hit < first)) {
                hitFrom = first;
                limit = std::min(size, std::max(first + Window, lastStart + 1));
                const std::size_t end = std::min(size, limit + text.size() - 1);
                const void* at = ::memmem(base + first, end - first, text.data(), text.size());
                hit = at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) : None;
                searched = true;
            }
        }
        if (!HasTwoFields(line)) {
            // Notes this line for error 4.
            dictionary_.SplitDictionaryLine(static_cast<int>(i));
            continue;
        }
        if (!all) {
            if (prefilter) {
                if (line.size() < text.size() || hit == None ||
                    hit > span.first + line.size() - text.size())
                    continue;
            }
            SplitCommaText(line, fields_);
            const bool match = (words && ContainsOnBoundary(fields_[0], text)) ||
                               (meanings && ContainsOnBoundary(fields_[1], text));
            if (!match)
                continue;
        }
        rows_.push_back(span);
    }
    held.Show();
    return rows_.size();
}

std::string_view DictionarySearch::Line(std::size_t row) const {
    const LineList::Span& span = rows_[row];
    return std::string_view(text_->data() + span.first, span.second);
}

SearchCells DictionarySearch::Cells(std::size_t row) const {
    const std::vector<std::string> fields = SplitCommaText(Line(row));
    return {fields[0], fields[1], CellOf(fields, 2)};
}

std::string DictionarySearch::Cell(std::size_t row, int column) const {
    return CellOf(SplitCommaText(Line(row)), column);
}

void DictionarySearch::MakeSortKeys(int column) {
    keys_.clear();
    items_.resize(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        SplitCommaText(Line(r), fields_);
        const std::size_t offset = keys_.size();
        AppendLocaleSortKey(CellText(fields_, column), keys_);
        const std::string_view key(keys_.data() + offset, keys_.size() - offset);
        items_[r] = {KeyHead(key), offset, static_cast<std::uint32_t>(key.size()),
                     static_cast<std::uint32_t>(r)};
    }
    keyColumn_ = column;
}

bool DictionarySearch::KeyLess(const SortItem& a, const SortItem& b) const {
    if (a.head != b.head)
        return a.head < b.head;
    return std::string_view(keys_.data() + a.offset, a.length) <
           std::string_view(keys_.data() + b.offset, b.length);
}

void DictionarySearch::ListView_SearchColumnClick(int column, std::size_t* follow) {
    if (column < 0 || column >= SearchColumnCount)
        return;
    std::int32_t& order = SearchSortOrder[static_cast<std::size_t>(column)];
    order = order == 1 ? -1 : 1;
    if (keyColumn_ != column)
        MakeSortKeys(column);
    if (order == 1)
        std::sort(items_.begin(), items_.end(),
                  [this](const SortItem& a, const SortItem& b) { return KeyLess(a, b); });
    else
        std::sort(items_.begin(), items_.end(),
                  [this](const SortItem& a, const SortItem& b) { return KeyLess(b, a); });
    // The rows take the keys' order; the keys then name their new places.
    std::vector<LineList::Span> sorted(rows_.size());
    bool followed = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (follow && !followed && items_[i].row == *follow) {
            *follow = i;
            followed = true;
        }
        sorted[i] = rows_[items_[i].row];
        items_[i].row = static_cast<std::uint32_t>(i);
    }
    rows_.swap(sorted);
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
