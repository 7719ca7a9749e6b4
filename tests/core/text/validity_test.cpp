#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>

namespace vokabo {
namespace {

TEST(IsValidCp932, AcceptsExactlyWhatTheCodePageDecodes) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii, \x01\x7f"s + '\0', true},
        {Sjis("りんご、ｱｲｳ・漢字①ⅰ"), true},
        {"\xB1\xDF\xA1", true}, // half-width katakana
        {"\xF0\x40", true},     // user-defined area
        {"\x80", false},        // no such byte
        {"\xA0", false},
        {"\xFD", false},
        {"\xFE", false},
        {"\xFF", false},
        {"ab\x82", false},             // lead byte at the very end
        {"ab\x82\r\n", false},         // lead byte cut off by a line end
        {"\x81\x7F", false},           // 0x7F is no trail byte
        {"\x85\x40", false},           // unassigned row
        {"\x88\x40", false},           // unassigned start of the kanji row
        {"12345678\x82\xA0xyz", true}, // past the eight-byte fast path
        {"12345678\xA0xyz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(IsValidCp932(c.bytes), c.valid);
    }
}

TEST(IsValidUtf8, IsStrict) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"ascii only", true},
        {"りんご é 😀", true},
        {"\xEF\xBB\xBF", true},
        {"\xC2\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\x80", false},            // continuation byte alone
        {"\xC0\xAF", false},        // overlong
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE3\x81", false}, // cut short
        {"\xE3\x81\x41", false},
        {"12345678\xE3\x81\x82", true},
        {"12345678\xFF", false},
        {Sjis("りんご"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

} // namespace
} // namespace vokabo
