// The one rule by which every file reader cuts its text into lines (the
// entry files, the settings file, separated text brought in).
#include "text/Lines.h"

#include <gtest/gtest.h>
#include <string>

namespace vokabo {
namespace {

TEST(NextLine, EndsAtLfAndDropsTheCrBeforeIt) {
    struct Case {
        std::string text;
        std::string lines; // each line in brackets
    };
    const Case cases[] = {
        {"", ""},
        {"a", "[a]"},
        {"a\n", "[a]"},
        {"a\r\nb\r\n", "[a][b]"},
        {"a\nb", "[a][b]"},
        // A CR LF cut short at the text's end is a line end too.
        {"a\r\nb\r", "[a][b]"},
        // A lone CR is a byte of its line; only one CR goes with the LF.
        {"a\rb\r\n", "[a\rb]"},
        {"a\r\r\n", "[a\r]"},
        {"\r", "[]"},
        {"\n\r\n\n", "[][][]"},
        {std::string("a\0b\n", 4), std::string("[a\0b]", 5)},
    };
    for (const Case& c : cases) {
        std::string lines;
        std::size_t pos = 0;
        while (pos < c.text.size()) {
            const std::size_t before = pos;
            lines += "[" + std::string(NextLine(c.text, pos)) + "]";
            ASSERT_GT(pos, before);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    // From the end: an empty line, and pos stays.
    std::size_t end = 3;
    EXPECT_EQ(NextLine("abc", end), "");
    EXPECT_EQ(end, 3u);
}

} // namespace
} // namespace vokabo
