#include "Random.h"
#include "dictionary/Dictionary.h"
#include "fakes/FakePrompt.h"
#include "settings/IniFileUnit.h"
#include "study/Choices.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using testing::FakePrompt;
using Captions = std::array<std::string, 4>; // UTF-8, for readable failures

// The generator written out again from its formula, apart from the program's
// own, so that the traces below are checked against the formula itself.
class ReferenceLcg {
public:
    explicit ReferenceLcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * ((std::uint64_t{346} << 32) + 20021) + 1;
        return static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
    }
    std::uint64_t State() const { return state_; }

private:
    std::uint64_t state_;
};

// One draw of a worked-out trace: a number below `below` that came out as
// `result`.
struct Draw {
    std::int32_t below;
    std::int32_t result;
};

// The trace, draw by draw, follows from the seed, and the source has made
// exactly these draws and no more.
void ExpectDraws(std::uint32_t seed, const std::vector<Draw>& draws, const RandomSource& after) {
    ReferenceLcg reference(seed);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::uint32_t value = reference.Next();
        const std::int32_t result =
            draws[i].below == 0
                ? 0
                : static_cast<std::int32_t>(value % static_cast<std::uint32_t>(draws[i].below));
        EXPECT_EQ(result, draws[i].result) << "draw " << i + 1 << " below " << draws[i].below;
    }
    EXPECT_EQ(after.State(), reference.State()) << "the number of draws differs";
}

Captions ToUtf8(const FourChoices& choices) {
    Captions out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = Cp932ToUtf8(choices[i]);
    return out;
}

const char* const FormatError3 = "辞書ファイルのフォーマットに異常がありました。\n"
                                 "「単語の意味」フィールドがありません。\n(Error No=3)";
const char* const FormatError4 = "辞書ファイルのフォーマットに異常がありました。\n"
                                 "「単語の意味」フィールドがありません。\n(Error No=4)";
const char* const InternalError11 =
    "プログラムの内部エラーが発生しました。恐れ入りますが、ヘルプに記載されています連絡先まで\n"
    "どのような状況でこのエラーが発生したかご連絡ください。\n(Error No=11)";

class ChoicesTest : public ::testing::Test {
protected:
    ChoicesTest()
        : settings_("/nonexistent-vokabo-folder/vokabo"), dictionary_(settings_, prompt_) {}

    // Dictionary lines written in UTF-8; the problem list asks them in order.
    void Load(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            dictionary_.Lines().push_back(Sjis(line));
        for (std::size_t i = 0; i < dictionary_.Lines().size(); ++i)
            problems_.Append(static_cast<std::int32_t>(i));
    }
    std::vector<std::string> MessagesUtf8() const {
        std::vector<std::string> out;
        for (const auto& m : prompt_.messages)
            out.push_back(Cp932ToUtf8(m.text));
        return out;
    }

    TIniFileUnit settings_;
    FakePrompt prompt_;
    Dictionary dictionary_;
    ProblemList problems_;
    RandomSource random_;
};

const std::initializer_list<const char*> kSixLines = {"apple,りんご", "book,本", "cat,猫",
                                                      "dog,犬",       "egg,卵",  "fox,狐"};

// Hand traces. Slot s is the first draw below 4; each free slot then draws
// below the dictionary's line count until it names a line no other slot holds.
TEST_F(ChoicesTest, RightAnswerFirstThenEachFreeSlotDrawsUntilItsLineIsNew) {
    Load(kSixLines);
    struct Case {
        std::uint32_t seed;
        std::vector<Draw> draws;
        Captions words;
        Captions meanings;
    };
    const Case cases[] = {
        // s = 0 holds cat (2). Slot 1 draws 0 (apple). Slot 2 draws 2, held by
        // slot 0, then 4 (egg). Slot 3 draws 2 again, then 5 (fox).
        {1700000000,
         {{4, 0}, {6, 0}, {6, 2}, {6, 4}, {6, 2}, {6, 5}},
         {"cat", "apple", "egg", "fox"},
         {"猫", "りんご", "卵", "狐"}},
        // s = 3 holds cat. Slot 0 draws 2 (taken) then 5; slot 1 draws 2
        // (taken) then 4; slot 2 draws 1 at once.
        {1700102947,
         {{4, 3}, {6, 2}, {6, 5}, {6, 2}, {6, 4}, {6, 1}},
         {"fox", "egg", "book", "cat"},
         {"狐", "卵", "本", "猫"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        random_.Seed(c.seed);
        EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Word, dictionary_, problems_, 2, random_)), c.words);
        ExpectDraws(c.seed, c.draws, random_);
        // The meanings are drawn the same way: only the field differs.
        random_.Seed(c.seed);
        EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Meaning, dictionary_, problems_, 2, random_)),
                  c.meanings);
        ExpectDraws(c.seed, c.draws, random_);
    }
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(ChoicesTest, OneLineDictionaryFillsOnlyTheRightPlace) {
    Load({"apple,りんご"});
    struct Case {
        std::uint32_t seed;
        std::int32_t place;
    };
    for (const Case c : {Case{1700000000, 0}, Case{1700000001, 2}, Case{1700102947, 3}}) {
        SCOPED_TRACE(c.seed);
        random_.Seed(c.seed);
        Captions expected{"", "", "", ""};
        expected[static_cast<std::size_t>(c.place)] = "apple";
        EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Word, dictionary_, problems_, 0, random_)),
                  expected);
        // Only the place is drawn: with one line there is no other to draw.
        ExpectDraws(c.seed, {{4, c.place}}, random_);
    }
}

TEST_F(ChoicesTest, ThreeLineDictionaryUsesEachLineOnceAndLeavesTheLastFreePlaceEmpty) {
    Load({"apple,りんご", "book,本", "cat,猫"});
    struct Case {
        std::uint32_t seed;
        std::vector<Draw> draws;
        Captions words;
    };
    const Case cases[] = {
        // s = 2 holds book (1). Slot 0 draws 1 (taken), then 2 (cat). Slot 1
        // draws 1, 1, 2 (all taken), then 0 (apple). Three lines used: stop.
        {1700000001,
         {{4, 2}, {3, 1}, {3, 2}, {3, 1}, {3, 1}, {3, 2}, {3, 0}},
         {"cat", "apple", "book", ""}},
        // s = 1 holds book. Slot 0 draws 2 (cat); slot 2 draws 1, 1, 2, 2, 2
        // and 1 (all taken) before 0 (apple); slot 3 is left empty.
        {1700110866,
         {{4, 1}, {3, 2}, {3, 1}, {3, 1}, {3, 2}, {3, 2}, {3, 2}, {3, 1}, {3, 0}},
         {"cat", "book", "apple", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        random_.Seed(c.seed);
        EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Word, dictionary_, problems_, 1, random_)), c.words);
        ExpectDraws(c.seed, c.draws, random_);
    }
}

TEST_F(ChoicesTest, UnreadableLineLeavesItsChoiceEmptyAfterTheMessageAndCountsAsFilled) {
    Load({"apple,りんご", "broken", "cat,猫", "dog,犬"});
    random_.Seed(1700095028);
    // s = 0 holds apple. Slot 1 draws 1, the line without a meaning; slot 2
    // draws 0 (taken) then 2; slot 3 draws 2 (taken) then 3.
    EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Meaning, dictionary_, problems_, 0, random_)),
              (Captions{"りんご", "", "猫", "犬"}));
    ExpectDraws(1700095028, {{4, 0}, {4, 1}, {4, 0}, {4, 2}, {4, 2}, {4, 3}}, random_);
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{FormatError4});
}

TEST_F(ChoicesTest, SeveralUnreadableLinesInOneCallShowOneBoxInFileOrder) {
    Load({"apple,りんご", "broken3", "broken1", "broken2"});
    random_.Seed(1700095028);
    EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Meaning, dictionary_, problems_, 0, random_))[0],
              "りんご");
    EXPECT_EQ(MessagesUtf8(),
              std::vector<std::string>{std::string(FormatError4) +
                                       "\n\n「単語の意味」フィールドのない行が 3 行あり、使"
                                       "われませんでした。\n2 行目: broken3\n3 行目: "
                                       "broken1\n4 行目: broken2"});
}

TEST_F(ChoicesTest, UnreadableProblemIsReportedOnceAndEveryPlaceIsFree) {
    Load({"apple,りんご", "book,本", "cat,猫", "dog,犬"});
    random_.Seed(1700110866);
    // No right index: the place drawn (1) stays free, so the three other
    // lines fill places 0 to 2 (3, then 2, then 1) and place 3 stays empty.
    EXPECT_EQ(ToUtf8(Make4Taku(ChoiceKind::Word, dictionary_, problems_, 9, random_)),
              (Captions{"dog", "cat", "book", ""}));
    ExpectDraws(1700110866, {{4, 1}, {4, 3}, {4, 2}, {4, 1}}, random_);
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{InternalError11});
}

TEST_F(ChoicesTest, WrongChoicesComeFromTheWholeDictionaryNotOnlyTheBlock) {
    for (int i = 0; i < 300; ++i)
        dictionary_.Lines().push_back("w" + std::to_string(i) + ",m" + std::to_string(i));
    // A block of 15 lines, 150 to 164.
    for (std::int32_t i = 150; i < 165; ++i)
        problems_.Append(i);
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        random_.Seed(seed * 2654435761u);
        for (const std::string& caption :
             Make4Taku(ChoiceKind::Word, dictionary_, problems_, 0, random_))
            seen.insert(caption);
    }
    const auto outside = std::count_if(seen.begin(), seen.end(), [](const std::string& w) {
        int n = std::stoi(w.substr(1));
        return n < 150 || n >= 165;
    });
    EXPECT_GT(outside, 100);
}

TEST_F(ChoicesTest, TwoLinesWithTheSameWordMayBothBeOffered) {
    Load({"lead,導く", "lead,鉛", "cat,猫", "dog,犬"});
    bool both = false;
    for (std::uint32_t seed = 1; seed <= 200 && !both; ++seed) {
        random_.Seed(seed * 2654435761u);
        FourChoices c = Make4Taku(ChoiceKind::Word, dictionary_, problems_, 0, random_);
        both = std::count(c.begin(), c.end(), "lead") == 2;
    }
    EXPECT_TRUE(both);
}

// Over many seeds: four different lines, one of them the right answer, at
// every place in turn.
TEST_F(ChoicesTest, FourDifferentCaptionsAndTheRightOneAtEveryPlace) {
    Load({"apple,りんご", "book,本", "cat,猫", "dog,犬", "egg,卵", "fox,狐", "gum,ガム"});
    for (ChoiceKind kind : {ChoiceKind::Word, ChoiceKind::Meaning}) {
        for (std::int32_t problemNo : {0, 3, 6}) {
            std::set<std::string> fields;
            std::array<int, 4> rightAt{};
            for (std::uint32_t seed = 0; seed < 1000; ++seed) {
                random_.Seed(seed * 2654435761u + 12345u);
                FourChoices c = Make4Taku(kind, dictionary_, problems_, problemNo, random_);
                ASSERT_EQ(SplitProblemLine(dictionary_, problems_, problemNo), 0);
                const std::string right = dictionary_.Fields()[kind == ChoiceKind::Word ? 1 : 2];
                ASSERT_EQ(std::count(c.begin(), c.end(), right), 1) << seed;
                ASSERT_EQ(std::set<std::string>(c.begin(), c.end()).size(), 4u) << seed;
                for (std::size_t i = 0; i < 4; ++i) {
                    ASSERT_FALSE(c[i].empty()) << seed;
                    if (c[i] == right)
                        ++rightAt[i];
                }
            }
            for (int n : rightAt)
                EXPECT_GT(n, 150);
        }
    }
    EXPECT_TRUE(prompt_.messages.empty());
}

// The spelling variants. Each trace names the pairs that fired in each pass
// (pair numbers in the table's order) and the repetitions of the difference
// loop; draws below 4 are the pairs' chances, below the length the place and
// below 26 the letter.
class SpellChoicesTest : public ChoicesTest {};

TEST_F(SpellChoicesTest, HandTraces) {
    Load({"cup,カップ", "ship,船", "Ship,船舶", "a,ひとつの", "fish,魚", "seesaw,シーソー",
          "テナ,x"});
    struct Case {
        const char* what;
        std::int32_t problemNo;
        std::uint32_t seed;
        std::vector<Draw> draws;
        Captions captions;
    };
    const Case cases[] = {
        {"cup: no pattern, each variant one byte away from the one before; "
         "the first loop puts c back on c and goes round again",
         0,
         1700150461,
         {{4, 3}, {3, 0}, {26, 2}, {3, 2}, {26, 25}, {4, 1}, {3, 2}, {26, 21}, {3, 0}, {26, 12}},
         {"cuz", "cuv", "muv", "cup"}},
        {"ship: pair 2 makes chip, pair 3 then chep; the next variants go on from chep",
         1,
         1700237570,
         {{4, 1},
          {4, 0}, // sh -> ch: chip
          {4, 0}, // i -> e: chep
          {4, 1},
          {4, 3},
          {4, 3},
          {4, 0},
          {26, 2}, // chep is the first variant: place 0 becomes c, still chep
          {4, 2},
          {26, 17}, // place 2 becomes r: chrp
          {4, 1},
          {4, 1},
          {4, 3},
          {26, 19}},
         {"chep", "ship", "chrp", "chrt"}},
        {"ship: chip, then pair 1 turns it back into ship, equal to the right one, so the "
         "loop changes it",
         1,
         1700578087,
         {{4, 1},
          {4, 0}, // sh -> ch: chip
          {4, 2},
          {4, 0}, // ch -> sh: ship
          {4, 1},
          {4, 3},
          {4, 2},
          {4, 2},
          {26, 14}, // ship is the right word: place 2 becomes o, shop
          {4, 1},
          {4, 3},
          {4, 3},
          {4, 0},
          {26, 1}},
         {"chip", "ship", "shop", "bhop"}},
        {"Ship: sh does not match the capital; i -> e still can",
         2,
         1700475140,
         {{4, 2}, {4, 0}, {4, 3}, {4, 2}, {4, 1}, {26, 2}, {4, 2}, {4, 0}, {26, 18}},
         {"Shep", "Scep", "Ship", "scep"}},
        {"a: pair 10 makes o; in the next pass pair 9 and pair 10 turn it to a and back to o",
         3,
         1700205894,
         {{4, 1}, {4, 0}, {4, 0}, {4, 0}, {1, 0}, {26, 23}, {1, 0}, {26, 4}},
         {"o", "a", "x", "e"}},
        {"a: pair 10 misses, the loop draws a again and then p",
         3,
         1700182137,
         {{4, 3},
          {4, 2},
          {1, 0},
          {26, 0},
          {1, 0},
          {26, 15},
          {1, 0},
          {26, 19},
          {1, 0},
          {26, 19},
          {1, 0},
          {26, 20}},
         {"p", "t", "u", "a"}},
        {"fish: pair 2 makes fich; the next pass's pair 1 makes fish again, pair 12 fithh",
         4,
         1700166299,
         {{4, 3}, {4, 0}, {4, 2}, {4, 0}, {4, 2}, {4, 1}, {4, 0}, {4, 2}, {4, 2}, {5, 2}, {26, 7}},
         {"fich", "fithh", "fihhh", "fish"}},
        {"seesaw: pair 4 changes only the first e; the second pass comes back to seesaw",
         5,
         1700000000,
         {{4, 0},
          {4, 0}, // e -> i: siesaw
          {4, 2},
          {4, 0}, // s -> th: thiesaw
          {4, 0}, // i -> e: theesaw
          {4, 3},
          {4, 3},
          {4, 0}, // th -> s: seesaw, the right word
          {4, 2},
          {4, 1},
          {6, 1},
          {26, 0}, // place 1 becomes a: saesaw
          {4, 0},  // e -> i: saisaw
          {4, 3},
          {4, 1}},
         {"seesaw", "thiesaw", "saesaw", "saisaw"}},
        {"テナ (0x83 'e' 0x83 'i'): no pattern matches inside a character, so the first pass "
         "draws nothing; once the loop has made the lead byte a letter, the e stands alone",
         6,
         1700000000,
         {{4, 0},
          {4, 0},
          {26, 20}, // place 0 becomes u: u e ナ
          {4, 0},   // e -> i: u i ナ
          {4, 0},   // i -> e: u e ナ again
          {4, 3},
          {4, 3},
          {26, 18}}, // place 3, the i inside ナ, becomes s: u e ピ
         {"テナ", "ueナ", "uiナ", "ueピ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        random_.Seed(c.seed);
        EXPECT_EQ(ToUtf8(MakeSpell4Taku(dictionary_, problems_, c.problemNo, random_)), c.captions);
        ExpectDraws(c.seed, c.draws, random_);
    }
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(SpellChoicesTest, UnreadableRightWordGivesVariantsFromTheLoopAlone) {
    Load({"apple,りんご", "broken"});
    random_.Seed(1700000000);
    // The place drawn (0) holds no index, so all four places get a variant
    // made from an empty text: each a letter other than those before it.
    EXPECT_EQ(ToUtf8(MakeSpell4Taku(dictionary_, problems_, 1, random_)),
              (Captions{"u", "i", "s", "z"}));
    ExpectDraws(1700000000,
                {{4, 0},
                 {0, 0},
                 {26, 20}, // "" -> u
                 {1, 0},
                 {26, 8}, // u -> i
                 {4, 3},  // pair 3 (i -> e) misses
                 {1, 0},
                 {26, 18}, // i -> s
                 {4, 2},   // pair 12 (s -> th) misses
                 {1, 0},
                 {26, 25}}, // s -> z
                random_);
    EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{FormatError3});
}

// Over many seeds and words: four different, non-empty captions, exactly one
// the word; a word with no pattern gives a first variant one byte away.
TEST_F(SpellChoicesTest, Invariants) {
    Load({"cup,カップ", "ship,船", "Ship,船舶", "a,ひとつの", "fish,魚", "seesaw,シーソー",
          "\"look after\",世話をする", "chalkily,x", "zz,x", ",空の単語"});
    for (std::int32_t problemNo = 0; problemNo < static_cast<std::int32_t>(problems_.size());
         ++problemNo) {
        ASSERT_EQ(SplitProblemLine(dictionary_, problems_, problemNo), 0);
        const std::string right = dictionary_.Fields()[1];
        std::array<int, 4> rightAt{};
        for (std::uint32_t seed = 0; seed < 1000; ++seed) {
            random_.Seed(seed * 2654435761u + 99u);
            FourChoices c = MakeSpell4Taku(dictionary_, problems_, problemNo, random_);
            SCOPED_TRACE(right + " seed " + std::to_string(seed));
            ASSERT_EQ(std::count(c.begin(), c.end(), right), 1);
            ASSERT_EQ(std::set<std::string>(c.begin(), c.end()).size(), 4u);
            for (std::size_t i = 0; i < 4; ++i) {
                if (c[i] == right)
                    ++rightAt[i];
                else
                    ASSERT_FALSE(c[i].empty());
            }
            if (right == "cup") {
                const std::string& first = c[c[0] == "cup" ? 1 : 0];
                ASSERT_EQ(first.size(), 3u);
                int differing = 0;
                for (std::size_t k = 0; k < 3; ++k)
                    differing += first[k] != right[k];
                ASSERT_EQ(differing, 1) << first;
            }
        }
        for (int n : rightAt)
            EXPECT_GT(n, 150) << right;
    }
    EXPECT_TRUE(prompt_.messages.empty());
}

} // namespace
} // namespace vokabo
