#include "study/ProblemList.h"

#include "Random.h"
#include "settings/IniFileUnit.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vokabo {
namespace {

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Free positions of the shuffled list for probe-forward placement: Find(r) is
// the first free position at or after r, or n when there is none. Taken
// positions point past themselves and paths are halved as they are walked, so
// a probe costs near-constant time instead of a walk over a run of taken
// positions (quadratic over the whole list).
class NextFree {
public:
    explicit NextFree(std::int32_t n) : next_(static_cast<std::size_t>(n) + 1) {
        for (std::size_t k = 0; k < next_.size(); ++k)
            next_[k] = static_cast<std::int32_t>(k);
    }
    std::int32_t Find(std::int32_t x) {
        while (next_[Slot(x)] != x) {
            next_[Slot(x)] = next_[Slot(next_[Slot(x)])];
            x = next_[Slot(x)];
        }
        return x;
    }
    void Take(std::int32_t x) { next_[Slot(x)] = x + 1; }

private:
    static std::size_t Slot(std::int32_t x) { return static_cast<std::size_t>(x); }
    std::vector<std::int32_t> next_;
};

} // namespace

std::string ProblemList::Line(std::size_t i, const LineList& dictionary) const {
    std::int32_t index = indices_[i];
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    std::string line(digits, end);
    line.push_back(',');
    // An index the dictionary does not hold gives a line of the index alone,
    // which the problem split reports as malformed.
    if (index >= 0 && static_cast<std::size_t>(index) < dictionary.size())
        line += dictionary[static_cast<std::size_t>(index)];
    return line;
}

int BuildProblemList(const LineList& dictionary, TIniFileUnit& settings, RandomSource& random,
                     ProblemList& problems) {
    problems.clear();
    if (dictionary.empty())
        return -1;
    // A dictionary cannot hold more lines than a problem index can name.
    const std::int64_t lineCount = std::min<std::int64_t>(
        static_cast<std::int64_t>(dictionary.size()), std::numeric_limits<std::int32_t>::max());

    std::int64_t first = 0;
    std::int64_t count = lineCount;
    if (settings.IsDictionaryBlock == 1) {
        // The block number box lets numbers below 1 through, which would make
        // a negative block number name lines before the first one; such a
        // number studies the first block instead.
        const std::int64_t blockNo = std::max<std::int32_t>(settings.DictionaryBlockNo, 0);
        const std::int64_t blockCount = settings.DictionaryBlockCount;
        // 64-bit so that a large block number times the block size cannot wrap.
        first = blockNo * blockCount;
        if (first >= lineCount)
            first = lineCount - 1;
        settings.DictionaryBlockStart = ClampToInt32(first);
        std::int64_t last = first + blockCount - 1;
        if (last >= lineCount)
            last = lineCount - 1;
        settings.DictionaryBlockEnd = ClampToInt32(last);
        count = last - first + 1;
        if (count < 1)
            return -1;
    } else {
        settings.DictionaryBlockStart = 0;
    }

    const auto n = static_cast<std::int32_t>(count);
    const auto f = static_cast<std::int32_t>(first);
    std::vector<std::int32_t>& indices = problems.Indices();
    indices.resize(static_cast<std::size_t>(n));
    if (settings.IsRandomProblem == 0) {
        for (std::int32_t i = 0; i < n; ++i)
            indices[static_cast<std::size_t>(i)] = f + i;
        return n;
    }
    // Each line draws a position and goes to the first free one from there,
    // wrapping from the end back to the start.
    NextFree free(n);
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t r = free.Find(random.Below(n));
        if (r == n)
            r = free.Find(0);
        free.Take(r);
        indices[static_cast<std::size_t>(r)] = f + i;
    }
    return n;
}

} // namespace vokabo
