/*
 * Builds a run's problem list while the window is idle and hands it over when the run starts.
 * Build writes into the run's own ProblemList with a copy of the generator, puts the block range
 * back, and records in a Built what the list depends on and what the build left. Take compares
 * that record with the present settings, dictionary line count, generator state and list size; on
 * a match it applies the saved generator and block range. Take uses up the record, so each build
 * can be taken at most once.
 */
#include "study/ProblemListAhead.h"

#include "dictionary/LineList.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"

#include <new>

namespace vokabo {

void ProblemListAhead::Build(const LineList& dictionary) {
    // A record that still matches means problems_ already holds what a build now would give.
    if (built_ && IsCurrent(*built_, dictionary))
        return;
    // Dropped before building, because the build overwrites problems_; a failed or throwing build
    // must leave no stale record.
    built_.reset();
    Built b;
    b.lines = dictionary.size();
    b.isDictionaryBlock = settings_.IsDictionaryBlock;
    b.blockNo = settings_.DictionaryBlockNo;
    b.blockCount = settings_.DictionaryBlockCount;
    b.isRandomProblem = settings_.IsRandomProblem;
    b.randomBefore = random_.State();
    // The build advances this copy, so random_ keeps its state until Take.
    b.randomAfter = random_;
    // Kept so the range the build writes into settings can be put back after the build.
    const std::int32_t start = settings_.DictionaryBlockStart;
    const std::int32_t end = settings_.DictionaryBlockEnd;
    int made = -1;
    try {
        made = BuildProblemList(dictionary, settings_, b.randomAfter, problems_);
    } catch (const std::bad_alloc&) {
        // The run asks for the memory again when it starts and says so there
        // if it cannot have it, as it always has.
    }
    b.blockStart = settings_.DictionaryBlockStart;
    b.blockEnd = settings_.DictionaryBlockEnd;
    settings_.DictionaryBlockStart = start;
    settings_.DictionaryBlockEnd = end;
    // Anything that later changes the list's length, such as re-asked copies, makes IsCurrent
    // fail.
    b.size = problems_.size();
    if (made >= 1)
        built_ = b;
}

bool ProblemListAhead::IsCurrent(const Built& b, const LineList& dictionary) const {
    return b.lines == dictionary.size() && b.isDictionaryBlock == settings_.IsDictionaryBlock &&
           b.blockNo == settings_.DictionaryBlockNo &&
           b.blockCount == settings_.DictionaryBlockCount &&
           b.isRandomProblem == settings_.IsRandomProblem && b.randomBefore == random_.State() &&
           b.size == problems_.size();
}

bool ProblemListAhead::Take(const LineList& dictionary) {
    // Moved out and cleared, so a second Take without a new Build returns false.
    std::optional<Built> b = std::move(built_);
    built_.reset();
    if (!b || !IsCurrent(*b, dictionary))
        return false;
    // What BuildProblemList would have left, had it been called now.
    settings_.DictionaryBlockStart = b->blockStart;
    // The block end is set only in block mode; otherwise the present value stays.
    if (settings_.IsDictionaryBlock == 1)
        settings_.DictionaryBlockEnd = b->blockEnd;
    random_ = b->randomAfter;
    return true;
}

} // namespace vokabo
