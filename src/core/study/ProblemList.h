// The problem list of a study run. A problem line is the dictionary index in
// decimal, a comma and the dictionary line unchanged. The dictionary does not
// change during a run, so the list keeps only the indices and makes a line
// when it is asked for; re-asked copies are further entries of the same index.
#pragma once

#include "dictionary/LineList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokabo {

class Dictionary;
class RandomSource;
class TIniFileUnit;

class ProblemList {
public:
    std::size_t size() const { return indices_.size(); }
    bool empty() const { return indices_.empty(); }
    void clear() { indices_.clear(); }
    std::int32_t DictionaryIndex(std::size_t i) const { return indices_[i]; }
    // "%d," and the dictionary line.
    std::string Line(std::size_t i, const LineList& dictionary) const;
    void Insert(std::size_t position, std::int32_t dictionaryIndex) {
        indices_.insert(indices_.begin() + static_cast<std::ptrdiff_t>(position), dictionaryIndex);
    }
    void Append(std::int32_t dictionaryIndex) { indices_.push_back(dictionaryIndex); }
    std::vector<std::int32_t>& Indices() { return indices_; }
    const std::vector<std::int32_t>& Indices() const { return indices_; }

private:
    std::vector<std::int32_t> indices_;
};

// Builds the run's problem list from the dictionary: all of it or one block,
// in dictionary order or shuffled by probe-forward placement. Returns the
// number of problems, or -1 when none could be made. Sets
// settings.DictionaryBlockStart and DictionaryBlockEnd.
int BuildProblemList(const LineList& dictionary, TIniFileUnit& settings, RandomSource& random,
                     ProblemList& problems);

// Cut problem line i into the dictionary's Fields(): 0 when it has at least
// 3 fields, else -1 after the error message (no such line: internal error 11;
// too few fields: format error 3).
int SplitProblemLine(Dictionary& dictionary, const ProblemList& problems, int i);

} // namespace vokabo
