// The dictionary search of the search mode: the result rows of
// ListView_Search, how they are found, and their sort by any column.
//
// A row is the number of its dictionary line; the search holds on to the
// dictionary's text and line table, so the rows stay as they were when
// another dictionary is loaded. Its three cells are cut from the line when
// they are shown. So a row costs 4 bytes, and a search that lists every line
// of the dictionary costs none: its rows are the lines.
#pragma once

#include "dictionary/LineList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

class Dictionary;
class TIniFileUnit;

// What a search looks at: RadioButton_SearchAll, RadioButton_SearchWord,
// RadioButton_SearchMean.
enum class SearchFields { WordAndMeaning, Word, Meaning };

// The columns of ListView_Search: "単語", "意味", "音声ファイル名".
inline constexpr int SearchColumnCount = 3;

// The three cells of a row, CP932.
struct SearchCells {
    std::string word;
    std::string meaning;
    // Field 2 of the line, or a single blank when the line has none.
    std::string waveName;
};

class DictionarySearch {
public:
    explicit DictionarySearch(Dictionary& dictionary) : dictionary_(dictionary) {}

    // Lists the entries of the whole dictionary whose word and/or meaning
    // holds text (bytes as typed, on a character boundary, letter case
    // counting), in dictionary order; an empty text lists every entry. A line
    // with fewer than two fields is left out; those lines are named in one
    // error-4 box at the end of the search. Resets
    // every column's direction. Returns the number of rows.
    std::size_t SearchDictionary(std::string_view text, SearchFields fields);

    std::size_t RowCount() const { return rowCount_; }
    // The cells of row (in the order shown), or one cell: 0 the word,
    // 1 the meaning, 2 the wave-file name.
    SearchCells Cells(std::size_t row) const;
    std::string Cell(std::size_t row, int column) const;
    // Field 2 of row's line as it stands; nothing when the line has none
    // (where the cell shows a blank).
    std::optional<std::string> WaveName(std::size_t row) const;

    // A click on a column's header: its direction turns (ascending at first,
    // then each click the other way; each column keeps its own) and the rows
    // are sorted by that column, letter case ignored, in the locale's order.
    // A column outside the three does nothing. When follow names a row, it
    // is set to where that row's entry stands after the sort.
    void ListView_SearchColumnClick(int column, std::size_t* follow = nullptr);
    // The order of that sort: <0 puts row1 first.
    int ListView_SearchCompare(std::size_t row1, std::size_t row2, int column) const;

    // ListView_SearchChange: whether the pronunciation button is enabled
    // while row is the row selected last (its wave cell is not empty).
    bool PronunciationEnabled(std::size_t row) const;
    // What the pronunciation button plays for row: waveDir, "/", the wave
    // cell.
    std::string PronunciationPath(std::size_t row, const TIniFileUnit& settings) const;

    // The direction of each column position: 0 never sorted, 1 ascending,
    // -1 descending. Only the first three are used.
    std::array<std::int32_t, 10> SearchSortOrder{};

private:
    // The number of a dictionary line: a list of more lines than this is
    // searched up to this many.
    using LineNumber = std::uint32_t;

    LineNumber LineOf(std::size_t row) const {
        return allLines_ ? static_cast<LineNumber>(row) : rows_[row];
    }
    std::string_view Line(std::size_t row) const;
    // Writes out the rows of a search that listed every line.
    void ListRows();
    // A search that lists every line meets line, which is no row: the rows
    // before it are written out, and the search writes each row after it.
    void LeaveOut(std::size_t line, std::size_t count);
    // Whether the searched fields of a line with two fields hold text.
    bool FieldsHold(std::string_view line, std::string_view text, SearchFields fields);
    void SortRows(int column, std::size_t* follow);

    Dictionary& dictionary_;
    // The dictionary text the rows were found in, and its line table.
    std::shared_ptr<const std::string> text_;
    std::shared_ptr<const std::vector<LineList::Span>> lines_;
    // The line of each row; empty while allLines_, when row r is line r.
    std::vector<LineNumber> rows_;
    bool allLines_ = false;
    std::size_t rowCount_ = 0;
    // The column the rows stand sorted by since the last search, or -1, and
    // which way (1 ascending, -1 descending).
    int sortedColumn_ = -1;
    std::int32_t sortedOrder_ = 0;
    // Scratch for a field with a doubled quote, one for each field searched.
    std::string wordScratch_;
    std::string meaningScratch_;
};

} // namespace vokabo
