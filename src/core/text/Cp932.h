// CP932 (Windows-31J) byte strings: conversion to and from Unicode, character
// boundaries, comparisons and search. This is the program's one text module:
// nothing else calls iconv or ICU.
//
// Conversion policy:
//  - CP932 -> Unicode: a byte sequence that is not valid CP932 is shown as
//    U+FFFD (one per bad byte); the bytes themselves stay untouched in the data.
//  - Unicode -> CP932: a character with no CP932 form becomes '?', as an ANSI
//    program sees it. Invalid UTF-8 input bytes also become '?'.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vokabo {

// Lead bytes of a double-byte CP932 character: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Utf16ToCp932(std::u16string_view utf16);

// UTF-16 (little- or big-endian, no byte-order mark) to UTF-8; a unit that
// is no character (a lone surrogate, an odd last byte) becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Utf8ToCp932 that replaces a character with no CP932 form by a near one
// where one exists (a letter without its accent, "ss" for the sharp s, "-"
// for a dash CP932 lacks), else by "?", and tells each replacement to
// onReplace with the character's offset in utf8, the character (U+FFFD for
// bytes that are not UTF-8) and what was written. A near form is printable
// ASCII only, so it never brings a line end or a control byte into the text.
using ReplacementSink =
    std::function<void(std::size_t offset, char32_t character, std::string_view written)>;
std::string Utf8ToCp932Near(std::string_view utf8, const ReplacementSink& onReplace);

// The program's own texts are written in UTF-8 in the sources; this gives their
// CP932 bytes.
inline std::string Sjis(std::string_view utf8) {
    return Utf8ToCp932(utf8);
}

bool IsValidCp932(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// How many bytes from the start are valid UTF-8: where the first bad one is.
std::size_t ValidUtf8Length(std::string_view bytes);

// Exact comparison: equal bytes.
inline bool SameText(std::string_view a, std::string_view b) {
    return a == b;
}

// Folds the letter case of ASCII and of the full-width Latin, Greek and
// Cyrillic letters of CP932 to lower case; every other byte stays.
std::string FoldCase(std::string_view cp932);
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

// Position of the first occurrence of needle in hay that begins on a CP932
// character boundary, or npos. An empty needle is found at 0.
std::size_t FindOnBoundary(std::string_view hay, std::string_view needle);
inline bool ContainsOnBoundary(std::string_view hay, std::string_view needle) {
    return FindOnBoundary(hay, needle) != std::string_view::npos;
}

// Ordering in the user's locale (ICU collator of the process locale, secondary
// strength, so letter case is ignored). <0, 0, >0 like strcmp.
int CompareLocaleIgnoreCase(std::string_view a, std::string_view b);

// The collation key of a text, appended to out or returned: two keys compared
// as unsigned bytes (a key that is the start of another first) are in the
// order that CompareLocaleIgnoreCase gives their texts, equal exactly when it
// gives 0. A long list is sorted far faster by its keys, made once a text,
// than by comparing the texts again and again.
void AppendLocaleSortKey(std::string_view cp932, std::string& out);
inline std::string LocaleSortKeyIgnoreCase(std::string_view cp932) {
    std::string key;
    AppendLocaleSortKey(cp932, key);
    return key;
}

} // namespace vokabo
