/*
 * These tests check how BuildProblemList turns a dictionary and the study settings into a
 * ProblemList. They cover the result count, the block range written back into the settings, and
 * the order of the indices. Random order is checked against NaiveShuffle, a step-by-step model fed
 * by a second RandomSource seeded the same way. Lines renders each entry as its dictionary index,
 * a comma and the dictionary line, so results can be compared as text.
 */
#include "Random.h"
#include "dictionary/LineList.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

// Line i reads "wordi,meaningi", so each rendered problem shows which dictionary line it came
// from.
LineList MakeDictionary(int lines) {
    LineList dictionary;
    for (int i = 0; i < lines; ++i)
        dictionary.push_back("word" + std::to_string(i) + ",meaning" + std::to_string(i));
    return dictionary;
}

// Reads through problems.Line, so any mismatch between the list and the dictionary shows up in the
// text.
std::vector<std::string> Lines(const ProblemList& problems, const LineList& dictionary) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < problems.size(); ++i)
        out.push_back(problems.Line(i, dictionary));
    return out;
}

// The placement exactly as a list of text lines does it: placeholders of one
// blank, and a taken position sends the line on to the next, wrapping.
std::vector<std::string> NaiveShuffle(const LineList& dictionary, int first, int n,
                                      RandomSource& random) {
    // A single blank marks a free slot; no real line can equal it, because every stored line
    // starts with digits.
    std::vector<std::string> list(static_cast<std::size_t>(n), " ");
    for (int i = 0; i < n; ++i) {
        // Takes exactly one draw per line; the draw count is compared afterwards through State().
        int r = random.Below(n);
        // Probes forward from the drawn slot and wraps at n. For n=3, if the draw is 2 and slot 2
        // is taken, slot 0 is tried next.
        while (list[static_cast<std::size_t>(r)] != " ")
            r = r + 1 == n ? 0 : r + 1;
        list[static_cast<std::size_t>(r)] =
            std::to_string(first + i) + "," +
            std::string(dictionary[static_cast<std::size_t>(first + i)]);
    }
    return list;
}

class ProblemListTest : public ::testing::Test {
protected:
    // The folder path does not exist, so these settings start from defaults rather than from a
    // file on disk. Block study and random order start off.
    ProblemListTest() : settings_("/nonexistent-vokabo-folder/vokabo") {
        settings_.IsDictionaryBlock = 0;
        settings_.IsRandomProblem = 0;
    }
    TIniFileUnit settings_;
    RandomSource random_;
    ProblemList problems_;
};

TEST_F(ProblemListTest, AnEmptyDictionaryGivesNoProblem) {
    // The list is filled before the call, to show that BuildProblemList empties it even when it
    // returns -1.
    problems_.Append(5);
    LineList empty;
    for (int randomOrder : {0, 1}) {
        settings_.IsRandomProblem = randomOrder;
        EXPECT_EQ(BuildProblemList(empty, settings_, random_, problems_), -1);
        EXPECT_TRUE(problems_.empty());
    }
}

TEST_F(ProblemListTest, OneLineInEitherOrder) {
    LineList dictionary;
    dictionary.push_back("\"look after\",世話,x.wav,extra,\"q\"\"\"");
    // The value -1 checks that only 1 chooses random order. With one line, every order gives the
    // same list. The quoted fields come back byte for byte.
    for (int randomOrder : {0, 1, -1}) {
        settings_.IsRandomProblem = randomOrder;
        ASSERT_EQ(BuildProblemList(dictionary, settings_, random_, problems_), 1);
        EXPECT_EQ(Lines(problems_, dictionary),
                  (std::vector<std::string>{"0,\"look after\",世話,x.wav,extra,\"q\"\"\""}));
    }
}

TEST_F(ProblemListTest, DictionaryOrderKeepsTheLines) {
    LineList dictionary = MakeDictionary(5);
    // Set beforehand to show that dictionary order writes only DictionaryBlockStart.
    settings_.DictionaryBlockEnd = 99;
    ASSERT_EQ(BuildProblemList(dictionary, settings_, random_, problems_), 5);
    EXPECT_EQ(problems_.Indices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(problems_.Line(3, dictionary), "3,word3,meaning3");
    EXPECT_EQ(settings_.DictionaryBlockStart, 0);
    EXPECT_EQ(settings_.DictionaryBlockEnd, 99); // only block study sets the end
}

TEST_F(ProblemListTest, BlockRanges) {
    // Worked case from the first row: 40 lines, block 2, size 15. The start is 2*15=30, the end is
    // clamped from 44 to 39, and 10 problems result.
    const struct {
        int isBlock, lines, blockNo, blockCount;
        int result, start, end; // start and end as the settings hold them afterwards
    } cases[] = {
        {1, 40, 2, 15, 10, 30, 39}, // last block cut short
        {1, 40, 5, 15, 1, 39, 39},  // past the end: the last line alone
        {1, 40, 0, 15, 15, 0, 14},
        {1, 40, 1, 15, 15, 15, 29},
        {1, 40, -1, 15, 15, 0, 14}, // a negative block number studies block 0
        // A size below 1 (a hand-edited file) counts as 1, as the block count
        // shown does: block 3 is the third line.
        {1, 40, 2, 0, 1, 2, 2},
        {1, 40, 2, -3, 1, 2, 2},
        {1, 40, 0, INT32_MIN, 1, 0, 0},
        {1, 40, 2147483647, 2147483647, 1, 39, 39}, // no wrap-around of the product
        {1, 1, 3, 10, 1, 0, 0},
        {0, 40, 2, 15, 40, 0, 777}, // not block study: the whole dictionary
        {2, 40, 2, 15, 40, 0, 777}, // only 1 turns block study on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.isBlock << " lines " << c.lines << " no "
                                        << c.blockNo << " count " << c.blockCount);
        LineList dictionary = MakeDictionary(c.lines);
        settings_.IsDictionaryBlock = c.isBlock;
        settings_.DictionaryBlockNo = c.blockNo;
        settings_.DictionaryBlockCount = c.blockCount;
        // Values outside any valid range, so the test can tell which fields BuildProblemList
        // overwrote. For example, 777 survives when block study is off.
        settings_.DictionaryBlockStart = 555;
        settings_.DictionaryBlockEnd = 777;
        for (int randomOrder : {0, 1}) {
            settings_.IsRandomProblem = randomOrder;
            EXPECT_EQ(BuildProblemList(dictionary, settings_, random_, problems_), c.result);
            EXPECT_EQ(settings_.DictionaryBlockStart, c.start);
            EXPECT_EQ(settings_.DictionaryBlockEnd, c.end);
            // No row currently expects a negative result; this branch only guards the checks
            // below.
            if (c.result < 0) {
                EXPECT_TRUE(problems_.empty());
                continue;
            }
            // Sorting checks that the list holds each line of the range exactly once, whatever the
            // order.
            std::vector<std::int32_t> sorted = problems_.Indices();
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::int32_t> range(static_cast<std::size_t>(c.result));
            for (int i = 0; i < c.result; ++i)
                range[static_cast<std::size_t>(i)] = c.start + i;
            EXPECT_EQ(sorted, range);
            // Only dictionary order must equal the range as it stands.
            if (randomOrder == 0) {
                EXPECT_EQ(problems_.Indices(), range);
            }
        }
    }
}

TEST_F(ProblemListTest, ShuffleMatchesProbeForwardPlacement) {
    settings_.IsRandomProblem = 1;
    const LineList dictionary = MakeDictionary(300);
    for (int lines : {1, 2, 3, 7, 16, 50, 300}) {
        for (int block : {0, 1}) {
            for (std::uint32_t seed = 0; seed < 40; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << "lines " << lines << " block " << block << " seed " << seed);
                LineList part;
                for (int i = 0; i < lines; ++i)
                    part.push_back(dictionary[static_cast<std::size_t>(i)]);
                settings_.IsDictionaryBlock = block;
                settings_.DictionaryBlockCount = 7;
                // With a block size of 7 and fewer lines than the block start, the block is
                // clamped to the last line.
                settings_.DictionaryBlockNo = static_cast<std::int32_t>(seed % 5);

                RandomSource reference;
                // Both generators get the same seed, so NaiveShuffle reproduces the draws
                // BuildProblemList should take.
                reference.Seed(seed * 2654435761u);
                random_.Seed(seed * 2654435761u);
                int n = BuildProblemList(part, settings_, random_, problems_);
                ASSERT_GT(n, 0);
                std::vector<std::string> expected =
                    NaiveShuffle(part, settings_.DictionaryBlockStart, n, reference);
                EXPECT_EQ(Lines(problems_, part), expected);
                // The same number of draws was taken.
                EXPECT_EQ(random_.State(), reference.State());
            }
        }
    }
}

TEST_F(ProblemListTest, TwoLinesLandEitherWayAboutEquallyOften) {
    settings_.IsRandomProblem = 1;
    LineList dictionary = MakeDictionary(2);
    random_.Seed(1394614560); // 2014-03-12 08:56 UTC, a start-up seed
    // Over 2000 runs, the count must fall strictly between 900 and 1100.
    int firstOnTop = 0;
    const int runs = 2000;
    for (int run = 0; run < runs; ++run) {
        ASSERT_EQ(BuildProblemList(dictionary, settings_, random_, problems_), 2);
        std::vector<std::int32_t> order = problems_.Indices();
        ASSERT_TRUE(order == (std::vector<std::int32_t>{0, 1}) ||
                    order == (std::vector<std::int32_t>{1, 0}));
        firstOnTop += order[0] == 0;
    }
    EXPECT_GT(firstOnTop, runs * 45 / 100);
    EXPECT_LT(firstOnTop, runs * 55 / 100);
}

TEST_F(ProblemListTest, AnIndexTheDictionaryLacksMakesALineOfTheIndexAlone) {
    LineList dictionary = MakeDictionary(2);
    // The list ends as 1, 0, 7. Insert(1, 0) puts dictionary index 0 at position 1, between the
    // two appended entries.
    problems_.Append(1);
    problems_.Append(7);
    // Index 7 is past the two lines, so Line gives the number and comma with nothing after them.
    problems_.Insert(1, 0);
    EXPECT_EQ(Lines(problems_, dictionary),
              (std::vector<std::string>{"1,word1,meaning1", "0,word0,meaning0", "7,"}));
}

} // namespace
} // namespace vokabo

namespace vokabo {
namespace {

// The free-position search works a word of 64 positions and a summary word of
// 4096 at a time: sizes on either side of those edges, and one large enough
// that long runs of taken positions cross many words.
TEST_F(ProblemListTest, ShuffleMatchesProbeForwardPlacementAcrossWordEdges) {
    settings_.IsRandomProblem = 1;
    settings_.IsDictionaryBlock = 0;
    // 70000 lines fill more than 17 of the 4096-position summary words.
    for (int lines : {63, 64, 65, 128, 4095, 4096, 4097, 70000}) {
        SCOPED_TRACE(testing::Message() << "lines " << lines);
        const LineList dictionary = MakeDictionary(lines);
        RandomSource reference;
        // Seeding by the line count gives each size its own fixed draw sequence.
        reference.Seed(static_cast<std::uint32_t>(lines));
        random_.Seed(static_cast<std::uint32_t>(lines));
        ASSERT_EQ(BuildProblemList(dictionary, settings_, random_, problems_), lines);
        // Compares the full rendered text, so a misplaced line shows its index.
        EXPECT_EQ(Lines(problems_, dictionary), NaiveShuffle(dictionary, 0, lines, reference));
        EXPECT_EQ(random_.State(), reference.State());
    }
}

} // namespace
} // namespace vokabo
