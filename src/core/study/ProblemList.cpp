#include "study/ProblemList.h"

#include "Random.h"
#include "dictionary/Dictionary.h"
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <new>

namespace vokabo {
namespace {

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Free positions of the shuffled list for probe-forward placement: Find(r) is
// the first free position at or after r, or n when there is none. One bit per
// position, and one summary bit per word of 64 that still has a free one: a
// million lines take 125 KB that stay in cache, where a table of next-free
// links (4 MB) missed the cache on nearly every probe; a run of taken
// positions is stepped over 64 words at a time instead of walked.
class NextFree {
public:
    explicit NextFree(std::int32_t n)
        : n_(n), words_((Slot(n) + 63) / 64, ~std::uint64_t{0}),
          summary_((words_.size() + 63) / 64, ~std::uint64_t{0}) {
        // Bits past the end are never free.
        if (n % 64 != 0)
            words_.back() = (std::uint64_t{1} << (n % 64)) - 1;
        if (words_.size() % 64 != 0)
            summary_.back() = (std::uint64_t{1} << (words_.size() % 64)) - 1;
    }
    std::int32_t Find(std::int32_t x) const {
        if (x >= n_)
            return n_;
        std::size_t w = Slot(x) / 64;
        std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (Slot(x) % 64));
        if (bits != 0)
            return Position(w, bits);
        // The next word after w that has a free position.
        std::size_t next = w + 1;
        for (std::size_t s = next / 64; s < summary_.size(); ++s) {
            std::uint64_t free = summary_[s];
            if (s == next / 64)
                free &= ~std::uint64_t{0} << (next % 64);
            if (free != 0) {
                std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(free));
                return Position(word, words_[word]);
            }
        }
        return n_;
    }
    void Take(std::int32_t x) {
        std::size_t w = Slot(x) / 64;
        words_[w] &= ~(std::uint64_t{1} << (Slot(x) % 64));
        if (words_[w] == 0)
            summary_[w / 64] &= ~(std::uint64_t{1} << (w % 64));
    }

private:
    static std::size_t Slot(std::int32_t x) { return static_cast<std::size_t>(x); }
    static std::int32_t Position(std::size_t word, std::uint64_t bits) {
        return static_cast<std::int32_t>(word * 64 +
                                         static_cast<std::size_t>(std::countr_zero(bits)));
    }
    std::int32_t n_;
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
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
        // The same block size as the block count shown: a stored size below 1
        // counts as 1, or the window would offer blocks that no run can build.
        const std::int64_t blockCount = EffectiveBlockSize(settings.DictionaryBlockCount);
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
    // Room for the re-asks: a wrong answer inserts copies of its problem, and
    // the first one would otherwise move the whole list into a block twice its
    // size within the answer step (a million lines: 4 MB into a thousand fresh
    // pages, dear on a virtual machine). Reserved room is address space; its
    // pages are touched only as the list grows into them. It is the size that
    // first growth would have made, and a wish: without it the list grows on
    // demand, as it always did.
    try {
        indices.reserve(2 * static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        // The list itself is asked for below.
    }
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

int SplitProblemLine(Dictionary& dictionary, const ProblemList& problems, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= problems.size()) {
        dictionary.ShowInternalError(11);
        return -1;
    }
    return dictionary.SplitLine(problems.Line(static_cast<std::size_t>(i), dictionary.Lines()), 3,
                                3);
}

} // namespace vokabo
