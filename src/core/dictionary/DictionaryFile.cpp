#include "dictionary/DictionaryFile.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vokabo {
namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// The first CR or LF at or after p, or end. Eight bytes at a time: lines are
// short and a dictionary can have a million of them.
const char* FindLineEnd(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            std::uint64_t lf = word ^ (Ones * '\n');
            std::uint64_t cr = word ^ (Ones * '\r');
            // The lowest flagged byte of each term is exactly its first zero
            // byte (only bytes above it can be flagged falsely).
            std::uint64_t hit = ((lf - Ones) & ~lf & Highs) | ((cr - Ones) & ~cr & Highs);
            if (hit != 0)
                return p + (std::countr_zero(hit) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

void CutAtNul(std::string& text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

bool HasNonAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

void CutLines(std::string text, LineList& lines) {
    CutAtNul(text);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> spans;
    // One allocation for the table in the usual case of LF or CR LF ends.
    spans.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);

    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* lineEnd = FindLineEnd(p, end);
        spans.emplace_back(static_cast<std::uint64_t>(p - begin),
                           static_cast<std::uint32_t>(lineEnd - p));
        if (lineEnd == end)
            break;
        // CR LF is one end; LF CR is two, the CR then ending an empty line.
        p = lineEnd + 1;
        if (*lineEnd == '\r' && p < end && *p == '\n')
            ++p;
    }
    lines.Assign(std::move(text), std::move(spans));
}

std::string DictionaryTextToCp932(std::string text) {
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    std::string_view view(text);
    if (view.starts_with(Bom))
        return Utf8ToCp932(view.substr(Bom.size()));
    // A CP932 file fails the UTF-8 test at its first double-byte character,
    // so the usual file costs next to nothing here.
    if (HasNonAscii(view) && IsValidUtf8(view) && !IsValidCp932(view))
        return Utf8ToCp932(view);
    return text;
}

bool ReadDictionaryFile(std::string_view pathCp932, LineList& lines) {
    // Let the previous dictionary's memory go before the next one is read.
    lines = LineList();
    std::optional<std::string> content = ReadWholeFile(pathCp932);
    if (!content)
        return false;
    // What follows a NUL is no part of the text, so it must not sway the
    // choice of encoding either.
    CutAtNul(*content);
    CutLines(DictionaryTextToCp932(std::move(*content)), lines);
    return true;
}

void DeleteCommentLines(LineList& lines) {
    lines.KeepIf([](std::string_view line) { return line.empty() || line.front() != '#'; });
}

} // namespace vokabo
