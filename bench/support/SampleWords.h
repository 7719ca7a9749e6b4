// The words of the sample dictionary read as text (field 0 of each line that
// is not a comment), for the benchmarks of the synthesized voice.
#pragma once

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"

#include <string>
#include <vector>

namespace vokabo::bench {

inline std::vector<std::string> SampleWords(std::size_t most) {
    LineList lines;
    std::vector<std::string> words;
    if (!ReadDictionaryFile(VOKABO_DATA_DIR "/Dictionary/Sample.csv", lines))
        return words;
    DeleteCommentLines(lines);
    std::string scratch;
    for (std::size_t i = 0; i < lines.size() && words.size() < most; ++i) {
        const auto word = CommaTextField(lines[i], 0, scratch);
        if (word && !word->empty())
            words.emplace_back(*word);
    }
    return words;
}

} // namespace vokabo::bench
