/*
 * Builds rows by appending: AddField adds each field's text to one buffer and records the offset
 * where it ends, and EndRow closes the row at the current field count. Both offset lists start at
 * 0, so field f spans fieldStart_[f] to fieldStart_[f+1], and row r holds fields rowFirst_[r] up
 * to rowFirst_[r+1].
 */
#include "import/SourceTable.h"

#include "import/ImportLimits.h"

#include <stdexcept>

namespace vokabo::import {

void SourceTable::AddField(std::string_view utf8) {
    // The limits keep every source far below this; the check keeps the
    // 32-bit offsets honest if they ever change.
    if (text_.size() + utf8.size() > UINT32_MAX || fieldStart_.size() >= UINT32_MAX)
        throw std::length_error("word list too large");
    text_.append(utf8);
    fieldStart_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SourceTable::Reserve(std::size_t rows, std::size_t fields, std::size_t bytes) {
    text_.reserve(bytes);
    fieldStart_.reserve(fields + 1);
    rowFirst_.reserve(rows + 1);
    lines_.reserve(rows);
}

void SourceTable::EndRow(std::size_t line) {
    const auto fields = static_cast<std::uint32_t>(fieldStart_.size() - 1);
    // For example, if the row began at field 3 and five fields are stored, it has 2.
    const std::size_t count = fields - rowFirst_.back();
    if (count > columns_)
        columns_ = count;
    rowFirst_.push_back(fields);
    lines_.push_back(static_cast<std::uint32_t>(line));
}

std::string_view SourceTable::Field(std::size_t row, std::size_t column) const {
    // Without this check, a short row would return a field that belongs to the next row.
    if (column >= FieldCount(row))
        return {};
    const std::size_t f = rowFirst_[row] + column;
    return std::string_view(text_).substr(fieldStart_[f], fieldStart_[f + 1] - fieldStart_[f]);
}

} // namespace vokabo::import
