#include "text/ByteFinder.h"

#include <algorithm>
#include <bit>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabo {

const char* FindBytesPortable(const char* data, std::size_t size, std::string_view needle) {
    if (size < needle.size())
        return nullptr;
    return static_cast<const char*>(::memmem(data, size, needle.data(), needle.size()));
}

const char* FindBytes(const char* data, std::size_t size, std::string_view needle) {
    const std::size_t m = needle.size();
    if (size < m)
        return nullptr;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places are tried at once by their first and last bytes, and
    // only those where both match are compared whole. A needle of one byte
    // is memchr's work, which memmem does.
    if (m >= 2) {
        const std::size_t starts = size - m + 1;
        const __m128i first = _mm_set1_epi8(needle.front());
        const __m128i last = _mm_set1_epi8(needle.back());
        for (; i + 16 <= starts; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + m - 1));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const char* at = data + i + static_cast<std::size_t>(std::countr_zero(mask));
                std::size_t k = 1;
                while (k + 1 < m && at[k] == needle[k])
                    ++k;
                if (k + 1 >= m)
                    return at;
                mask &= mask - 1;
            }
        }
    }
#endif
    // The places the blocks of sixteen did not reach.
    return FindBytesPortable(data + i, size - i, needle);
}

void WindowedByteFinder::SearchFrom(std::size_t from, std::size_t lastStart) {
    const std::size_t m = needle_.size();
    const std::size_t size = text_.size();
    searchedFrom_ = from;
    limit_ = std::min(size, std::max(from + window_, lastStart + 1));
    // A needle that starts before the limit may end past it.
    const std::size_t end = std::min(size, limit_ + m - 1);
    const char* const base = text_.data();
    const char* at = FindBytes(base + from, end - from, needle_);
    hit_ = at ? static_cast<std::size_t>(at - base) : None;
    searched_ = true;
}

} // namespace vokabo
