/*
 * Tests for SplitCommaText and JoinCommaText: a table of lines and the fields each splits into,
 * reuse of an output list across calls, a table of field lists and the line each joins into, and a
 * seeded random round trip. Expected texts are written in UTF-8 and passed through Sjis before
 * comparing.
 */
#include "dictionary/CommaText.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using Fields = std::vector<std::string>;

// Lines and fields are written in UTF-8 here and compared as CP932.
Fields Sj(const Fields& utf8) {
    // Converts each field with Sjis, keeping their order and any empty fields.
    Fields out;
    for (const std::string& f : utf8)
        out.push_back(Sjis(f));
    return out;
}

struct SplitCase {
    const char* line;
    Fields fields;
};

TEST(SplitCommaText, FollowsTheLineRules) {
    // Blanks and control bytes up to 0x1F trim or split unquoted fields, a doubled quote inside
    // quotes becomes one quote, and an unclosed quote runs to the end of the line; only one empty
    // last field is dropped, so "apple,,,," gives four fields, not five.
    const SplitCase cases[] = {
        {"apple,りんご,apple.wav", {"apple", "りんご", "apple.wav"}},
        {"apple , りんご", {"apple", "りんご"}},
        {"look after,世話をする", {"look", "after", "世話をする"}},
        {"\"look after\",世話をする,look_after.wav",
         {"look after", "世話をする", "look_after.wav"}},
        {"apple,,apple.wav", {"apple", "", "apple.wav"}},
        {"apple,りんご,", {"apple", "りんご"}},
        {"apple,,", {"apple", ""}},
        {"apple,,,,", {"apple", "", "", ""}},
        {",りんご", {"", "りんご"}},
        {"\"say \"\"hi\"\"\",挨拶", {"say \"hi\"", "挨拶"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"ab\"c,d", {"ab\"c", "d"}},
        {"\"abc", {"abc"}},
        {"\"a,b \"\"c", {"a,b \"c"}},
        {"\"\"", {""}},
        {"", {}},
        {" \t \x01\x1f ", {}},
        {"\t apple \x1f,\x01 りんご \r", {"apple", "りんご"}},
        {" #x", {"#x"}},
        {"a , , b", {"a", "", "b"}},
        {"\"a\" \"b\"", {"a", "b"}},
        // A byte above the blanks (0x7F, the second byte of a double-byte
        // character) is text.
        {"\x7f\x7f,表", {"\x7f\x7f", "表"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommaText(Sjis(c.line)), Sj(c.fields));
    }
}

// The list is resized to each new field count: four old fields become two, then three, and an
// empty line leaves none.
TEST(SplitCommaText, ReusesTheListAndDropsLeftoverFields) {
    Fields fields = {"old1", "old2", "old3", "old4"};
    SplitCommaText("a,\"b c\"", fields);
    EXPECT_EQ(fields, (Fields{"a", "b c"}));
    SplitCommaText("x,y,z", fields);
    EXPECT_EQ(fields, (Fields{"x", "y", "z"}));
    SplitCommaText("", fields);
    EXPECT_TRUE(fields.empty());
}

// A field is quoted only when it holds a comma, quote, space or tab, or when it is the sole field
// and empty; an empty field among others is written bare, as in "a,,b,".
TEST(JoinCommaText, QuotesOnlyWhatMustBeQuoted) {
    const struct {
        Fields fields;
        const char* line;
    } cases[] = {
        {{"03/12/14 08:56", "完了", "全"}, "\"03/12/14 08:56\",完了,全"},
        {{""}, "\"\""},
        {{}, ""},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"say \"hi\"", "x"}, "\"say \"\"hi\"\"\",x"},
        {{"tab\there"}, "\"tab\there\""},
        {{"a", "", "b", ""}, "a,,b,"},
        {{"", ""}, ","},
        {{"ab\"c"}, "\"ab\"\"c\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(JoinCommaText(Sj(c.fields)), Sjis(c.line));
    }
}

// Splitting a joined line gives the fields back, except that an empty last
// field (of two or more) is lost.
TEST(CommaText, JoinThenSplitGivesTheFieldsBack) {
    const std::vector<std::string> pieces = {
        "",  " ",   "\t",           "\x01",     ",",        "\"",       "\"\"", "a", "apple",
        "#", "x y", Sjis("りんご"), Sjis("表"), Sjis("ソ"), Sjis("ｱｲ"), "\x7f", "'", ";",
    };
    // Fixed seed, so a failing round repeats with the same line.
    std::mt19937 gen(12345);
    // Draws uniformly from 0 to n-1; n must be at least 1, which every call here meets.
    auto below = [&](std::size_t n) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(gen));
    };
    Fields split;
    for (int round = 0; round < 5000; ++round) {
        // Zero to five fields, each built from zero to three pieces.
        Fields fields(below(6));
        for (std::string& f : fields) {
            std::size_t parts = below(4);
            for (std::size_t k = 0; k < parts; ++k)
                f += pieces[below(pieces.size())];
        }
        std::string line = JoinCommaText(fields);
        SplitCommaText(line, split);
        Fields expected = fields;
        // Matches the drop rule: {"a", ""} joins to "a," and splits back to {"a"}, while a lone
        // empty field joins to "\"\"" and survives.
        if (expected.size() >= 2 && expected.back().empty())
            expected.pop_back();
        ASSERT_EQ(split, expected) << "line: " << line;
    }
}

} // namespace
} // namespace vokabo
