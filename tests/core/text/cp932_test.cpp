#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <vector>

using namespace vokabo;

namespace {

// Texts below are spelled in CP932 bytes so that what is tested is the bytes
// the program holds, not what an editor made of them.
const std::string kHyo = "\x95\x5C";                     // 表: trail byte is '\'
const std::string kSo = "\x83\x5C";                      // ソ: trail byte is '\'
const std::string kA = "\x83\x41";                       // ア: trail byte is 'A'
const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA"; // 日本語
const std::string kHalfA = "\xB1";                       // ｱ (half-width)
const std::string kHiraA = "\x82\xA0";                   // あ
const std::string kFullA = "\x82\x60";                   // Ａ
const std::string kFullLowA = "\x82\x81";                // ａ
const std::string kFffd = "\xEF\xBF\xBD";

std::string Hex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// The UTF-16 of a UTF-8 text, by ICU, to check our converter against.
std::u16string Utf16Of(const std::string& utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

} // namespace

TEST(Cp932Conversion, RoundTripsThroughUtf8AndUtf16) {
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ASCII, with ~ and \\", "plain ASCII, with ~ and \\"},
        {kHyo + kSo, "表ソ"},
        {kNihongo, "日本語"},
        {kHalfA + "\xDF", "ｱﾟ"},
        {"\x87\x40\xFA\x5C\xFA\x40", "①纊ⅰ"},   // NEC and IBM extensions
        {"\x81\x60\x81\x5F\x81\x7C", "～＼－"}, // where CP932 differs from Shift-JIS
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x1A\x1C\x7F", "\x1A\x1C\x7F"}, // control codes pass untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.cp932));
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
        EXPECT_EQ(Utf16ToCp932(Cp932ToUtf16(c.cp932)), c.cp932);
    }
    // The NEC-selected copy of an IBM extension reads as the same character;
    // writing gives the IBM code back, as Windows does.
    EXPECT_EQ(Cp932ToUtf8("\xED\x40"), "纊");
}

TEST(Cp932Conversion, LongTextCrossesTheInternalBuffer) {
    std::string cp932;
    for (int i = 0; i < 5000; ++i)
        cp932 += kHyo + "a";
    cp932 += "\x80"; // a bad byte after many full buffers
    cp932 += kSo;
    std::string utf8 = Cp932ToUtf8(cp932);
    EXPECT_EQ(utf8.size(), 5000u * 4 + 3 + 3);
    EXPECT_EQ(utf8.substr(utf8.size() - 6), kFffd + "ソ");
    EXPECT_EQ(Utf8ToCp932(utf8), cp932.substr(0, cp932.size() - 3) + "?" + kSo);
    EXPECT_EQ(Cp932ToUtf16(cp932).size(), 10000u + 2);
}

// Bytes that are not CP932 show as one U+FFFD each; the text around them stays.
TEST(Cp932Conversion, BadBytesShowAsReplacementOneEach) {
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"a\x80z", "a" + kFffd + "z"},
        {"a\xA0z", "a" + kFffd + "z"},
        {"a\xFDz", "a" + kFffd + "z"},
        {"a\xFE\xFFz", "a" + kFffd + kFffd + "z"},
        {"a\x83", "a" + kFffd},                     // lone lead byte at the end
        {"a\x83 z", "a" + kFffd + " z"},            // lead byte, then no trail byte
        {"\x83\x7F" + kHyo, kFffd + "\x7F" + "表"}, // 0x7F is never a trail byte
        {"\x85\x40", kFffd + "@"},                  // unassigned pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.cp932));
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(Cp932ToUtf16(c.cp932), Utf16Of(c.utf8));
    }
}

// What has no CP932 form becomes '?', one per character; broken input too.
TEST(Cp932Conversion, UnmappableBecomesQuestionMark) {
    struct Case {
        std::string utf8;
        std::string cp932;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80z", "a?z"}, // emoji: four bytes, one '?'
        {"\xC2\xA6", "?"},             // broken bar
        {"\xED\xA0\x80x", "?x"},       // a surrogate spelled in UTF-8
        {"a\xFFz", "a?z"},             // not UTF-8 at all
        {"\xE6\x97"
         "a",
         "??a"}, // cut-short character: each byte left over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.utf8));
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
    }

    struct Case16 {
        std::u16string utf16;
        std::string cp932;
    };
    const Case16 cases16[] = {
        {u"a\U0001F600z", "a?z"},                 // pair: one character, one '?'
        {std::u16string(u"\xD800") + u"a", "?a"}, // lone high half keeps the next unit
        {std::u16string(u"\xDC00") + u"a", "?a"}, // lone low half
        {std::u16string(u"a\xD800"), "a?"},       // lone high half at the very end
        {u"\u00A6\u65E5", "?\x93\xFA"},
    };
    for (const Case16& c : cases16) {
        SCOPED_TRACE(c.cp932);
        EXPECT_EQ(Utf16ToCp932(c.utf16), c.cp932);
    }
}

// Every double-byte character: only the capitals of full-width Latin, Greek
// and Cyrillic fold, each to the lower case that Unicode gives it.
TEST(FoldCase, FoldsTheThreeAlphabetsAndNothingElseOfDoubleByte) {
    int folded = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string u = Cp932ToUtf16(ch);
            bool isCapital =
                u.size() == 1 &&
                ((u[0] >= 0xFF21 && u[0] <= 0xFF3A) || (u[0] >= 0x0391 && u[0] <= 0x03A9) ||
                 (u[0] >= 0x0410 && u[0] <= 0x042F) || u[0] == 0x0401);
            std::string expected = ch;
            if (isCapital) {
                std::u16string lower(1, static_cast<char16_t>(u_tolower(u[0])));
                expected = Utf16ToCp932(lower);
                ++folded;
            }
            ASSERT_EQ(Hex(FoldCase(ch)), Hex(expected)) << "for " << Hex(ch);
        }
    }
    EXPECT_EQ(folded, 26 + 24 + 33);
}

TEST(FoldCase, SingleBytesAndTrailBytes) {
    for (int c = 0; c < 0x100; ++c) {
        if (IsLeadByte(static_cast<unsigned char>(c)))
            continue;
        std::string s(1, static_cast<char>(c));
        std::string expected =
            (c >= 'A' && c <= 'Z') ? std::string(1, static_cast<char>(c + 32)) : s;
        EXPECT_EQ(FoldCase(s), expected) << "byte " << c;
    }
    // A trail byte in 'A'..'Z' is part of its character, never a letter.
    EXPECT_EQ(FoldCase(kA + "A" + kA), kA + "a" + kA);
    EXPECT_EQ(FoldCase("X" + kSo + "Y"), "x" + kSo + "y");
    // A lone lead byte at the end is kept; the byte before it still folds.
    EXPECT_EQ(FoldCase("Q\x82"), "q\x82");
    // A lead byte takes the next byte along even when that is ASCII.
    EXPECT_EQ(FoldCase("\x82Z"), "\x82Z");
}

TEST(SameTextIgnoreCase, IgnoresLetterCaseOnly) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Apple", "aPPLE", true},
        {kFullA + "\x82\x61", kFullLowA + "\x82\x82", true},            // ＡＢ / ａｂ
        {"\x83\x9F\x84\x40\x84\x4E", "\x83\xBF\x84\x70\x84\x7E", true}, // ΑАН / αан
        {kFullA, "a", false},                                           // width is not folded
        {kFullA, "A", false},
        {kA, kHalfA, false},     // nor kana width
        {kA, kHiraA, false},     // nor hiragana/katakana
        {"a b", "a  b", false},  // nor blanks
        {kA, "\x83\x61", false}, // ア vs ャ: trail bytes 'A' and 'a'
        {"", "", true},
        {"ab", "abc", false},
        {kHyo, kSo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.a) + "/ " + Hex(c.b));
        EXPECT_EQ(SameTextIgnoreCase(c.a, c.b), c.same);
        EXPECT_EQ(SameTextIgnoreCase(c.b, c.a), c.same);
    }
    EXPECT_TRUE(SameText("Abc", "Abc"));
    EXPECT_FALSE(SameText("Abc", "abc"));
}

TEST(FindOnBoundary, MatchesOnlyWhereACharacterBegins) {
    constexpr std::size_t npos = std::string_view::npos;
    struct Case {
        std::string hay, needle;
        std::size_t at;
    };
    const Case cases[] = {
        {kA, "A", npos},                            // A must not match inside ア
        {kA + "A", "A", 2},                         // ... but after it
        {kA + kA, "A" + std::string("\x83"), npos}, // across two characters
        {kHyo, "\\", npos},                         // '\' inside 表
        {kSo + "\\", "\\", 2},
        {"\x8E\x9F" + kHyo + "\x8E\xA6", kHyo, 2}, // 次表示 style: whole character
        {kHalfA + "A", "A", 1},                    // half-width kana is one byte
        {"abcabc", "ca", 2},
        {"abc", "", 0},
        {"", "", 0},
        {"", "a", npos},
        {"ab", "abc", npos},
        {"a\x83", "\x83", 1}, // lone lead byte at the end is a character
        {kNihongo, "\x96\x7B", 2},
        {kNihongo, "\xFA\x96", npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.hay) + "/ " + Hex(c.needle));
        EXPECT_EQ(FindOnBoundary(c.hay, c.needle), c.at);
        EXPECT_EQ(ContainsOnBoundary(c.hay, c.needle), c.at != npos);
    }
}

TEST(CompareLocaleIgnoreCase, OrdersWithoutRegardToCase) {
    EXPECT_EQ(CompareLocaleIgnoreCase("apple", "APPLE"), 0);
    EXPECT_EQ(CompareLocaleIgnoreCase(kFullA, kFullLowA), 0);
    EXPECT_LT(CompareLocaleIgnoreCase("apple", "Banana"), 0);
    EXPECT_GT(CompareLocaleIgnoreCase("Banana", "apple"), 0);
    EXPECT_LT(CompareLocaleIgnoreCase("a", "ab"), 0);
    EXPECT_LT(CompareLocaleIgnoreCase("", "a"), 0);
    EXPECT_LT(CompareLocaleIgnoreCase("\x82\xA0", "\x82\xA2"), 0); // あ < い
    // Accents still count at this strength.
    EXPECT_NE(CompareLocaleIgnoreCase("\x83\xBF", "a"), 0);
    // Broken bytes compare without harm, and consistently.
    int c = CompareLocaleIgnoreCase("a\x80", "a\xFF\x83");
    EXPECT_EQ(CompareLocaleIgnoreCase("a\xFF\x83", "a\x80"), -c);
}
