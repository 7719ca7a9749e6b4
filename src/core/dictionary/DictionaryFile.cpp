#include "dictionary/DictionaryFile.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabo {
namespace {

// A dictionary can have a million short lines, so line ends are found a block
// of bytes at a time: calls back end(position) for every CR and LF in text, in
// order.
template <typename OnEnd> void ForEachLineEndByte(std::string_view text, OnEnd end) {
    const char* const begin = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; at + 16 <= size; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        while (mask != 0) {
            end(at + static_cast<std::size_t>(std::countr_zero(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; at < size; ++at)
        if (begin[at] == '\n' || begin[at] == '\r')
            end(at);
}

// Number of LF bytes: what the line table needs for CR LF and LF files.
std::size_t CountLineFeeds(std::string_view text) {
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= text.size(); at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        count += static_cast<std::size_t>(
            std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)))));
    }
#endif
    for (; at < text.size(); ++at)
        count += text[at] == '\n';
    return count;
}

void CutAtNul(std::string& text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

bool HasNonAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & 0x8080808080808080ull) != 0)
            return true;
    }
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) >= 0x80)
            return true;
    return false;
}

} // namespace

void CutLines(std::string text, LineList& lines) {
    CutAtNul(text);
    std::vector<LineList::Span> spans;
    // One allocation for the table in the usual case of LF or CR LF ends.
    spans.reserve(CountLineFeeds(text) + 1);

    std::size_t lineStart = 0;
    ForEachLineEndByte(text, [&](std::size_t at) {
        // The LF of a CR LF pair was taken with its CR.
        if (at < lineStart)
            return;
        spans.emplace_back(lineStart, std::uint64_t{at - lineStart});
        lineStart = at + 1;
        // CR LF is one end; LF CR is two, the CR then ending an empty line.
        if (text[at] == '\r' && lineStart < text.size() && text[lineStart] == '\n')
            ++lineStart;
    });
    // The last line needs no end, and an end at the very end makes no line.
    if (lineStart < text.size())
        spans.emplace_back(lineStart, std::uint64_t{text.size() - lineStart});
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
