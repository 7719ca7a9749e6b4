/*
 * Checks that byte sort keys made from CP932 text order as the case-blind locale comparison does,
 * that appending keeps what the output already held, and that a maker's fixed-length head is
 * always a start of the whole key and never written past the length asked. Keys are built by a
 * small helper and compared by sign only.
 */
#include "text/Cp932.h"
#include "text/SortKeyMaker.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

// Cuts a comparison result down to -1, 0 or 1, since both comparisons promise only a sign; for
// example 7 gives 1.
int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The key starts empty, so the result holds the key alone.
std::string Key(const std::string& cp932) {
    std::string key;
    AppendLocaleSortKey(cp932, key);
    return key;
}

TEST(AppendLocaleSortKey, KeysOrderAsTheComparison) {
    std::vector<std::string> texts = {"",      " ",       "a",     "A",         "ab",
                                      "AB",    "Banana",  "apple", "10",        "9",
                                      "1.wav", "zoo.wav", "a\x80", "a\xFF\x83", "\x83\xBF"};
    for (const char* utf8 : {"あ", "ア", "ｱ", "果物", "くだもの", "Ａ", "ａ", "ä", "Ä", "ばなな",
                             "バナナ", "はなな", "Ω", "ω", "表", "能"})
        texts.push_back(Sjis(utf8));
    // Every ordered pair is tried, each text with itself included, so equal texts must give equal
    // keys; the keys are compared byte by byte by std::string::compare.
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            EXPECT_EQ(Sign(Key(a).compare(Key(b))), Sign(CompareLocaleIgnoreCase(a, b)))
                << Cp932ToUtf8(a) << " / " << Cp932ToUtf8(b);
}

TEST(AppendLocaleSortKey, AppendsToWhatIsThere) {
    std::string out = "xy";
    AppendLocaleSortKey("apple", out);
    EXPECT_EQ(out, "xy" + Key("apple"));
    EXPECT_EQ(Key("apple"), Key("APPLE"));
    EXPECT_FALSE(Key("a").empty());
}

// A head is the whole key's first bytes, for every length asked, whatever
// the text: a sort that compares heads first and whole keys only on a tie
// then keeps the whole keys' order.
TEST(LocaleSortKeyMaker, HeadIsTheStartOfTheWholeKey) {
    std::vector<std::string> texts = {
        "",      " ",    "a",       "A",        "internationalization", "INTERNATIONALIZATIONS",
        "a\x80", "\xFF", "abc\x81", "\x85\x40", std::string(300, 'z')};
    for (const char* utf8 : {"果物", "くだもの", "果物くだもの果物くだもの", "ｸﾀﾞﾓﾉ",
                             "ばばばばばばばば", "Ωω", "国際化国際化国際化b", "、"})
        texts.push_back(Sjis(utf8));
    const LocaleSortKeyMaker maker;
    for (const std::string& text : texts) {
        std::string whole;
        maker.Append(text, whole);
        ASSERT_EQ(whole, Key(text));
        for (std::size_t count = 0; count <= whole.size() + 2; ++count) {
            // For count 0 the buffer is one guard byte, which must still read 0x7F afterwards.
            std::string head(count + 1, '\x7F'); // one byte past count: never written
            const std::size_t made =
                maker.Head(text, reinterpret_cast<unsigned char*>(head.data()), count);
            // The length made is capped by the whole key: asking whole.size() + 2 bytes gives
            // whole.size().
            EXPECT_EQ(made, std::min(count, whole.size())) << Cp932ToUtf8(text) << " " << count;
            EXPECT_EQ(head.substr(0, made), whole.substr(0, made))
                << Cp932ToUtf8(text) << " " << count;
            EXPECT_EQ(head[count], '\x7F') << Cp932ToUtf8(text) << " " << count;
        }
    }
}

} // namespace
} // namespace vokabo
