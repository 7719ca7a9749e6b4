#include "text/ByteFinder.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace vokabo {
namespace {

// A text laid out so that its last byte is the last readable one: the page
// after it is mapped unreadable, so a finder that reads past the end fails.
class TextAtPageEnd {
public:
    explicit TextAtPageEnd(std::string_view text) {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        length_ = (text.size() + page - 1) / page * page + page;
        void* p =
            ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        map_ = static_cast<char*>(p);
        ::mprotect(map_ + length_ - page, page, PROT_NONE);
        data_ = map_ + length_ - page - text.size();
        std::copy(text.begin(), text.end(), data_);
        size_ = text.size();
    }
    ~TextAtPageEnd() { ::munmap(map_, length_); }
    TextAtPageEnd(const TextAtPageEnd&) = delete;
    TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

private:
    char* map_ = nullptr;
    std::size_t length_ = 0;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Where each finder finds needle in text, -1 for nowhere; both must agree
// with the plain byte search.
void ExpectFound(std::string_view text, std::string_view needle, std::ptrdiff_t expected) {
    const TextAtPageEnd at(text);
    for (auto* find : {&FindBytes, &FindBytesPortable}) {
        const char* hit = find(at.data(), at.size(), needle);
        EXPECT_EQ(hit ? hit - at.data() : -1, expected)
            << (find == &FindBytes ? "FindBytes" : "FindBytesPortable") << " of \"" << needle
            << "\" in \"" << text << "\"";
    }
}

TEST(FindBytes, FindsTheFirstPlaceOfTheBytes) {
    using namespace std::string_literals;
    const std::string a16(16, 'a');
    const std::string katakanaA = Sjis("ア"); // 0x83 0x41: its trail byte is "A"
    const std::string hyo = Sjis("表");       // 0x95 0x5C: its trail byte is a backslash
    const struct {
        const char* name;
        std::string text;
        std::string needle;
        std::ptrdiff_t at;
    } cases[] = {
        {"empty text", "", "ab", -1},
        {"text shorter than the needle", "a", "ab", -1},
        {"the whole text", "ab", "ab", 0},
        {"one byte", "xyz", "z", 2},
        {"first and last bytes match, middle not", "axb.ayb.azb", "azb", 8},
        {"last place of a block of sixteen", a16.substr(0, 15) + "bc" + a16, "bc", 15},
        {"needle across the sixteen-byte edge", a16.substr(0, 14) + "wxyz" + a16, "wxyz", 14},
        {"needle's last byte in the next block", a16 + "q" + a16.substr(0, 3) + "r", "qaaar", 16},
        {"at the very end, past the blocks", a16 + a16 + "end", "end", 32},
        {"at the very end of a text of sixteen", a16.substr(0, 13) + "end", "end", 13},
        {"first of several", "..ab..ab..ab", "ab", 2},
        {"a partial match before the match", "abcabd", "abd", 3},
        // The bytes are found wherever they stand: whoever asks checks
        // where characters begin.
        {"an ASCII letter as a trail byte", "xx" + katakanaA + "yy", "A", 3},
        {"a backslash as a trail byte", hyo + "\\", "\\", 1},
        {"a two-byte needle ending on a trail byte", "z" + katakanaA, "\x83\x41", 1},
        {"the trail byte first, the letter later", a16 + katakanaA + "Ab" + a16, "Ab", 18},
        {"a trail byte and letter across the edge", a16.substr(0, 15) + katakanaA + "b", "Ab", 16},
        {"zero bytes are bytes", "a\0b\0c"s, "\0c"s, 3},
        {"high bytes", "\xFF\xFE\xFD\xFC", "\xFD\xFC", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFound(c.text, c.needle, c.at);
    }
}

// Every place of a needle in texts of every length up to past two blocks of
// sixteen, and a near miss (its last byte wrong) at the same places.
TEST(FindBytes, FindsANeedleAtEveryPlaceOfEveryLength) {
    for (const std::string needle : {"ab", "xyz", "needle-longer-than-sixteen"}) {
        for (std::size_t length = needle.size(); length <= 48; ++length) {
            for (std::size_t at = 0; at + needle.size() <= length; ++at) {
                std::string text(length, '.');
                text.replace(at, needle.size(), needle);
                ExpectFound(text, needle, static_cast<std::ptrdiff_t>(at));
                text[at + needle.size() - 1] = '#';
                ExpectFound(text, needle, -1);
            }
        }
    }
}

// The text of the pieces asked about: lines of a small dictionary, some
// holding the needle, one only as bytes off a character's start.
struct Piece {
    std::size_t from;
    std::size_t length;
};

std::vector<Piece> LinesOf(std::string_view text) {
    std::vector<Piece> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back({start, i - start});
            start = i + 1;
        }
    }
    lines.push_back({start, text.size() - start});
    return lines;
}

TEST(WindowedByteFinder, AnswersAsASearchOfEachPieceWouldWhateverTheWindow) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "word" + std::to_string(i) + "," + Sjis("意味");
        if (i % 7 == 3)
            text += "needle";
        if (i % 11 == 5)
            text += Sjis("ア") + "nee"; // its trail byte and "nee": no needle
        if (i == 39)
            text += "ne";
        text += "\n";
    }
    text += "last,needle"; // at the very end of the text
    const TextAtPageEnd at(text);
    const std::vector<Piece> lines = LinesOf(at.view());
    for (const std::string needle : {"needle", "e", "Anee", "word3", "\nword", "absent"}) {
        for (std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{16},
                                   std::size_t{100}, WindowedByteFinder::DefaultWindow}) {
            SCOPED_TRACE("needle \"" + needle + "\", window " + std::to_string(window));
            auto expected = [&](const Piece& p) {
                return at.view().substr(p.from, p.length).find(needle) != std::string_view::npos;
            };
            // From the start towards the end, as a search asks.
            WindowedByteFinder forward(at.view(), needle, window);
            for (const Piece& p : lines)
                EXPECT_EQ(forward.Holds(p.from, p.length), expected(p)) << "line at " << p.from;
            // Every other line, then going back, then pieces of two lines
            // (a needle across a line end is in the piece, not in either line).
            WindowedByteFinder skipping(at.view(), needle, window);
            for (std::size_t i = 0; i < lines.size(); i += 2)
                EXPECT_EQ(skipping.Holds(lines[i].from, lines[i].length), expected(lines[i]));
            for (std::size_t i = lines.size(); i-- > 0;)
                EXPECT_EQ(skipping.Holds(lines[i].from, lines[i].length), expected(lines[i]));
            WindowedByteFinder pairs(at.view(), needle, window);
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                const Piece two{lines[i].from,
                                lines[i + 1].from + lines[i + 1].length - lines[i].from};
                EXPECT_EQ(pairs.Holds(two.from, two.length), expected(two));
            }
        }
    }
}

TEST(WindowedByteFinder, APieceShorterThanTheNeedleHoldsNothing) {
    const std::string text = "abcabc";
    WindowedByteFinder finder(text, "abc");
    EXPECT_FALSE(finder.Holds(0, 2));
    EXPECT_FALSE(finder.Holds(4, 2));
    EXPECT_TRUE(finder.Holds(3, 3));
    EXPECT_FALSE(finder.Holds(1, 4));
}

} // namespace
} // namespace vokabo
