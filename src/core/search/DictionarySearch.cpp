#include "search/DictionarySearch.h"

#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "text/SortKeyMaker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string.h>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabo {
namespace {

// count bytes of a key's head from from on as a big-endian number: numbers
// in the order of the bytes.
std::uint64_t KeyBytes(const unsigned char* head, std::size_t from, std::size_t count) {
    std::uint64_t bytes = 0;
    for (std::size_t i = from; i < from + count; ++i)
        bytes = (bytes << 8) | head[i];
    return bytes;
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

// The first place of needle in [data, data + size), or null. Sixteen places
// are tried at once by their first and last bytes, and only those where both
// match are compared whole: a short needle is found in a fraction of the
// instructions memmem takes.
const char* FindBytes(const char* data, std::size_t size, std::string_view needle) {
    const std::size_t m = needle.size();
    if (size < m)
        return nullptr;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (m >= 2) {
        const std::size_t starts = size - m + 1;
        const __m128i first = _mm_set1_epi8(needle.front());
        const __m128i last = _mm_set1_epi8(needle.back());
        for (; i + 16 <= starts; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + m - 1));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const char* at = data + i + static_cast<std::size_t>(std::countr_zero(mask));
                std::size_t k = 1;
                while (k + 1 < m && at[k] == needle[k])
                    ++k;
                if (k + 1 >= m)
                    return at;
                mask &= mask - 1;
            }
        }
    }
#endif
    return static_cast<const char*>(::memmem(data + i, size - i, needle.data(), m));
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
    const bool words = fields != SearchFields::Meaning;
    const bool meanings = fields != SearchFields::Word;
    const bool all = text.empty();
    // Every line is a row until one is left out. Otherwise room is taken
    // for every line at once: only the pages the rows fill are touched, and
    // the rows are never moved as they grow.
    allLines_ = all;
    if (!all)
        rows_.reserve(count);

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
    for (std::size_t i = 0; i < count; ++i) {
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
                const char* at = FindBytes(base + first, end - first, text);
                hit = at ? static_cast<std::size_t>(at - base) : None;
                searched = true;
            }
        }
        if (!HasTwoFields(line)) {
            if (allLines_) {
                // The lines before this one are rows; from here on the rows
                // are written out.
                allLines_ = false;
                rows_.reserve(count - 1);
                for (std::size_t r = 0; r < i; ++r)
                    rows_.push_back(static_cast<LineNumber>(r));
            }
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
            // A line with two fields has both: they are stepped to, not cut
            // out.
            const bool match =
                (words && ContainsOnBoundary(*CommaTextField(line, 0, wordScratch_), text)) ||
                (meanings && ContainsOnBoundary(*CommaTextField(line, 1, meaningScratch_), text));
            if (!match)
                continue;
        }
        if (!allLines_)
            rows_.push_back(static_cast<LineNumber>(i));
    }
    rowCount_ = allLines_ ? count : rows_.size();
    held.Show();
    return rowCount_;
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
    const std::size_t n = rowCount_;
    // Unset on purpose: every item is written below, and 16 bytes a row of
    // fresh memory are not written twice.
    std::unique_ptr<SortItem[]> items(new SortItem[n]);

    // The first twelve bytes of each row's key, made on both cores: the
    // collation is most of a sort's work.
    // Only the heads are made: the rest of a key would be made for nothing
    // wherever the heads differ.
    auto makeHeads = [&](std::size_t from, std::size_t to) {
        const LocaleSortKeyMaker maker;
        std::string scratch;
        for (std::size_t r = from; r < to; ++r) {
            const std::optional<std::string_view> cell =
                CommaTextField(Line(r), static_cast<std::size_t>(column), scratch);
            // A line without a wave cell shows a blank there. A short key is
            // padded with zeros.
            unsigned char head[12];
            const std::size_t made =
                maker.Head(cell ? *cell : std::string_view(" "), head, sizeof head);
            std::memset(head + made, 0, sizeof head - made);
            items[r] = {KeyBytes(head, 0, 8), static_cast<std::uint32_t>(KeyBytes(head, 8, 4)),
                        static_cast<std::uint32_t>(r)};
        }
    };
    auto byHead = [](const SortItem& a, const SortItem& b) {
        if (a.head != b.head)
            return a.head < b.head;
        return a.tail != b.tail ? a.tail < b.tail : a.row < b.row;
    };
    const std::size_t half = n / 2;
    if (n >= 65536) {
        std::thread second([&] { makeHeads(half, n); });
        makeHeads(0, half);
        second.join();
        // The items are split at the middle one of a sample, those before it
        // first, and each part is sorted on its own core: no merge after,
        // and so no buffer of half the items beside them.
        std::vector<SortItem> sample;
        constexpr std::size_t Samples = 1023;
        for (std::size_t k = 0; k < Samples; ++k)
            sample.push_back(items[k * (n / Samples)]);
        std::nth_element(sample.begin(), sample.begin() + Samples / 2, sample.end(), byHead);
        const SortItem pivot = sample[Samples / 2];
        SortItem* const middle = std::partition(
            items.get(), items.get() + n, [&](const SortItem& x) { return byHead(x, pivot); });
        std::thread other([&] { std::sort(middle, items.get() + n, byHead); });
        std::sort(items.get(), middle, byHead);
        other.join();
    } else {
        makeHeads(0, n);
        std::sort(items.get(), items.get() + n, byHead);
    }

    // Runs of rows whose twelve bytes tie go in the order of their whole
    // keys; rows with equal keys keep the order they had. In a real
    // dictionary such a run is mostly the same few texts again and again
    // (one meaning for several words): the different texts are put in order
    // by comparing them, which looks only from where two part, and equal
    // texts follow theirs. No whole key is made.
    auto sameHead = [&](std::size_t a, std::size_t b) {
        return items[a].head == items[b].head && items[a].tail == items[b].tail;
    };
    auto orderTies = [&](std::size_t from, std::size_t to) {
        const LocaleSortKeyMaker maker;
        std::string scratch;
        // The run's cell texts, one after another, and each row's span of them.
        std::string texts;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::vector<std::size_t> byText;
        std::vector<std::size_t> distinct;
        std::vector<std::size_t> rank;
        std::vector<std::size_t> place;
        std::vector<SortItem> run;
        for (std::size_t i = from; i < to;) {
            std::size_t end = i + 1;
            while (end < to && sameHead(end, i))
                ++end;
            // A key byte is never zero, so keys whose twelfth byte is zero
            // ended before it: equal twelve bytes are equal keys.
            const bool longer = (items[i].tail & 0xFFu) != 0;
            const std::size_t size = end - i;
            if (size > 1 && longer) {
                texts.clear();
                spans.clear();
                for (std::size_t k = i; k < end; ++k) {
                    const std::optional<std::string_view> cell = CommaTextField(
                        Line(items[k].row), static_cast<std::size_t>(column), scratch);
                    const std::string_view text = cell ? *cell : std::string_view(" ");
                    spans.emplace_back(texts.size(), text.size());
                    texts.append(text);
                }
                auto textOf = [&](std::size_t k) {
                    return std::string_view(texts.data() + spans[k].first, spans[k].second);
                };
                // Equal texts side by side; the first of each stands for it.
                byText.resize(size);
                for (std::size_t k = 0; k < size; ++k)
                    byText[k] = k;
                std::sort(byText.begin(), byText.end(),
                          [&](std::size_t a, std::size_t b) { return textOf(a) < textOf(b); });
                distinct.clear();
                rank.resize(size);
                for (std::size_t k = 0; k < size; ++k) {
                    if (k == 0 || textOf(byText[k]) != textOf(byText[k - 1]))
                        distinct.push_back(byText[k]);
                    rank[byText[k]] = distinct.size() - 1;
                }
                if (distinct.size() > 1) {
                    // The different texts in order; those the collation
                    // holds equal share a rank, so their rows keep their
                    // order among each other.
                    std::vector<std::size_t> order(distinct.size());
                    for (std::size_t d = 0; d < order.size(); ++d)
                        order[d] = d;
                    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                        return maker.Compare(textOf(distinct[a]), textOf(distinct[b])) < 0;
                    });
                    std::vector<std::size_t> rankOf(distinct.size());
                    for (std::size_t d = 0; d < order.size(); ++d)
                        rankOf[order[d]] = d > 0 && maker.Compare(textOf(distinct[order[d - 1]]),
                                                                  textOf(distinct[order[d]])) == 0
                                               ? rankOf[order[d - 1]]
                                               : d;
                    for (std::size_t k = 0; k < size; ++k)
                        rank[k] = rankOf[rank[k]];
                    place.resize(size);
                    for (std::size_t k = 0; k < size; ++k)
                        place[k] = k;
                    std::stable_sort(place.begin(), place.end(), [&](std::size_t a, std::size_t b) {
                        return rank[a] < rank[b];
                    });
                    run.assign(items.get() + i, items.get() + end);
                    for (std::size_t k = 0; k < size; ++k)
                        items[i + k] = run[place[k]];
                }
            }
            i = end;
        }
    };
    if (n >= 65536) {
        // Split where a run ends, each half on its own core.
        std::size_t split = half;
        while (split < n && sameHead(split, split - 1))
            ++split;
        std::thread second([&] { orderTies(split, n); });
        orderTies(0, split);
        second.join();
    } else {
        orderTies(0, n);
    }

    // Descending is ascending read backwards.
    const std::int32_t order = SearchSortOrder[static_cast<std::size_t>(column)];
    if (order < 0)
        std::reverse(items.get(), items.get() + n);
    if (follow) {
        for (std::size_t i = 0; i < n; ++i) {
            if (items[i].row == *follow) {
                *follow = i;
                break;
            }
        }
    }
    // The rows take the items' order: read where they were, written in
    // order. (Following the permutation's cycles in place would save the
    // new table but jumps about both tables, a cache miss a step.)
    std::vector<LineNumber> sorted;
    sorted.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted.push_back(LineOf(items[i].row));
    items.reset();
    rows_.swap(sorted);
    allLines_ = false;
    sortedColumn_ = column;
    sortedOrder_ = order < 0 ? -1 : 1;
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
