/*
 * Turns the settings' block size and stored block number (counted from 0) into the numbers the
 * tool bar's block field shows (counted from 1), reads back what the learner types, and decides
 * where a finished run moves on. GetBlockCount, built on EffectiveBlockSize, gives the block count
 * that the other rules use as their upper bound. Each move from a stored number to a shown one
 * adds one, in 64 bits wherever the sum could pass INT32_MAX.
 */
#include "study/Blocks.h"

#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "settings/IniFileUnit.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vokabo {

std::int32_t EffectiveBlockSize(std::int32_t dictionaryBlockCount) {
    return std::max<std::int32_t>(dictionaryBlockCount, 1);
}

std::int32_t GetBlockCount(std::size_t lines, std::int32_t dictionaryBlockCount) {
    const auto size = static_cast<std::size_t>(EffectiveBlockSize(dictionaryBlockCount));
    // Rounds up: 25 lines of 10 make 2 full blocks plus a remainder of 5, so 3 blocks; 20 lines
    // make exactly 2; 0 lines make 0.
    const std::size_t count = lines / size + (lines % size > 0 ? 1 : 0);
    // Only a block size of 1 with more than INT32_MAX lines can reach the clamp.
    return static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
}

std::int32_t BlockNumberShown(std::int32_t dictionaryBlockNo) {
    // 64-bit: the largest stored number plus one must not wrap.
    const std::int64_t shown = std::int64_t{dictionaryBlockNo} + 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(shown, 1, MaxBlockNumber));
}

std::optional<std::int32_t> BlockNumberAfterReRead(std::int32_t dictionaryBlockNo,
                                                   std::int32_t blockCount) {
    // Stored block 4 (shown 5) with 3 blocks gives 3, the last block; stored block 2 (shown 3)
    // still exists, so nothing.
    if (blockCount < 1 || std::int64_t{dictionaryBlockNo} + 1 <= blockCount)
        return std::nullopt;
    return blockCount;
}

BlockNumberDecision DecideBlockNumber(std::string_view text, std::int32_t blockCount) {
    BlockNumberDecision d;
    // Ten digits at most, so n below fits in 64 bits without overflow.
    if (text.empty() || text.size() > static_cast<std::size_t>(MaxBlockNumberDigits))
        return d;
    // 64-bit: ten digits may be more than the largest block number.
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return d;
        n = n * 10 + (c - '0');
    }
    // "0" gives 1 with a rewrite; "7" with 5 blocks gives 5 with a rewrite; "03" gives 3 without
    // one, since only the value is compared and the leading zero stays in the field.
    std::int64_t held = std::max<std::int64_t>(n, 1);
    // With no blocks (an empty dictionary), only MaxBlockNumber bounds the number.
    if (blockCount >= 1)
        held = std::min<std::int64_t>(held, blockCount);
    held = std::min<std::int64_t>(held, MaxBlockNumber);
    d.take = true;
    d.number = static_cast<std::int32_t>(held);
    d.rewrite = held != n;
    return d;
}

std::optional<std::int32_t> NextBlockNumber(const TIniFileUnit& settings, std::int32_t blockCount) {
    if (settings.IsDictionaryBlock == 0 || settings.DictionaryBlockCount <= 1)
        return std::nullopt;
    if (settings.IsBlockAutoNext == 0)
        return std::nullopt;
    // Stored block 1 of 3 moves on to shown number 3; stored block 2 of 3 is the last, so nothing.
    if (settings.DictionaryBlockNo + 1 >= blockCount)
        return std::nullopt;
    // A stored block below the first moves on to the first block, not to one
    // that cannot exist.
    return std::max<std::int32_t>(settings.DictionaryBlockNo + 1, 0) + 1;
}

bool IsLastBlock(const TIniFileUnit& settings, std::int32_t blockCount) {
    return settings.IsDictionaryBlock == 1 && settings.DictionaryBlockNo + 1 >= blockCount;
}

std::int32_t DictionaryBlockCountOf(const Dictionary& dictionary, const TIniFileUnit& settings) {
    return GetBlockCount(dictionary.Lines().size(), settings.DictionaryBlockCount);
}

std::string MaxBlockNoText(const DictionarySelector& selector, const Dictionary& dictionary,
                           const TIniFileUnit& settings) {
    if (selector.Selected() < 0)
        return "0";
    return std::to_string(DictionaryBlockCountOf(dictionary, settings));
}

std::int32_t StepBlockNumber(std::string_view text, std::int32_t position, std::int32_t delta,
                             std::int32_t min, std::int32_t max) {
    // The field may have been typed into since the last step: go on from its
    // number when it holds one.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no leading '+', so "+5" is stripped to "5"; "+-5" keeps its '+' and then
    // fails to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t base = position;
    std::int32_t typed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
    // Text "7" with min 1, max 5 and delta +1 steps from 5 and stays at 5; text "abc" at position
    // 3 gives 4.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size())
        base = std::clamp(typed, min, max);
    // 64-bit: a step past the largest int must not wrap.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(base + delta, min, max));
}

} // namespace vokabo
