// What a word list to bring in gives, whatever its format: rows of fields in
// UTF-8, the names offered for its columns, and what the summary says of it.
// The fields of every row live in one buffer: a million-line list costs its
// text and two numbers a field, not a string object each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo::import {

class SourceTable {
public:
    // Appends a field to the row being built.
    void AddField(std::string_view utf8);
    // Room for rows, fields and text bytes, when a reader can tell them.
    void Reserve(std::size_t rows, std::size_t fields, std::size_t bytes);
    // Ends the row being built; line is where it stands in the source (1 for
    // the first line), for the summary's list of replacements.
    void EndRow(std::size_t line);

    std::size_t RowCount() const { return rowFirst_.size() - 1; }
    std::size_t FieldCount(std::size_t row) const { return rowFirst_[row + 1] - rowFirst_[row]; }
    // Empty when the row has no such field.
    std::string_view Field(std::size_t row, std::size_t column) const;
    std::size_t Line(std::size_t row) const { return lines_[row]; }
    // The most fields any row has.
    std::size_t ColumnCount() const { return columns_; }
    std::size_t TextBytes() const { return text_.size(); }

    // Names offered for the columns: a header row, the languages of a
    // vocabulary file, the fields of a note type. May be fewer than the
    // columns, or none.
    std::vector<std::string> columnNames;
    // Whether the first row may be a header (its fields all filled and all
    // different), for the choice offered to the learner.
    bool firstRowMayBeHeader = false;
    // The fields hold HTML (note fields of a flashcard deck, a plain-text
    // export marked so): turned into plain text as they are mapped.
    bool html = false;
    // Lessons of a vocabulary file, told in the summary.
    std::size_t lessons = 0;
    // A flashcard deck's media: the name a note's [sound:...] gives, to the
    // name of the file in the package that holds it.
    std::map<std::string, std::string> media;

    // A flashcard package's notes come in note types, each with fields of
    // its own, and sit in decks. Both lists are empty for other sources; for
    // a package every row has its note type and its deck (indexes into
    // them, in noteTypeOf and deckOf). The note types come most used first.
    struct Group {
        std::string name;
        std::vector<std::string> fields; // a note type's fields; none for a deck
        std::size_t rows = 0;
    };
    std::vector<Group> noteTypes;
    std::vector<Group> decks;
    std::vector<std::uint32_t> noteTypeOf;
    std::vector<std::uint32_t> deckOf;

private:
    std::string text_;
    std::vector<std::uint32_t> fieldStart_{0}; // one more than the fields
    std::vector<std::uint32_t> rowFirst_{0};   // one more than the rows
    std::vector<std::uint32_t> lines_;
    std::size_t columns_ = 0;
};

} // namespace vokabo::import
