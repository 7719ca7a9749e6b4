// What the files of entries beside the history file share (the weak words'
// marks, the review's states): how a line names an entry (the dictionary
// list's entry text, the word, the meaning, as comma text), the entry's
// hashes, and cutting a line into its fields without copying a plain one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

// The history file's name with `extension` (".weak") in place of its own.
std::string FileNameBeside(const std::string& historyFileName, std::string_view extension);

// The three names as comma text. A dictionary named "#..." would turn the
// line into a comment line on the next read; quoted, it reads back as the
// entry. A name comma text leaves unquoted holds no quote to double.
std::string EntryFields(std::string_view dictionary, std::string_view word,
                        std::string_view meaning);

// The hash of an entry by its three names.
std::uint32_t EntryKeyHash(std::string_view dictionary, std::string_view word,
                           std::string_view meaning);

// The hash of a dictionary line's entry, its word and meaning, by which the
// weak lines and the due lines of a loaded dictionary are found: never 0,
// which is kept for a line of fewer than two fields. Inline: it is asked once
// for each line of a dictionary of a million.
inline std::uint32_t EntryHash(std::string_view word, std::string_view meaning) {
    const std::size_t w = std::hash<std::string_view>{}(word);
    const std::size_t m = std::hash<std::string_view>{}(meaning);
    const std::uint64_t h =
        (static_cast<std::uint64_t>(w) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(m);
    const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
    return folded == 0 ? 1 : folded;
}

// A word and meaning as one key of a set: the two fields told apart by the
// word's length, not joined by the comma-text rules (a start with thousands
// of entries makes one a line).
std::string EntryKey(std::string_view word, std::string_view meaning);

// A line the comma-text rules cut at its commas alone: no quote, no blank
// (control bytes and the space), no empty field. Written back by those
// rules it is the same bytes.
bool IsPlainLine(std::string_view line);

// Cuts a plain line at its commas: false unless it has exactly n fields.
bool CutPlainLine(std::string_view line, std::string_view* fields, std::size_t n);
template <std::size_t n> bool CutPlain(std::string_view line, std::string_view (&fields)[n]) {
    return CutPlainLine(line, fields, n);
}

// The fields as SplitCommaText cuts them, into split, whose strings are
// reused from line to line: false unless the line has exactly n fields.
bool CutQuotedLine(std::string_view line, std::string_view* fields, std::size_t n,
                   std::vector<std::string>& split);
template <std::size_t n>
bool CutQuoted(std::string_view line, std::string_view (&fields)[n],
               std::vector<std::string>& split) {
    return CutQuotedLine(line, fields, n, split);
}

// A count field of an entry line: 1 to 9 decimal digits, nothing else.
// Inline: it is read once for each line of a file of a million.
inline bool ParseCountField(std::string_view text, std::int32_t& count) {
    if (text.empty() || text.size() > 9)
        return false;
    std::int32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    count = n;
    return true;
}

// The file's bytes: Missing when nothing stands there, Unreadable when
// something does that cannot be read (a folder, a pipe, a link to nothing).
enum class EntryFileRead { Missing, Read, Unreadable };
EntryFileRead ReadEntryFile(const std::string& pathCp932, std::string& text);

} // namespace vokabo
