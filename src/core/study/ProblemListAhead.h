// The problem list built while the window is idle, ahead of the run that
// takes it: building a million lines' list costs a first press more than a
// frame. It is built into the run's own list with a copy of the generator,
// and the block range the build sets is put back, so nothing the learner
// sees changes until a run takes it. A run takes it only when everything
// the list depends on is as it was: the dictionary's line count, the block
// and order settings and the generator's state; then the generator and the
// block range are left as the run's own build would have left them.
#pragma once

#include "Random.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vokabo {

class LineList;
class ProblemList;
class TIniFileUnit;

class ProblemListAhead {
public:
    ProblemListAhead(TIniFileUnit& settings, RandomSource& random, ProblemList& problems)
        : settings_(settings), random_(random), problems_(problems) {}

    // Builds into the problem list what BuildProblemList would build now
    // over dictionary, unless the list built last is still that. The
    // generator and the block range stay as they are. A build that fails
    // (no problems, no memory) leaves nothing to take.
    void Build(const LineList& dictionary);
    // Whether the list built ahead is the one a build now would give: then
    // the generator and the block range are left as that build leaves them.
    // Forgets the list either way.
    bool Take(const LineList& dictionary);
    void Forget() { built_.reset(); }

private:
    // What the list was built from, and what the build left.
    struct Built {
        std::size_t lines = 0;
        std::int32_t isDictionaryBlock = 0;
        std::int32_t blockNo = 0;
        std::int32_t blockCount = 0;
        std::int32_t isRandomProblem = 0;
        std::uint64_t randomBefore = 0;
        RandomSource randomAfter;
        std::int32_t blockStart = 0;
        std::int32_t blockEnd = 0;
        std::size_t size = 0;
    };
    bool IsCurrent(const Built& b, const LineList& dictionary) const;

    TIniFileUnit& settings_;
    RandomSource& random_;
    ProblemList& problems_;
    std::optional<Built> built_;
};

} // namespace vokabo
