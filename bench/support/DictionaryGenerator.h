// A deterministic CP932 dictionary for measurements, shaped like a real one:
// about 38 bytes a line with CR LF, a wave-file name on a third of the lines,
// quoted fields holding blanks or commas on a tenth, comment lines on 1 %,
// Japanese meanings of kana and kanji.
#pragma once

#include "text/Cp932.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokabo::bench {

class DictionaryGenerator {
public:
    explicit DictionaryGenerator(std::uint64_t seed = 20261216) : state_(seed) {
        // Includes characters whose trail byte is '\' (表, ソ, 能) or '@'..'~'.
        std::string pool = Utf8ToCp932("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへ"
                                       "ほまみむめもやゆよらりるれろわをん"
                                       "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘ"
                                       "ホマミムメモヤユヨラリルレロワヲン"
                                       "表能予申十貼構日本語学生先時間食飲見行来話書読聞会社員自分"
                                       "事物人手心気持思考言葉意味単発音"
                                       "練習問題答正誤速遅高低大小長短新古明暗強弱早遠近多少");
        for (std::size_t i = 0; i + 1 < pool.size(); i += 2)
            kanaKanji_.push_back(pool.substr(i, 2));
        comma_ = Utf8ToCp932("、");
    }

    std::string Generate(std::size_t lines) {
        std::string text;
        text.reserve(lines * 40);
        for (std::size_t i = 0; i < lines; ++i) {
            AppendLine(text);
            text += "\r\n";
        }
        return text;
    }

private:
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

    std::string Word() {
        static const char* const syllables[] = {"ab", "re",  "con", "tion", "st",   "an", "ing",
                                                "ex", "pro", "ar",  "ly",   "ment", "in", "ou",
                                                "er", "de",  "al",  "com",  "ve",   "ble"};
        std::string w;
        std::uint32_t n = 3 + Below(3);
        for (std::uint32_t k = 0; k < n; ++k)
            w += syllables[Below(20)];
        return w;
    }

    std::string Meaning(std::uint32_t chars) {
        std::string m;
        for (std::uint32_t k = 0; k < chars; ++k)
            m += kanaKanji_[Below(static_cast<std::uint32_t>(kanaKanji_.size()))];
        return m;
    }

    void AppendLine(std::string& text) {
        std::uint32_t kind = Below(100);
        if (kind == 0) {
            text += "# ";
            text += Meaning(6 + Below(8));
            return;
        }
        std::string word = Word();
        if (kind <= 10) {
            // A tenth: quoted fields that hold blanks or commas.
            if (kind <= 5)
                text += "\"" + word + " " + Word() + "\"," + Meaning(3 + Below(5));
            else
                text += word + ",\"" + Meaning(2 + Below(4)) + ", " + Meaning(2 + Below(4)) + "\"";
        } else {
            text += word;
            text += ',';
            text += Meaning(6 + Below(7));
            if (Below(4) == 0) {
                text += comma_;
                text += Meaning(2 + Below(3));
            }
        }
        if (Below(3) == 0) {
            text += ',';
            text += word;
            text += ".wav";
        }
    }

    std::uint64_t state_;
    std::vector<std::string> kanaKanji_;
    std::string comma_;
};

} // namespace vokabo::bench
