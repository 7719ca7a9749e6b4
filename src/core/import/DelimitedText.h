// Word lists kept as separated text: a spreadsheet's comma- or tab-separated
// export, and a flashcard program's "notes in plain text" export with its
// "#key:value" header lines.
#pragma once

#include "import/SourceTable.h"

#include <string>
#include <string_view>

namespace vokabo::import {

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Cp932 };

// The text of a file as UTF-8: a UTF-8 or UTF-16 byte-order mark says what
// it is; without one, text that is not UTF-8 but is CP932 is CP932, and
// everything else is taken as UTF-8 (its broken bytes become "?" when
// written, and are counted then).
std::string DecodeSourceText(std::string_view bytes, TextEncoding* found = nullptr);

struct DelimitedLayout {
    char separator = ',';
    bool html = false;
    // Header lines that were read (and are no rows).
    std::size_t headerLines = 0;
};

// Reads the rows. The separator is the one a "#separator:" line names, else
// the one of tab, comma, semicolon and bar that splits the first lines most
// evenly. A field that begins with a double quote is quoted (a doubled quote
// inside is one; it may span lines). layout, when given, says what was found.
SourceTable ReadDelimitedText(std::string_view bytes, DelimitedLayout* layout = nullptr);

} // namespace vokabo::import
