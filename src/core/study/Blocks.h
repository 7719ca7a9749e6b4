// Block study: a dictionary studied a fixed number of lines at a time. The
// rules behind the tool bar's block number (Edit_BlockNo, counted from 1) and
// the move to the next block after a finished run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

class Dictionary;
class DictionarySelector;
class TIniFileUnit;

// The largest number the block field holds: the largest block count there
// can be, so that every block of a dictionary can be reached.
inline constexpr std::int32_t MaxBlockNumber = INT32_MAX;
// The digits of MaxBlockNumber, the most the block field takes.
inline constexpr int MaxBlockNumberDigits = 10;

// Lines per block as the rules use it: a stored count below 1 counts as 1, so
// that a hand-edited settings file cannot make the count undefined.
std::int32_t EffectiveBlockSize(std::int32_t dictionaryBlockCount);

// Number of blocks of a dictionary of `lines` lines: lines / size rounded up,
// 0 for an empty dictionary.
std::int32_t GetBlockCount(std::size_t lines, std::int32_t dictionaryBlockCount);

// The number the block field shows for a stored block (DictionaryBlockNo,
// from 0): one more, held at 1 or more and at most MaxBlockNumber. A
// hand-edited settings file may hold any number.
std::int32_t BlockNumberShown(std::int32_t dictionaryBlockNo);

// The block number (from 1) to write into the field after a dictionary was
// re-read with fewer blocks than the stored block, or nothing when the stored
// block still exists (re-reading keeps it) or the dictionary has no blocks.
std::optional<std::int32_t> BlockNumberAfterReRead(std::int32_t dictionaryBlockNo,
                                                   std::int32_t blockCount);

// What the block field's text means.
struct BlockNumberDecision {
    // False: the text is not a number yet (empty while the learner types, or
    // not digits only); nothing changes.
    bool take = false;
    // The block number, counted from 1, to take.
    std::int32_t number = 0;
    // The field must be rewritten with `number` (it was out of range).
    bool rewrite = false;
};

// The block-number rule. Digits only are a number; an empty field waits. The
// number is held at 1 or more and, when the dictionary has blocks, at most
// blockCount.
BlockNumberDecision DecideBlockNumber(std::string_view text, std::int32_t blockCount);

// The position after one step of the block number's arrows (delta +1 or -1):
// from the field's number, held within min..max, when the field holds a
// whole decimal number (blanks around it and a sign allowed) that fits an
// int, else from the position; moved within min..max without wrapping.
std::int32_t StepBlockNumber(std::string_view text, std::int32_t position, std::int32_t delta,
                             std::int32_t min, std::int32_t max);

// The block number (from 1) to write into the field after a finished run, or
// nothing when the block stays: block study off, one line per block, the
// learner turned the automatic move off (IsBlockAutoNext 0), or the finished
// block was the last.
std::optional<std::int32_t> NextBlockNumber(const TIniFileUnit& settings, std::int32_t blockCount);

// Whether the current block is the last one (the finish dialog's label).
bool IsLastBlock(const TIniFileUnit& settings, std::int32_t blockCount);

// Blocks of the loaded dictionary.
std::int32_t DictionaryBlockCountOf(const Dictionary& dictionary, const TIniFileUnit& settings);

// The text of Label_MaxBlockNo: the block count, or "0" with no entry
// selected.
std::string MaxBlockNoText(const DictionarySelector& selector, const Dictionary& dictionary,
                           const TIniFileUnit& settings);

} // namespace vokabo
