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

bool IsRightAnser(StudyMode mode, const std::vector<std::string>& problemFields,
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
    case atSearch:
        return false;
    }
    return false;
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
        // Each copy goes in at once: a million-line list moves its tail in
        // well under a millisecond, and the next position is counted in the
        // list as this insertion leaves it.
        problems.Insert(static_cast<std::size_t>(position), copy);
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
}

} // namespace vokabo
