// The file of entry lines as both of its files use it, the weak words' marks
// and the review states: what it keeps byte for byte (lines it does not
// understand, a second line of an entry, lines of tens of megabytes), the
// pieces it writes in, one dictionary's entries found before and after the
// lines are cut, and the save's error texts.
#include "entries/EntryLineFile.h"
#include "entries/LockedResave.h"
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "ports/Clock.h"
#include "review/ReviewStates.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vokabo {
namespace {

// What each file's lines carry after the names: a value as read ({v}), a
// second line's value ({w}), and a value set by the test ({c}).
template <class Line> struct Sample;

template <> struct Sample<WeakMarkLine> {
    static constexpr const char* kRead = "2";
    static constexpr const char* kSecond = "02";
    static constexpr const char* kSetText = "0";
    static std::int32_t Set() { return 0; }
};

template <> struct Sample<ReviewStateLine> {
    static constexpr const char* kRead = "2.3065,2.11810397,2026/12/01,2026/12/04,1,0";
    static constexpr const char* kSecond = "9,9,2026/12/01,2026/12/04,1,0";
    static constexpr const char* kSetText = "0.212,6.4133,2026/12/17,2026/12/18,1,0";
    static MemoryState Set() {
        return {0.212, 6.4133, DayNumber(2026, 12, 17), DayNumber(2026, 12, 18), 1, 0};
    }
};

// The text with {v}, {w} and {c} put in for Line.
template <class Line> std::string Filled(std::string text) {
    const std::pair<const char*, const char*> marks[] = {{"{v}", Sample<Line>::kRead},
                                                         {"{w}", Sample<Line>::kSecond},
                                                         {"{c}", Sample<Line>::kSetText}};
    for (const auto& [mark, value] : marks)
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, 3, value);
    return text;
}

// The entries of d.csv as ForEachOf gives them: "word/meaning" joined by " ".
template <class Line> std::string EntriesOf(const EntryLineFile<Line>& file) {
    std::string found;
    file.ForEachOf("d.csv", [&](std::string_view word, std::string_view meaning, const auto&) {
        found += (found.empty() ? "" : " ") + std::string(word) + "/" + std::string(meaning);
    });
    return found;
}

template <class Line> class EntryLineFileTest : public ::testing::Test {};
using Lines = ::testing::Types<WeakMarkLine, ReviewStateLine>;
TYPED_TEST_SUITE(EntryLineFileTest, Lines);

// Every file read, an entry set and one added: what is written. Lines are
// written with CR LF whatever they had; everything else stays where it was.
TYPED_TEST(EntryLineFileTest, KeepsWhatItDoesNotUnderstandByteForByte) {
    struct Case {
        const char* name;
        const char* file;
        std::size_t entries;
        const char* d;       // the entries of d.csv, word/meaning
        const char* written; // after a set of (d.csv, a, b) and of (d.csv, new, n)
    };
    const Case cases[] = {
        {"LF alone and a last line without its end", "d.csv,a,b,{v}\nd.csv,c,d,{v}", 2, "a/b c/d",
         "d.csv,a,b,{c}\r\nd.csv,c,d,{v}\r\nd.csv,new,n,{c}\r\n"},
        {"a CR LF cut short at the end", "d.csv,a,b,{v}\r", 1, "a/b",
         "d.csv,a,b,{c}\r\nd.csv,new,n,{c}\r\n"},
        {"a lone CR is a byte of its line", "x\ry\r\nd.csv,a,b,{v}\r\n", 1, "a/b",
         "x\ry\r\nd.csv,a,b,{c}\r\nd.csv,new,n,{c}\r\n"},
        // The first line counts; the second, which a newer version or another
        // copy may have written, stays as it was read.
        {"a second line of an entry", "d.csv,a,b,{v}\r\n\"d.csv\",a,\"b\",{w}\r\nd.csv,a,b,{v}\r\n",
         1, "a/b",
         "d.csv,a,b,{c}\r\n\"d.csv\",a,\"b\",{w}\r\nd.csv,a,b,{v}\r\nd.csv,new,n,{c}\r\n"},
        {"lines of other shapes",
         "# d.csv\r\n\r\n#d.csv,a,b,{v}\r\n,a,b,{v}\r\nd.csv,a,b\r\nd.csv,a,b,{v},x\r\n", 0, "",
         "# d.csv\r\n\r\n#d.csv,a,b,{v}\r\n,a,b,{v}\r\nd.csv,a,b\r\nd.csv,a,b,{v},x\r\n"
         "d.csv,a,b,{c}\r\nd.csv,new,n,{c}\r\n"},
        {"a dictionary beginning with a hash, quoted", "\"#d.csv\",a,b,{v}\r\nd.csv,e,f,{v}\r\n", 2,
         "e/f", "\"#d.csv\",a,b,{v}\r\nd.csv,e,f,{v}\r\nd.csv,a,b,{c}\r\nd.csv,new,n,{c}\r\n"},
    };
    using Line = TypeParam;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryLineFile<Line> uncut;
        uncut.Parse(Filled<Line>(c.file));
        EXPECT_EQ(EntriesOf(uncut), c.d) << "found in the bytes";
        EntryLineFile<Line> file;
        file.Parse(Filled<Line>(c.file));
        EXPECT_EQ(file.size(), c.entries);
        EXPECT_EQ(EntriesOf(file), c.d) << "found in the rows";
        EXPECT_FALSE(file.Changed());
        file.Set("d.csv", "a", "b", Sample<Line>::Set());
        file.Set("d.csv", "new", "n", Sample<Line>::Set());
        EXPECT_EQ(file.Text(), Filled<Line>(c.written));
    }
}

// An entry's line that goes (a mark taken away) leaves its second line, which
// counts at the next read.
TYPED_TEST(EntryLineFileTest, ARemovedEntrysSecondLineStaysAndCountsWhenReadAgain) {
    using Line = TypeParam;
    EntryLineFile<Line> file;
    file.Parse(Filled<Line>("d.csv,a,b,{v}\r\nd.csv,a,b,{w}\r\n"));
    file.Remove("d.csv", "a", "b");
    EXPECT_EQ(file.Find("d.csv", "a", "b"), nullptr);
    EXPECT_EQ(file.Text(), Filled<Line>("d.csv,a,b,{w}\r\n"));
    EntryLineFile<Line> again;
    again.Parse(file.Text());
    EXPECT_NE(again.Find("d.csv", "a", "b"), nullptr);
    EXPECT_EQ(again.size(), 1u);
}

// Lines of tens of megabytes beside short ones, of every kind: none lost,
// none cut, each where it was. A long line that is written as it was read is
// handed to the write as it stands in the bytes read, not copied into a piece.
TYPED_TEST(EntryLineFileTest, LinesOfTensOfMegabytesAreKeptWhereTheyStand) {
    using Line = TypeParam;
    constexpr std::size_t kLong = 20u << 20;
    std::string foreign(kLong, 'x');
    foreign[kLong / 2] = '\r';
    foreign[kLong / 3] = ',';
    foreign[kLong / 4] = '"';
    const std::string comment = "#" + std::string(kLong, 'c');
    const std::string longEntry = "d.csv," + std::string(kLong, 'w') + ",m," + Sample<Line>::kRead;
    const std::string last(kLong, 'z');
    const std::string lines[] = {Filled<Line>("d.csv,a,b,{v}"),
                                 foreign,
                                 Filled<Line>("d.csv,c,d,{v}"),
                                 longEntry,
                                 comment,
                                 "foreign",
                                 last};
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    text.resize(text.size() - 2); // the last line without its end

    EntryLineFile<Line> file;
    file.Parse(std::string(text));
    EXPECT_EQ(EntriesOf(file), "a/b c/d " + std::string(kLong, 'w') + "/m");
    EXPECT_EQ(file.size(), 3u);
    file.Set("d.csv", "c", "d", Sample<Line>::Set());
    file.Set("d.csv", "new", "n", Sample<Line>::Set());

    std::string expected;
    for (const std::string& line : lines)
        expected += (line == lines[2] ? Filled<Line>("d.csv,c,d,{c}") : line) + "\r\n";
    expected += Filled<Line>("d.csv,new,n,{c}\r\n");
    std::string written;
    std::vector<std::string_view> pieces;
    ASSERT_TRUE(file.WriteText([&](std::string_view piece) {
        written += piece;
        pieces.push_back(piece);
        return true;
    }));
    EXPECT_TRUE(written == expected)
        << "written " << written.size() << " bytes, expected " << expected.size();
    for (const std::string* line : {&std::as_const(foreign), &comment, &last}) {
        const std::size_t at = text.find(*line);
        const bool asItStands = std::any_of(pieces.begin(), pieces.end(), [&](std::string_view p) {
            return p.data() == file.ReadBytes().data() + at && p.size() == line->size();
        });
        EXPECT_TRUE(asItStands) << "the line at " << at;
    }
    // Read again, the same.
    EntryLineFile<Line> again;
    again.Parse(std::move(written));
    EXPECT_TRUE(again.TextIsReadBytes());
}

// The error box's texts of both files, as they have always read.
TEST(EntryLineFileSave, ErrorTextsNameTheFile) {
    test::TempFolder folder;
    TIniFileUnit settings(folder.Path("vokabo"));
    testing::FakePrompt prompt;
    StudyHistory history(settings, prompt);
    class NoClock : public Clock {
    public:
        std::tm Now() override { return {}; }
        std::time_t Seconds() override { return 0; }
    } clock;
    const WeakWords weak(settings, history, prompt);
    const ReviewStates review(settings, history, prompt, clock);
    struct Case {
        SaveOutcome outcome;
        const char* weak;
        const char* review;
    };
    const Case cases[] = {
        {SaveOutcome::Refused,
         "苦手な単語の保存に失敗しました。書込み権限がないか、ディスクの容量が不足している可能性が"
         "あります。\n苦手な単語のファイル:",
         "復習の記録の保存に失敗しました。書込み権限がないか、ディスクの容量が不足している可能性が"
         "あります。\n復習の記録のファイル:"},
        {SaveOutcome::Unreadable,
         "苦手な単語のファイルを読み込めないため、苦手な単語を保存できませんでした。\n苦手な単語の"
         "ファイル:",
         "復習の記録のファイルを読み込めないため、復習の記録を保存できませんでした。\n復習の記録の"
         "ファイル:"},
        {SaveOutcome::Busy,
         "苦手な単語の保存に失敗しました。同時に起動しているこのプログラムがファイルを使ったまま応"
         "答しません。苦手な単語は次の保存で書き込みます。\n苦手な単語のファイル:",
         "復習の記録の保存に失敗しました。同時に起動しているこのプログラムがファイルを使ったまま応"
         "答しません。復習の記録は次の保存で書き込みます。\n復習の記録のファイル:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weak.SaveErrorText(c.outcome), Sjis(c.weak) + weak.FileName());
        EXPECT_EQ(review.SaveErrorText(c.outcome), Sjis(c.review) + review.FileName());
    }
}

} // namespace
} // namespace vokabo
