#include "study/Judge.h"

#include "settings/IniFileUnit.h"
#include "study/ModeLayout.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <array>

namespace vokabo {
namespace {

// Any non-empty beginning of the meaning, counted in bytes, so that a learner
// may stop typing after any character; longer than the meaning is wrong.
bool IsBeginningOf(std::string_view typed, std::string_view meaning) {
    return !typed.empty() && typed.size() <= meaning.size() &&
           SameText(typed, meaning.substr(0, typed.size()));
}

} // namespace

bool IsRightAnser(std::int32_t mode, const std::vector<std::string>& problemFields,
                  const std::optional<std::string>& answer, std::int32_t isCompareIC) {
    // Fewer than three fields is a problem line that could not be split.
    if (!answer || problemFields.size() < 3)
        return false;
    const std::string& word = problemFields[1];
    const std::string& meaning = problemFields[2];
    switch (mode) {
    case atTangoInput:
    case atWave:
        // The setting reads the other way round from its name: not 0 is exact.
        return isCompareIC != 0 ? SameText(*answer, word) : SameTextIgnoreCase(*answer, word);
    case atTango4Taku:
    case atSpell4Taku:
        return SameText(*answer, word);
    case atMeanInput:
    case atMean4Taku:
        return SameText(*answer, meaning);
    case atMeanFreeInput:
        return IsBeginningOf(*answer, meaning);
    default:
        return false;
    }
}

void AddAgeinProblems(ProblemList& problems, std::int32_t problemNo, const TIniFileUnit& settings) {
    if (problemNo < 0 || static_cast<std::size_t>(problemNo) >= problems.size())
        return;
    const std::int32_t copy = problems.DictionaryIndex(static_cast<std::size_t>(problemNo));
    // Positions in 64 bits: the intervals are not range-checked when read, and
    // the problem number plus a large one must not wrap.
    const std::int64_t c = problemNo;
    auto count = static_cast<std::int64_t>(problems.size());

    // Where each copy went, in the list as it was when the copy went in; -1
    // for a copy not made. A copy is not appended directly behind one that
    // this same answer appended: the test looks at these remembered places,
    // not where earlier copies stand after later insertions.
    std::array<std::int64_t, 4> placed{-1, -1, -1, -1};
    std::size_t made = 0;
    auto behindAnother = [&](std::int64_t last) {
        return std::find(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(made),
                         last) != placed.begin() + static_cast<std::ptrdiff_t>(made);
    };
    auto place = [&](std::int64_t position, bool clampedToEnd) {
        if (clampedToEnd && behindAnother(count - 1))
            return;
        placed[made++] = position;
        ++count;
    };
    for (std::int32_t interval :
         {settings.AgeinInterval1, settings.AgeinInterval2, settings.AgeinInterval3}) {
        if (interval < 1)
            continue;
        const std::int64_t position = c + interval;
        if (position >= count)
            place(count, true);
        else
            place(position, false);
    }
    if (settings.IsAgeinIntervalLast == 1)
        place(count, true);
    if (made == 0)
        return;

    // Where the copies stand once all are in: a later insertion at or before
    // an earlier copy moves that copy one place on. All copies are the same
    // line, so the list is then made in one pass from the back, which moves
    // the tail once instead of once per copy.
    std::array<std::int64_t, 4> final{};
    for (std::size_t i = 0; i < made; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (final[j] >= placed[i])
                ++final[j];
        final[i] = placed[i];
    }
    std::sort(final.begin(), final.begin() + static_cast<std::ptrdiff_t>(made));

    std::vector<std::int32_t>& indices = problems.Indices();
    const std::size_t oldSize = indices.size();
    indices.resize(oldSize + made);
    auto source = static_cast<std::ptrdiff_t>(oldSize);
    auto out = static_cast<std::ptrdiff_t>(indices.size());
    for (std::size_t k = made; k-- > 0;) {
        // Lines between this copy and the one after it keep their order.
        const auto at = static_cast<std::ptrdiff_t>(final[k]);
        const std::ptrdiff_t run = out - at - 1;
        std::move_backward(indices.begin() + source - run, indices.begin() + source,
                           indices.begin() + out);
        source -= run;
        out = at;
        indices[static_cast<std::size_t>(at)] = copy;
    }
}

} // namespace vokabo
