// Judging an answer, and re-asking a problem answered wrong.
#pragma once

#include "study/StudyMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

class ProblemList;
class TIniFileUnit;

// Whether answer is right for a problem whose fields (0 index, 1 word,
// 2 meaning, 3 wave file) are given, in study mode `mode`. The answer is the
// typed text in the typed modes and the selected choice's caption in the
// four-choice modes; nothing (no choice selected) is always wrong.
// isCompareIC: not 0 compares the word exactly, 0 ignores letter case
// (modes 0 and 6 only).
bool IsRightAnser(StudyMode mode, const std::vector<std::string>& problemFields,
                  const std::optional<std::string>& answer, std::int32_t isCompareIC);

// Inserts the re-ask copies of problem problemNo (AgeinInterval1..3,
// IsAgeinIntervalLast) into the problem list. Does not look at
// NoAgeinInterval: the caller does.
void AddAgeinProblems(ProblemList& problems, std::int32_t problemNo, const TIniFileUnit& settings);

} // namespace vokabo
