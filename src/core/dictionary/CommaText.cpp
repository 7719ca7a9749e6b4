#include "dictionary/CommaText.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabo {
namespace {

// Every control byte and the space; NUL is an ordinary byte here.
constexpr bool IsBlank(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

constexpr bool NeedsQuotes(char c) {
    return IsBlank(c) || c == '"' || c == ',';
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

// The first byte from p on that is a blank or a comma, or end. Eight bytes
// are tested at a time: a word runs for several of them.
const char* SkipToBlankOrComma(const char* p, const char* end) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    while (std::endian::native == std::endian::little && end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        // A high bit in each byte below 0x21 or equal to a comma, and maybe
        // in bytes after such a one (a borrow runs on), never before it: so
        // the lowest marks the first such byte, in the little-endian order
        // of the load.
        const std::uint64_t commas = x ^ (Ones * ',');
        const std::uint64_t marks =
            ((x - Ones * 0x21) & ~x & Highs) | ((commas - Ones) & ~commas & Highs);
        if (marks != 0) {
            p += __builtin_ctzll(marks) / 8;
            // NUL is below 0x21 but no blank: the bytewise steps take it on.
            if (*p != '\0')
                return p;
            break;
        }
        p += 8;
    }
    while (p < end && !IsBlank(*p) && *p != ',')
        ++p;
    return p;
}

// The end of a quoted field whose opening quote is just before p: past its
// closing quote, or end when it has none (the rest of the line is the
// field). Its text, with doubled quotes made single, is appended to field
// unless that is null.
const char* ScanQuotedField(const char* p, const char* end, std::string* field) {
    for (;;) {
        const auto* quote =
            static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        if (quote == nullptr) {
            if (field != nullptr)
                field->append(p, end);
            return end;
        }
        if (field != nullptr)
            field->append(p, quote);
        if (quote + 1 < end && quote[1] == '"') {
            if (field != nullptr)
                field->push_back('"');
            p = quote + 2;
        } else {
            return quote + 1;
        }
    }
}

} // namespace

void SplitCommaText(std::string_view line, std::vector<std::string>& fields) {
    // The strings already in fields are overwritten in place so that their
    // buffers are reused: this runs on every line of a large dictionary.
    std::size_t count = 0;
    auto nextField = [&]() -> std::string& {
        if (count < fields.size()) {
            std::string& f = fields[count++];
            f.clear();
            return f;
        }
        ++count;
        return fields.emplace_back();
    };

    const char* p = line.data();
    const char* const end = p + line.size();
    p = SkipBlanks(p, end);
    while (p < end) {
        std::string& field = nextField();
        if (*p == '"') {
            p = ScanQuotedField(p + 1, end, &field);
        } else {
            const char* start = p;
            p = SkipToBlankOrComma(p, end);
            field.assign(start, p);
        }
        p = SkipBlanks(p, end);
        if (p < end && *p == ',')
            p = SkipBlanks(p + 1, end);
    }
    fields.resize(count);
}

bool HasTwoFields(std::string_view line) {
#if defined(__SSE2__)
    // The common line is answered from its first sixteen bytes: a first
    // field without blanks or quotes, ended within them by a comma that no
    // blank follows. Every other line takes the steps below.
    if (line.size() >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
        // Blanks are 1 to 32, which less one are at most 31.
        const __m128i low = _mm_set1_epi8(31);
        const __m128i blank =
            _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(x, _mm_set1_epi8(1)), low), low);
        const __m128i stop =
            _mm_or_si128(blank, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')),
                                             _mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask != 0) {
            const auto at = static_cast<std::size_t>(std::countr_zero(mask));
            if (at > 0 && at + 1 < line.size() && line[at] == ',' && !IsBlank(line[at + 1]))
                return true;
        }
    }
#endif
    // The steps of SplitCommaText up to the start of its second field.
    const char* p = line.data();
    const char* const end = p + line.size();
    p = SkipBlanks(p, end);
    if (p == end)
        return false;
    if (*p == '"')
        p = ScanQuotedField(p + 1, end, nullptr);
    else
        p = SkipToBlankOrComma(p, end);
    p = SkipBlanks(p, end);
    if (p < end && *p == ',')
        p = SkipBlanks(p + 1, end);
    return p < end;
}

std::optional<std::string_view> CommaTextField(std::string_view line, std::size_t index,
                                               std::string& scratch) {
    // The steps of SplitCommaText, keeping only field index.
    const char* p = line.data();
    const char* const end = p + line.size();
    p = SkipBlanks(p, end);
    for (std::size_t n = 0; p < end; ++n) {
        std::string_view field;
        if (*p == '"') {
            const char* start = p + 1;
            p = ScanQuotedField(start, end, nullptr);
            if (n == index) {
                // p is past the closing quote, or at the end of a line
                // without one. Either way, a field that holds no quote once
                // a last quote is dropped had no doubled quote and reads as
                // it stands.
                const char* stop = p;
                if (stop > start && stop[-1] == '"')
                    --stop;
                field = std::string_view(start, static_cast<std::size_t>(stop - start));
                if (field.find('"') != std::string_view::npos) {
                    scratch.clear();
                    ScanQuotedField(start, end, &scratch);
                    return std::string_view(scratch);
                }
            }
        } else {
            const char* start = p;
            p = SkipToBlankOrComma(p, end);
            field = std::string_view(start, static_cast<std::size_t>(p - start));
        }
        if (n == index)
            return field;
        p = SkipBlanks(p, end);
        if (p < end && *p == ',')
            p = SkipBlanks(p + 1, end);
    }
    return std::nullopt;
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> fields;
    SplitCommaText(line, fields);
    return fields;
}

std::string JoinCommaText(const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty())
        return "\"\"";
    std::size_t size = fields.size();
    for (const std::string& f : fields)
        size += f.size() + 2;
    std::string line;
    line.reserve(size);
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            line.push_back(',');
        first = false;
        bool quote = false;
        for (char c : f)
            if (NeedsQuotes(c)) {
                quote = true;
                break;
            }
        if (!quote) {
            line += f;
            continue;
        }
        line.push_back('"');
        for (char c : f) {
            if (c == '"')
                line.push_back('"');
            line.push_back(c);
        }
        line.push_back('"');
    }
    return line;
}

} // namespace vokabo
