/*
 * Tests the judging of answers and the re-asking of a problem answered wrong. Each JudgeCase row
 * gives a study mode, a word and meaning, an optional answer and an IsCompareIC value. The row is
 * passed to IsRightAnser and the verdict is compared with the expected one. Two plain tests cover
 * the byte-counted beginning rule and problem lines with too few fields. The AgeinCase table sets
 * the re-ask intervals in a TIniFileUnit, fills a ProblemList, calls AddAgeinProblems and checks
 * the whole index list afterwards.
 */
#include "settings/IniFileUnit.h"
#include "study/Judge.h"
#include "study/ModeLayout.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using Fields = std::vector<std::string>;

// Fields of a split problem line, written in UTF-8.
Fields Problem(const char* word, const char* meaning) {
    // The four fields are an index, the word, the meaning and a wave name. Word and meaning pass
    // through Sjis, as the answer does in the test body, so both sides are compared in the same
    // encoding.
    return {"0", Sjis(word), Sjis(meaning), "x.wav"};
}

// One judging row: mode, problem word and meaning, the answer, the IsCompareIC value and the
// verdict expected.
struct JudgeCase {
    StudyMode mode;
    const char* word;
    const char* meaning;
    std::optional<const char*> answer; // UTF-8; nothing: no choice selected
    std::int32_t isCompareIC;
    bool right;
};

// gtest prints this for a failing row, so the failing mode and answer can be found. A missing
// answer prints as "(none)".
std::ostream& operator<<(std::ostream& os, const JudgeCase& c) {
    return os << "mode " << ModeIndex(c.mode) << " word " << c.word << " meaning " << c.meaning
              << " answer " << (c.answer ? *c.answer : "(none)") << " IsCompareIC "
              << c.isCompareIC;
}

class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, Judges) {
    const JudgeCase& c = GetParam();
    // Left empty when the row has no answer, so nullopt reaches IsRightAnser. An empty string is a
    // separate case and is also judged wrong.
    std::optional<std::string> answer;
    if (c.answer)
        answer = Sjis(*c.answer);
    EXPECT_EQ(IsRightAnser(c.mode, Problem(c.word, c.meaning), answer, c.isCompareIC), c.right);
}

// IsCompareIC not 0 compares the word exactly; 0 ignores letter case.
INSTANTIATE_TEST_SUITE_P(
    TypedWord, JudgeTest,
    ::testing::Values(JudgeCase{atTangoInput, "London", "ロンドン", "London", 1, true},
                      JudgeCase{atTangoInput, "London", "ロンドン", "london", 1, false},
                      JudgeCase{atTangoInput, "London", "ロンドン", "london", 0, true},
                      JudgeCase{atTangoInput, "London", "ロンドン", "LONDON", 0, true},
                      JudgeCase{atTangoInput, "London", "ロンドン", "London ", 1, false},
                      JudgeCase{atTangoInput, "London", "ロンドン", "London ", 0, false},
                      // Any value but 0 is exact.
                      JudgeCase{atTangoInput, "London", "ロンドン", "london", -1, false},
                      JudgeCase{atTangoInput, "London", "ロンドン", "london", 2, false},
                      // Width is never ignored.
                      JudgeCase{atTangoInput, "London", "ロンドン", "Ｌｏｎｄｏｎ", 0, false},
                      JudgeCase{atTangoInput, "London", "ロンドン", "", 0, false},
                      JudgeCase{atTangoInput, "London", "ロンドン", "ロンドン", 0, false},
                      // The hearing mode judges like mode 0.
                      JudgeCase{atWave, "London", "ロンドン", "London", 1, true},
                      JudgeCase{atWave, "London", "ロンドン", "london", 1, false},
                      JudgeCase{atWave, "London", "ロンドン", "london", 0, true},
                      JudgeCase{atWave, "London", "ロンドン", "London ", 0, false}));

// Rows for the modes where a choice is picked. These include the same "london" answer that the
// typed word rows accept with IsCompareIC 0.
INSTANTIATE_TEST_SUITE_P(
    ChosenWord, JudgeTest,
    ::testing::Values(JudgeCase{atTango4Taku, "London", "ロンドン", "London", 1, true},
                      // Choices are always compared exactly, whatever IsCompareIC says.
                      JudgeCase{atTango4Taku, "London", "ロンドン", "london", 0, false},
                      JudgeCase{atTango4Taku, "London", "ロンドン", std::nullopt, 0, false},
                      JudgeCase{atTango4Taku, "London", "ロンドン", "", 0, false},
                      JudgeCase{atTango4Taku, "London", "ロンドン", "ロンドン", 0, false},
                      JudgeCase{atSpell4Taku, "ship", "船", "ship", 1, true},
                      JudgeCase{atSpell4Taku, "ship", "船", "chip", 1, false},
                      JudgeCase{atSpell4Taku, "ship", "船", "Ship", 0, false},
                      JudgeCase{atSpell4Taku, "ship", "船", std::nullopt, 1, false}));

// The meaning must equal the meaning field exactly, whether typed or chosen. A trailing blank, a
// missing voiced mark, a different width or a different case each make it wrong.
INSTANTIATE_TEST_SUITE_P(
    Meaning, JudgeTest,
    ::testing::Values(JudgeCase{atMeanInput, "apple", "りんご", "りんご", 0, true},
                      JudgeCase{atMeanInput, "apple", "りんご", "りんこ", 0, false},
                      JudgeCase{atMeanInput, "apple", "りんご", "りんご ", 0, false},
                      JudgeCase{atMeanInput, "apple", "りんご", "", 0, false},
                      JudgeCase{atMeanInput, "apple", "りんご", "apple", 0, false},
                      // Full width against half width, and case, are differences.
                      JudgeCase{atMeanInput, "TV", "ＴＶ", "TV", 0, false},
                      JudgeCase{atMeanInput, "TV", "ＴＶ", "ｔｖ", 0, false},
                      JudgeCase{atMeanInput, "TV", "ＴＶ", "ＴＶ", 0, true},
                      JudgeCase{atMean4Taku, "apple", "りんご", "りんご", 0, true},
                      JudgeCase{atMean4Taku, "apple", "りんご", "りんご、林檎", 0, false},
                      JudgeCase{atMean4Taku, "apple", "りんご", std::nullopt, 0, false}));

// Any non-empty beginning of the meaning, counted in CP932 bytes.
INSTANTIATE_TEST_SUITE_P(
    MeaningBeginning, JudgeTest,
    ::testing::Values(
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "り", 0, true},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんご", 0, true},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんご、", 0, true},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんご、林檎", 0, true},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんごジュース", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんご、林檎です", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "んご", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "林檎", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", "りんご林檎", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "りんご、林檎", std::nullopt, 0, false},
        JudgeCase{atMeanFreeInput, "apple", "Apple pie", "apple", 0, false},
        JudgeCase{atMeanFreeInput, "apple", "Apple pie", "Apple p", 0, true}));

// The search mode, and values outside the mode range such as -1 and 8, never give a right verdict,
// even when the answer equals the word.
INSTANTIATE_TEST_SUITE_P(
    NoStudy, JudgeTest,
    ::testing::Values(
        JudgeCase{atSearch, "London", "ロンドン", "London", 1, false},
        JudgeCase{atSearch, "London", "ロンドン", "ロンドン", 0, false},
        JudgeCase{static_cast<StudyMode>(-1), "London", "ロンドン", "London", 1, false},
        JudgeCase{static_cast<StudyMode>(8), "London", "ロンドン", "London", 1, false}));

TEST(JudgeFields, TheBytesOfAHalfCharacterAreABeginningToo) {
    // The rule counts bytes: the lead byte of り alone is a beginning of the
    // meaning, although it cannot be typed on its own.
    const std::string meaning = Sjis("りんご");
    // The field list has no wave name here; three fields are enough to judge. The answer is the
    // single first byte of the CP932 meaning.
    EXPECT_TRUE(IsRightAnser(atMeanFreeInput, {"0", "apple", meaning},
                             std::string(meaning.substr(0, 1)), 0));
}

TEST(JudgeFields, AProblemThatCouldNotBeSplitIsNeverRight) {
    // Walks every mode index below AnserTypeCount and dereferences ModeOrNone unchecked, so each
    // of these indices is expected to map to a mode.
    for (std::int32_t i = 0; i < AnserTypeCount; ++i) {
        const StudyMode mode = *ModeOrNone(i);
        // Neither the empty list nor index-plus-word carries a meaning field, and both are wrong
        // in every mode, even with the word itself as answer.
        EXPECT_FALSE(IsRightAnser(mode, {}, std::string("apple"), 0)) << i;
        EXPECT_FALSE(IsRightAnser(mode, {"0", "apple"}, std::string("apple"), 0)) << i;
    }
}

// Re-asking: the problem list before and after one wrong answer. The lines
// are told apart by their dictionary index; the problem answered wrong is
// index 1000 + its position so that its copies stand out.
struct AgeinCase {
    // what is the row's description, printed by operator<< when the row fails. The four numbers
    // after it go into the AgeinInterval1-3 and IsAgeinIntervalLast settings.
    const char* what;
    std::int32_t interval1, interval2, interval3, last;
    // problems is how many lines the list starts with; problemNo is the position of the one
    // answered wrong.
    std::int32_t problems;
    std::int32_t problemNo;
    std::vector<std::int32_t> copiesAt; // where the copies stand afterwards
};

std::ostream& operator<<(std::ostream& os, const AgeinCase& c) {
    return os << c.what;
}

class JudgeAgeinTest : public ::testing::TestWithParam<AgeinCase> {};

TEST_P(JudgeAgeinTest, InsertsTheCopies) {
    const AgeinCase& c = GetParam();
    // Only the fields assigned below are relied on; nothing is read from that folder by the test
    // itself.
    TIniFileUnit settings("/nonexistent-vokabo-folder/vokabo");
    settings.AgeinInterval1 = c.interval1;
    settings.AgeinInterval2 = c.interval2;
    settings.AgeinInterval3 = c.interval3;
    settings.IsAgeinIntervalLast = c.last;
    // Not looked at here: the caller decides.
    settings.NoAgeinInterval = 1;

    ProblemList problems;
    std::vector<std::int32_t> expected;
    // The wrong problem gets index 1000 + its position and every other line gets its position, so
    // the copies inserted later are easy to tell apart.
    for (std::int32_t i = 0; i < c.problems; ++i) {
        problems.Append(i == c.problemNo ? 1000 + i : i);
        expected.push_back(i == c.problemNo ? 1000 + i : i);
    }
    // Worked example from the first row: 20 lines, problem 4, copies at 7, 12 and 22. Inserting at
    // 7 makes 21 lines; inserting at 12 makes 22; 22 then appends at the end. Both in-list places
    // are the problem's position plus an interval (4+3, 4+8).
    for (std::int32_t at : c.copiesAt)
        expected.insert(expected.begin() + at, 1000 + c.problemNo);
    // copiesAt is ascending, so inserting in that order gives the final places.
    AddAgeinProblems(problems, c.problemNo, settings);
    // The whole index list is compared, so copies at a wrong place, or a wrong number of copies,
    // both fail.
    EXPECT_EQ(problems.Indices(), expected);
}

// Where an interval runs past the end, the copy goes to the end, as in the third row. Problem 15
// with interval 8 would reach 23, so its copy lands at 21, the end after the first insert. The end
// copy is then skipped, because the last line is already a copy. The last row adds INT32_MAX
// intervals to position 9 and expects only one copy, at 10.
INSTANTIATE_TEST_SUITE_P(
    Table, JudgeAgeinTest,
    ::testing::Values(
        AgeinCase{"defaults, problem 4 of 20: 7, 12, then the end", 3, 8, 0, 1, 20, 4, {7, 12, 22}},
        AgeinCase{"defaults, the last of 20: one copy at the end, the rest skipped",
                  3,
                  8,
                  0,
                  1,
                  20,
                  19,
                  {20}},
        AgeinCase{"defaults, problem 15 of 20: 18 and clamped 21; no end copy",
                  3,
                  8,
                  0,
                  1,
                  20,
                  15,
                  {18, 21}},
        AgeinCase{"8, 3, 0, last, problem 0 of 5: the remembered place 5 no longer is the last "
                  "line, so the end copy follows the first",
                  8,
                  3,
                  0,
                  1,
                  5,
                  0,
                  {3, 6, 7}},
        AgeinCase{"all intervals 0 and no end copy: nothing", 0, 0, 0, 0, 20, 4, {}},
        AgeinCase{"negative intervals count as none", -3, -1, -8, 0, 20, 4, {}},
        AgeinCase{"only the end copy", 0, 0, 0, 1, 20, 4, {20}},
        AgeinCase{"an end flag other than 1 is off", 3, 0, 0, 2, 20, 4, {7}},
        AgeinCase{
            "one problem: the first copy at the end, the others skipped", 3, 8, 5, 1, 1, 0, {1}},
        AgeinCase{
            "three intervals inside the list, then the end", 1, 1, 1, 1, 10, 2, {3, 4, 5, 13}},
        AgeinCase{"interval 1 right after the problem, 2 clamped to the end",
                  1,
                  20,
                  0,
                  1,
                  10,
                  2,
                  {3, 11}},
        AgeinCase{"the third copy is not appended behind the second", 3, 10, 12, 1, 10, 5, {8, 11}},
        AgeinCase{"an earlier copy in between counts toward the later interval",
                  2,
                  4,
                  0,
                  0,
                  10,
                  0,
                  {2, 4}},
        AgeinCase{"a skipped second copy does not stop a third inside the list, which moves the "
                  "first on, so the end copy is not skipped",
                  20,
                  30,
                  2,
                  1,
                  10,
                  8,
                  {10, 11, 12}},
        AgeinCase{"a third interval inside the list after two at the end",
                  20,
                  30,
                  1,
                  1,
                  10,
                  8,
                  {9, 11, 12}},
        AgeinCase{
            "huge intervals do not wrap", 2147483647, 2147483647, 2147483647, 1, 10, 9, {10}}));

// The same list is reused for all three problem numbers. A change made by one call would therefore
// also show in the checks that follow it.
TEST(JudgeAgein, AProblemNumberOutsideTheListChangesNothing) {
    TIniFileUnit settings("/nonexistent-vokabo-folder/vokabo");
    settings.AgeinInterval1 = 3;
    settings.AgeinInterval2 = 8;
    settings.IsAgeinIntervalLast = 1;
    ProblemList problems;
    for (std::int32_t i = 0; i < 5; ++i)
        problems.Append(i);
    // -1 lies before the list, 5 is one past its last position and 100 is far beyond it.
    for (std::int32_t problemNo : {-1, 5, 100}) {
        AddAgeinProblems(problems, problemNo, settings);
        EXPECT_EQ(problems.Indices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    }
}

} // namespace
} // namespace vokabo
