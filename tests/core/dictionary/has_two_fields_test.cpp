#include "dictionary/CommaText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

TEST(HasTwoFields, AgreesWithTheSplitOnChosenLines) {
    const char* const lines[] = {
        "",
        " ",
        "\t",
        "a",
        "a,",
        "a, ",
        "a,,",
        "a,b",
        "a b",
        " a ",
        ",",
        ",,",
        ",a",
        "\"a\"",
        "\"a\"b",
        "\"a\" ,",
        "\"a\",b",
        "\"a\"\"b\"",
        "\"a\"\"",
        "\"a\"\"\",x",
        "\"",
        "\"\"",
        "\"\",",
        "\"\",\"\"",
        "a\"b\",c",
        "a\x01"
        "b",
        "\x83\x41,",
        "\x83\x41,b",
        "\x82\xA0 x",
        "a ,  b",
    };
    for (const char* line : lines)
        EXPECT_EQ(HasTwoFields(line), SplitCommaText(line).size() >= 2) << '[' << line << ']';
}

// The next random line of up to 25 bytes that steer the split (commas,
// quotes, blanks, a double-byte character, a lone lead byte, NUL), in every
// mix; long enough for the check's eight-byte steps.
std::string RandomLine(std::uint64_t& state) {
    static const std::string alphabet =
        std::string("a,\" \t\x83\x41!\xFF", 9) + std::string(1, '\0');
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::uint64_t bits = state;
    const std::size_t length = (bits >> 58) % 26;
    std::string line;
    for (std::size_t k = 0; k < length; ++k) {
        bits = bits * 6364136223846793005ull + 1;
        line += alphabet[(bits >> 59) % alphabet.size()];
    }
    return line;
}

TEST(HasTwoFields, AgreesWithTheSplitOnRandomLines) {
    std::uint64_t state = 12345;
    for (int n = 0; n < 200000; ++n) {
        const std::string line = RandomLine(state);
        ASSERT_EQ(HasTwoFields(line), SplitCommaText(line).size() >= 2) << '[' << line << ']';
    }
}

// Every field of a line, and the one past the last, as the split gives them;
// a view into the line wherever no quote had to be undone.
TEST(CommaTextField, AgreesWithTheSplitOnRandomLines) {
    std::uint64_t state = 6789;
    std::string scratch;
    for (int n = 0; n < 100000; ++n) {
        const std::string line = RandomLine(state);
        const std::vector<std::string> fields = SplitCommaText(line);
        for (std::size_t i = 0; i <= fields.size(); ++i) {
            const std::optional<std::string_view> field = CommaTextField(line, i, scratch);
            if (i == fields.size()) {
                ASSERT_FALSE(field.has_value()) << '[' << line << "] " << i;
                continue;
            }
            ASSERT_TRUE(field.has_value()) << '[' << line << "] " << i;
            ASSERT_EQ(*field, fields[i]) << '[' << line << "] " << i;
            const bool inLine = field->data() >= line.data() &&
                                field->data() + field->size() <= line.data() + line.size();
            const bool hadQuotes = fields[i].find('"') != std::string::npos;
            ASSERT_TRUE(inLine || hadQuotes) << '[' << line << "] " << i;
        }
    }
}

} // namespace
} // namespace vokabo
