#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokabo {
namespace {

int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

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

} // namespace
} // namespace vokabo
