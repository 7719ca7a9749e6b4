/*
 * Turns the bytes of a separated-text word list into a SourceTable. DecodeSourceText picks the
 * encoding from a byte-order mark, or from whether the bytes are valid UTF-8 or CP932.
 * ReadDelimitedText reads plain UTF-8 where it stands and decodes anything else. It then consumes
 * the leading "#key:value" lines and settles the separator, either the one named there or one
 * guessed by FindSeparator. Finally it splits the rest into rows of fields, keeping each row's
 * starting line number, and judges whether the first row could be a header.
 */
#include "import/DelimitedText.h"

#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "text/Cp932.h"
#include "text/Lines.h"

#include <algorithm>
#include <array>
#include <set>

namespace vokabo::import {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Only ASCII capitals change; bytes of multibyte UTF-8 characters are all 0x80 or above and pass
// through untouched.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A trailing CR is dropped too, so a value cut from a CR LF line does not keep it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Returns 0 for an empty value or an unknown name longer than one character, and the caller then
// guesses. For example, " Tab " trims and lowers to "tab" and gives '\t', while "#" gives '#' as
// it stands.
char SeparatorNamed(std::string_view value) {
    const std::string name = Lower(Trim(value));
    if (name == "tab" || name == "\\t")
        return '\t';
    if (name == "comma")
        return ',';
    if (name == "semicolon")
        return ';';
    if (name == "space")
        return ' ';
    if (name == "pipe")
        return '|';
    if (name == "colon")
        return ':';
    if (name.size() == 1)
        return name[0];
    return 0;
}

// How many times each candidate stands outside quotes in each of the first
// records (a quoted field may span lines); the separator that gives the same
// number, more than none, on most records wins; tab first among equals.
char FindSeparator(std::string_view text) {
    // Candidate order is the tie order, since max_element returns the first of equal scores. For
    // the records "a,b;c" and "d,e", comma counts 1 then 1 and scores 2, semicolon counts 1 then 0
    // and scores 1, and tab scores 0, so comma wins. The first record always scores for any
    // candidate it contains.
    constexpr std::array<char, 4> candidates{'\t', ',', ';', '|'};
    constexpr int kRecords = 20;
    std::array<std::size_t, 4> score{};
    std::array<std::size_t, 4> first{};
    std::array<std::size_t, 4> count{};
    bool quoted = false;
    int record = 0;
    auto endRecord = [&] {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (record == 0)
                first[k] = count[k];
            if (count[k] > 0 && count[k] == first[k])
                ++score[k];
            count[k] = 0;
        }
        ++record;
    };
    for (std::size_t i = 0; i < text.size() && record < kRecords; ++i) {
        const char c = text[i];
        // A doubled quote toggles twice, which leaves the state as it was.
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\n') {
            endRecord();
        } else {
            for (std::size_t k = 0; k < candidates.size(); ++k)
                if (c == candidates[k])
                    ++count[k];
        }
    }
    // A last line with no line end still counts as a record.
    if (record < kRecords && !text.empty() && text.back() != '\n')
        endRecord();
    const auto best = std::max_element(score.begin(), score.end());
    if (*best == 0)
        return '\t'; // one column
    return candidates[static_cast<std::size_t>(best - score.begin())];
}

} // namespace

// A UTF-8 mark is checked before the UTF-16 marks. Text that is valid UTF-8 stays UTF-8 even if it
// is also valid CP932, as plain ASCII is.
std::string DecodeSourceText(std::string_view bytes, TextEncoding* found) {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        text.assign(bytes.substr(3));
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        encoding = TextEncoding::Utf16Le;
        text = Utf16ToUtf8(bytes.substr(2), false);
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        encoding = TextEncoding::Utf16Be;
        text = Utf16ToUtf8(bytes.substr(2), true);
    } else if (!IsValidUtf8(bytes) && IsValidCp932(bytes)) {
        encoding = TextEncoding::Cp932;
        text = Cp932ToUtf8(bytes);
    } else {
        text.assign(bytes);
    }
    if (found != nullptr)
        *found = encoding;
    return text;
}

SourceTable ReadDelimitedText(std::string_view bytes, DelimitedLayout* layout) {
    // UTF-8, the common case, is read where it stands: a copy of a large
    // list would be its size once more at the peak.
    std::string decoded;
    std::string_view text;
    // These tests mirror DecodeSourceText's choice, so only UTF-16 and CP932 input is copied. When
    // it is, text views decoded, which must outlive every use of text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = bytes.substr(3);
    else if (bytes.substr(0, 2) != "\xFF\xFE" && bytes.substr(0, 2) != "\xFE\xFF" &&
             (IsValidUtf8(bytes) || !IsValidCp932(bytes)))
        text = bytes;
    else
        text = decoded = DecodeSourceText(bytes);
    SourceTable table;
    DelimitedLayout found;
    char separator = 0;
    std::string columns;

    // The export's header lines come first, each "#key:value".
    std::size_t pos = 0;
    std::size_t line = 1;
    // Reading stops at the first line that lacks '#', lacks a colon or has an unknown key, and
    // that line is then read as data. Known keys other than separator, html and columns are
    // counted as header lines but their values are unused. line stays 1-based so row numbers match
    // the file.
    while (pos < text.size() && text[pos] == '#') {
        std::size_t next = pos;
        const std::string_view header = NextLine(text, next);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos)
            break;
        // The key runs from after '#' to the colon and is lowered but not trimmed:
        // "#Separator:tab" gives "separator".
        const std::string key = Lower(header.substr(1, colon - 1));
        const std::string_view value = header.substr(colon + 1);
        static const std::set<std::string, std::less<>> known{
            "separator",   "html",        "columns",         "tags column", "deck",      "notetype",
            "guid column", "deck column", "notetype column", "tags",        "if matches"};
        if (known.count(key) == 0)
            break;
        if (key == "separator")
            separator = SeparatorNamed(value);
        else if (key == "html")
            found.html = Lower(Trim(value)) == "true";
        else if (key == "columns")
            columns.assign(value);
        pos = next;
        ++line;
        ++found.headerLines;
    }
    text.remove_prefix(pos);
    // A separator that SeparatorNamed could not name (0) falls back to the guess.
    found.separator = separator != 0 ? separator : FindSeparator(text);
    table.html = found.html;
    // The names are split on the settled separator even when "#columns" came before "#separator".
    // "Front\tBack" with tab gives {"Front", "Back"}.
    if (!columns.empty()) {
        std::string_view rest = columns;
        for (;;) {
            const std::size_t cut = rest.find(found.separator);
            table.columnNames.emplace_back(Trim(rest.substr(0, cut)));
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
    }

    // Room for the rows at once, from the line count and the first line's
    // fields: growing by doubling would hold twice the room at the peak.
    {
        // This is an estimate: a line end inside a quoted field is counted as a row too.
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        const std::string_view first = text.substr(0, text.find('\n'));
        const auto fields =
            static_cast<std::size_t>(std::count(first.begin(), first.end(), found.separator)) + 1;
        table.Reserve(lines, lines * fields, text.size());
    }
    // Fields, quoted as spreadsheets quote them.
    const char sep = found.separator;
    std::string field;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t rowLine = line;
        for (;;) {
            field.clear();
            // A closing quote followed by another quote yields one quote, so "a""b",c gives the
            // field a"b. With no closing quote, the rest of the text becomes the field.
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    const std::size_t quote = text.find('"', i);
                    if (quote == std::string_view::npos) {
                        field.append(text.substr(i));
                        i = n;
                        break;
                    }
                    field.append(text.substr(i, quote - i));
                    i = quote + 1;
                    if (i < n && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        break;
                    }
                }
                // Line ends inside the quoted field advance line, so the next row's number still
                // matches the file.
                line += static_cast<std::size_t>(std::count(field.begin(), field.end(), '\n'));
                // Anything after the closing quote up to the separator is
                // kept, as a spreadsheet shows it.
                while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r')
                    field += text[i++];
                table.AddField(field);
            } else {
                std::size_t end = i;
                while (end < n && text[end] != sep && text[end] != '\n' && text[end] != '\r')
                    ++end;
                table.AddField(text.substr(i, end - i));
                i = end;
            }
            // Only the separator continues the row. A CR, an LF or the end of the text ends it, so
            // a bare CR also ends a row.
            if (i < n && text[i] == sep) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == '\r')
            ++i;
        if (i < n && text[i] == '\n')
            ++i;
        ++line;
        table.EndRow(rowLine);
        // The check runs after each row is added, so the error is thrown once the count first
        // exceeds kMaxRows.
        if (table.RowCount() > kMaxRows)
            throw ImportError(ImportError::Kind::TooLarge);
    }

    if (table.RowCount() > 0) {
        std::set<std::string_view> seen;
        // The first row is a possible header when it has at least two fields, all non-blank and
        // all distinct: "word,meaning" qualifies, "a,a" does not. The views in seen point into the
        // table, which is only read here. Names from "#columns" take precedence.
        bool header = table.FieldCount(0) >= 2;
        for (std::size_t c = 0; header && c < table.FieldCount(0); ++c)
            header = !Trim(table.Field(0, c)).empty() && seen.insert(table.Field(0, c)).second;
        table.firstRowMayBeHeader = header && table.columnNames.empty();
        if (table.firstRowMayBeHeader)
            for (std::size_t c = 0; c < table.FieldCount(0); ++c)
                table.columnNames.emplace_back(Trim(table.Field(0, c)));
    }
    if (layout != nullptr)
        *layout = found;
    return table;
}

} // namespace vokabo::import
