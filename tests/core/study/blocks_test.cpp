/*
 * Tests the helpers that split a dictionary into study blocks and move between them, plus the
 * screen layout chosen for each answer mode. A stored block number counts from 0, while the shown
 * and typed number counts from 1, as BlockNumberShown's results confirm. The tests check clamping
 * at both ends without int32 wrap-around. Helpers that read settings get a TIniFileUnit built on a
 * path that does not exist, so only the fields each test sets matter. Modes come through
 * ModeOrNone: 0 to 6 are study modes, 7 is search, and -1 or 8 give no mode.
 */
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"
#include "study/ModeLayout.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>

using namespace vokabo;

// The block count is lines divided by size, rounded up, with any size below 1 treated as 1. So 46
// lines by 15 gives 4, 7 lines by -3 gives 7, and 0 lines gives 0.
TEST(GetBlockCount, RoundsUpAndTreatsSizesBelowOneAsOne) {
    struct Case {
        std::size_t lines;
        std::int32_t size;
        std::int32_t blocks;
    };
    for (Case c : {Case{40, 15, 3},
                   {45, 15, 3},
                   {46, 15, 4},
                   {0, 15, 0},
                   {1, 15, 1},
                   {7, 1, 7},
                   {7, 0, 7},
                   {7, -3, 7}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines by " << c.size);
        EXPECT_EQ(GetBlockCount(c.lines, c.size), c.blocks);
    }
}

// Only 1 to 10 ASCII digits are taken. The number is then held within 1 and the block count, with
// no upper bound when the count is 0, and values beyond int32 are held at INT32_MAX. rewrite is
// set only when the value changed, so "03" gives 3 without rewrite.
TEST(DecideBlockNumber, DigitsOnlyHeldWithinOneAndTheBlockCount) {
    struct Case {
        const char* text;
        std::int32_t blocks;
        bool take;
        std::int32_t number;
        bool rewrite;
    };
    const Case cases[] = {
        {"2", 3, true, 2, false},
        {"9", 3, true, 3, true},
        {"0", 3, true, 1, true},
        {"03", 3, true, 3, false},
        {"9999", 3, true, 3, true},
        {"", 3, false, 0, false},
        {"-1", 3, false, 0, false},
        {"1a", 3, false, 0, false},
        {" 1", 3, false, 0, false},
        {"12345", 3, true, 3, true},
        // Every block of a big dictionary can be reached; ten digits at most.
        {"20000", 20000, true, 20000, false},
        {"2147483647", INT32_MAX, true, INT32_MAX, false},
        {"9999999999", 0, true, INT32_MAX, true},
        {"12345678901", 0, false, 0, false},
        // No dictionary: nothing above to hold against, but never below 1.
        {"5", 0, true, 5, false},
        {"0", 0, true, 1, true},
        // Full-width digits are not digits here.
        {"\x82\x50", 3, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // number and rewrite are checked only when the text is taken. Their values for rejected
        // text are not part of the contract tested here.
        auto d = DecideBlockNumber(c.text, c.blocks);
        EXPECT_EQ(d.take, c.take);
        if (c.take) {
            EXPECT_EQ(d.number, c.number);
            EXPECT_EQ(d.rewrite, c.rewrite);
        }
    }
}

// The shown number is the stored number plus 1, but never below 1. INT32_MAX stays INT32_MAX
// instead of wrapping, and every negative stored number shows 1.
TEST(BlockNumberShown, StoredBlockAsTheFieldCanHoldIt) {
    struct Case {
        std::int32_t stored;
        std::int32_t shown;
    };
    for (Case c : {Case{0, 1},
                   {2, 3},
                   {9998, 9999},
                   {9999, 10000},
                   {19999, 20000},
                   {INT32_MAX - 1, INT32_MAX},
                   {-1, 1},
                   {-5, 1},
                   {INT32_MAX, INT32_MAX},
                   {INT32_MIN, 1}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(BlockNumberShown(c.stored), c.shown);
    }
}

// nullopt means the stored block still exists among the blocks. A block beyond the new count
// yields 2, the last of two blocks, and a count of 0 never gives a number.
TEST(BlockNumberAfterReRead, KeepsABlockThatStillExistsElseTheLast) {
    EXPECT_EQ(BlockNumberAfterReRead(2, 3), std::nullopt);
    EXPECT_EQ(BlockNumberAfterReRead(0, 1), std::nullopt);
    EXPECT_EQ(BlockNumberAfterReRead(3, 2), 2);
    EXPECT_EQ(BlockNumberAfterReRead(INT32_MAX, 2), 2);
    EXPECT_EQ(BlockNumberAfterReRead(5, 0), std::nullopt); // nothing to hold it against
}

// The result is the shown number of the following block: stored 0 gives 2, and stored -1 gives 1.
// It comes only with block study on, a block size other than 1, any nonzero auto-next flag, and a
// block left after the current one.
TEST(NextBlockNumber, MovesOnOnlyWhenBlockStudyAllowsIt) {
    struct Case {
        const char* what;
        std::int32_t isBlock, size, autoNext, blockNo, blocks;
        std::optional<std::int32_t> next;
    };
    const Case cases[] = {
        {"block 2 of 3", 1, 15, 1, 1, 3, 3},
        {"last block stays", 1, 15, 1, 2, 3, std::nullopt},
        {"block study off", 0, 15, 1, 0, 3, std::nullopt},
        {"one line per block", 1, 1, 1, 0, 3, std::nullopt},
        {"automatic move turned off", 1, 15, 0, 0, 3, std::nullopt},
        {"flag other than 0 counts as on", 1, 15, 5, 0, 3, 2},
        {"block below the first", 1, 15, 1, -1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path's folder does not exist, so only the fields set below take part.
        TIniFileUnit s("/nonexistent/vokabo-test/vokabo");
        s.IsDictionaryBlock = c.isBlock;
        s.DictionaryBlockCount = c.size;
        s.IsBlockAutoNext = c.autoNext;
        s.DictionaryBlockNo = c.blockNo;
        EXPECT_EQ(NextBlockNumber(s, c.blocks), c.next);
    }
}

// Stored block 2 is the third of three and therefore last. With block study off, no block counts
// as last.
TEST(IsLastBlock, FollowsBlockStudyAndTheCount) {
    TIniFileUnit s("/nonexistent/vokabo-test/vokabo");
    s.IsDictionaryBlock = 1;
    s.DictionaryBlockNo = 2;
    EXPECT_TRUE(IsLastBlock(s, 3));
    s.DictionaryBlockNo = 1;
    EXPECT_FALSE(IsLastBlock(s, 3));
    s.DictionaryBlockNo = 2;
    s.IsDictionaryBlock = 0;
    EXPECT_FALSE(IsLastBlock(s, 3));
}

// Modes 0, 3, 5 and 6 use the typed-answer field, while 1, 2 and 4 use the choices panel. Both
// groups share the English input and progress panels and the same start caption. Search shows only
// its own panel and caption.
TEST(ModeLayout, EachModeShowsItsPanelsAndCaption) {
    const std::string start = Sjis("スタート(&S)");
    for (std::int32_t mode : {0, 3, 5, 6}) {
        auto l = LayoutForMode(ModeOrNone(mode));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->englishInputPanel && l->progressPanel && l->answerField);
        EXPECT_FALSE(l->searchPanel || l->choicesPanel);
        EXPECT_EQ(l->startCaption, start);
    }
    for (std::int32_t mode : {1, 2, 4}) {
        auto l = LayoutForMode(ModeOrNone(mode));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->englishInputPanel && l->progressPanel && l->choicesPanel);
        EXPECT_FALSE(l->searchPanel || l->answerField);
        EXPECT_EQ(l->startCaption, start);
    }
    auto search = LayoutForMode(atSearch);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->searchPanel);
    EXPECT_FALSE(search->englishInputPanel || search->progressPanel || search->answerField ||
                 search->choicesPanel);
    EXPECT_EQ(search->startCaption, Sjis("検 索(&S)"));
    EXPECT_FALSE(LayoutForMode(ModeOrNone(-1)));
    EXPECT_FALSE(LayoutForMode(ModeOrNone(8)));
}

// A result comes only when the block flag is exactly 1 and a mode is given: 2 gives nullopt, just
// as 0 does. Controls are on for study modes and off for search.
TEST(ModeLayout, BlockControlsFollowTheModeOnlyWithBlockStudyOn) {
    EXPECT_EQ(BlockControlsEnabledForMode(1, atTangoInput), true);
    EXPECT_EQ(BlockControlsEnabledForMode(1, atWave), true);
    EXPECT_EQ(BlockControlsEnabledForMode(1, atSearch), false);
    EXPECT_EQ(BlockControlsEnabledForMode(0, atTangoInput), std::nullopt);
    EXPECT_EQ(BlockControlsEnabledForMode(2, atSearch), std::nullopt);
    EXPECT_EQ(BlockControlsEnabledForMode(1, ModeOrNone(-1)), std::nullopt);
    EXPECT_EQ(AnserTypeName(ModeOrNone(7)), Sjis("検索"));
    EXPECT_EQ(AnserTypeName(ModeOrNone(8)), "");
}

// Typed text may have surrounding blanks and one sign. A parsed value is held in [min, max] before
// stepping: "0" becomes 1 then 2, "-4" the same, and "12345" becomes 9999 then 9998. Text that
// does not parse or fit an int falls back to the position.
TEST(StepBlockNumber, GoesOnFromTheTypedNumberHeldInRange) {
    constexpr std::int32_t kMax = 9999;
    const struct {
        const char* text;
        std::int32_t position;
        std::int32_t delta;
        std::int32_t after;
    } cases[] = {
        {"", 3, +1, 4},             // nothing typed: from the position
        {"7", 3, +1, 8},            // typed since the last step: from the field
        {"7", 3, -1, 6},            //
        {"0", 5, +1, 2},            // below the first: held at 1, then stepped
        {"12345", 2, -1, kMax - 1}, // beyond the last: held at the last
        {"1", 1, -1, 1},            // no step below the first
        {"9999", 1, +1, kMax},      // nor beyond the last
        {" 4 ", 1, +1, 5},          // blanks around it
        {"+4", 1, +1, 5},           // a sign
        {"-4", 9, +1, 2},           //
        {"4a", 3, +1, 4},           // not a number: from the position
        {"99999999999", 3, +1, 4},  // does not fit an int
        {"+-4", 3, +1, 4},          //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StepBlockNumber(c.text, c.position, c.delta, 1, kMax), c.after);
    }
    // The largest int does not wrap.
    EXPECT_EQ(StepBlockNumber("", INT32_MAX, +1, 1, INT32_MAX), INT32_MAX);
}
