#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "fakes/FakePrompt.h"
#include "search/DictionarySearch.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {
namespace {

using testing::FakePrompt;
using Words = std::vector<std::string>;

const char* const FormatError4 = "辞書ファイルのフォーマットに異常がありました。\n"
                                 "「単語の意味」フィールドがありません。\n(Error No=4)";

// A dictionary loaded from a real file, as the program loads one, and a
// search over it.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() : settings_(folder_.Path("vokabo")), dictionary_(settings_, prompt_) {
        settings_.DictionaryDir = folder_.Path();
    }

    // Lines in UTF-8, written in CP932 with CR LF and loaded.
    void Load(const std::vector<std::string>& lines, const std::string& name = "Test.csv") {
        std::string text;
        for (const std::string& line : lines)
            text += Sjis(line) + "\r\n";
        folder_.Write(name, text);
        ASSERT_TRUE(dictionary_.LoadDictionaryFile(folder_.Path(name)));
        dictionary_.DeleteCommentLines();
    }

    // The cell of every row, in UTF-8.
    Words Column(int column) const {
        Words out;
        for (std::size_t r = 0; r < search_.RowCount(); ++r)
            out.push_back(Cp932ToUtf8(search_.Cell(r, column)));
        return out;
    }

    std::size_t Search(const std::string& textUtf8, SearchFields fields) {
        return search_.SearchDictionary(Sjis(textUtf8), fields);
    }

    test::TempFolder folder_;
    FakePrompt prompt_;
    TIniFileUnit settings_;
    Dictionary dictionary_;
    DictionarySearch search_{dictionary_};
};

const std::vector<std::string> Fruits = {
    "apple,りんご,apple.wav", "pineapple,パイナップル",
    "Banana,バナナ（果物）",  "cherry,さくらんぼ（果物）,sub/cherry.wav",
    "ア,カタカナのア",        "katakana,アイウ",
    "# apple,コメントの行",
};

struct MatchCase {
    const char* name;
    const char* text; // UTF-8
    SearchFields fields;
    Words words;
};

const MatchCase MatchCases[] = {
    // A field matches when it holds the text anywhere, not only at its start.
    {"ContainsAnywhere", "apple", SearchFields::Word, {"apple", "pineapple"}},
    {"LetterCaseCounts", "Apple", SearchFields::Word, {}},
    {"CapitalFound", "B", SearchFields::WordAndMeaning, {"Banana"}},
    {"MeaningsOnly", "果物", SearchFields::Meaning, {"Banana", "cherry"}},
    {"WordsOnlyLookAtWords", "果物", SearchFields::Word, {}},
    {"BothLookAtBoth", "ア", SearchFields::WordAndMeaning, {"ア", "katakana"}},
    {"WordsOnly", "ア", SearchFields::Word, {"ア"}},
    // ア is 0x83 0x41: its second byte is no "A".
    {"NoMatchInsideDoubleByte", "A", SearchFields::Meaning, {}},
    {"FullWidthIsAnotherLetter", "ａｐｐｌｅ", SearchFields::Word, {}},
    {"BlanksAsTyped", " apple", SearchFields::Word, {}},
    {"WaveNameNotSearched", "wav", SearchFields::WordAndMeaning, {}},
    {"NotAcrossFields", "apple,りんご", SearchFields::WordAndMeaning, {}},
    {"CommentLinesAreGone", "コメント", SearchFields::Meaning, {}},
    {"EmptyTextListsAll",
     "",
     SearchFields::Meaning,
     {"apple", "pineapple", "Banana", "cherry", "ア", "katakana"}},
};

class SearchMatchTest : public SearchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(SearchMatchTest, ListsTheMatchingEntriesInDictionaryOrder) {
    Load(Fruits);
    const MatchCase& c = GetParam();
    EXPECT_EQ(Search(c.text, c.fields), c.words.size());
    EXPECT_EQ(Column(0), c.words);
    EXPECT_TRUE(prompt_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchMatchTest, ::testing::ValuesIn(MatchCases),
                         [](const ::testing::TestParamInfo<MatchCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(SearchTest, AnOccurrenceOffBoundaryDoesNotHideALaterOne) {
    // The first "A" is the second byte of ア, the next one is a letter.
    Load({"one,アA", "two,アア"});
    EXPECT_EQ(Search("A", SearchFields::Meaning), 1u);
    EXPECT_EQ(Column(0), Words{"one"});
}

TEST_F(SearchTest, FindsTextsInQuotedFields) {
    Load({R"("say ""hi""",言う)", R"("two words","意味, です")", "plain,言う"});
    // A quote stands doubled in the line, but the field holds it once.
    EXPECT_EQ(Search(R"(y "h)", SearchFields::Word), 1u);
    EXPECT_EQ(Column(0), Words{R"(say "hi")"});
    EXPECT_EQ(Search("o w", SearchFields::Word), 1u);
    EXPECT_EQ(Search("味, で", SearchFields::Meaning), 1u);
    EXPECT_EQ(Column(1), Words{"意味, です"});
}

TEST_F(SearchTest, TextAtTheVeryEndAndAcrossLineEnds) {
    Load({"alpha,いち", "beta,に"});
    EXPECT_EQ(Search("に", SearchFields::Meaning), 1u);
    EXPECT_EQ(Column(0), Words{"beta"});
    // The line end is no part of a field.
    EXPECT_EQ(Search("ち\r\nb", SearchFields::WordAndMeaning), 0u);
}

TEST_F(SearchTest, MalformedLinesAreLeftOutAndNamedInOneBoxPerSearch) {
    Load({"apple,りんご", "lonely", "", "  ", "\"unclosed, still one field", "word,", "two words"});
    EXPECT_EQ(Search("", SearchFields::WordAndMeaning), 2u);
    EXPECT_EQ(Column(0), (Words{"apple", "two"}));
    const std::string box = std::string(FormatError4) +
                            "\n\n「単語の意味」フィールドのない行が 5 行あり、使われませんでした。"
                            "\n2 行目: lonely\n3 行目: （空の行）\n4 行目:   "
                            "\n5 行目: \"unclosed, still one field\n6 行目: word,";
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(Cp932ToUtf8(prompt_.messages[0].text), box);
    // Also when the text is nowhere in those lines, and again on every search.
    prompt_.messages.clear();
    EXPECT_EQ(Search("apple", SearchFields::Word), 1u);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(prompt_.messages[0].text), box);
}

TEST_F(SearchTest, OneMalformedLineShowsExactlyErrorFour) {
    Load({"apple,りんご", "lonely", "book,本"});
    EXPECT_EQ(Search("", SearchFields::WordAndMeaning), 2u);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(Cp932ToUtf8(prompt_.messages[0].text), FormatError4);
}

TEST_F(SearchTest, FiveHundredMalformedLinesShowOneBoxWithTheCountAndTheFirstLines) {
    // Comment lines and every kind of line end count in the line numbers
    // the box gives, as an editor numbers the file's lines.
    std::string file = Sjis("# 辞書\r\n"); // line 1
    file += Sjis("ok,よい\n");             // line 2
    file += Sjis("lonely\r");              // line 3
    file += Sjis("#c\r\n");                // line 4
    file += std::string(70, 'x') + "\r\n"; // line 5
    std::string kana = "a";
    for (int i = 0; i < 40; ++i)
        kana += "あ";
    file += Sjis(kana) + "\n";    // line 6
    file += "\n";                 // line 7
    for (int i = 0; i < 496; ++i) // lines 8 to 503
        file += "w" + std::to_string(i) + "\r\n";
    file += Sjis("last,最後\r\n"); // line 504
    folder_.Write("Many.csv", file);
    ASSERT_TRUE(dictionary_.LoadDictionaryFile(folder_.Path("Many.csv")));
    dictionary_.DeleteCommentLines();

    EXPECT_EQ(Search("", SearchFields::WordAndMeaning), 2u);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    // A long line is cut between characters: "a" and 29 kana are 59 bytes.
    std::string cutKana = "a";
    for (int i = 0; i < 29; ++i)
        cutKana += "あ";
    EXPECT_EQ(Cp932ToUtf8(prompt_.messages[0].text),
              std::string(FormatError4) +
                  "\n\n「単語の意味」フィールドのない行が 500 行あり、使われませんでした。"
                  "\n初めの 5 行:\n3 行目: lonely\n5 行目: " +
                  std::string(60, 'x') + "…\n6 行目: " + cutKana +
                  "…\n7 行目: （空の行）\n8 行目: w0");
}

TEST_F(SearchTest, EmptyOrAllMalformedDictionaryGivesNoRowsAndNoMessageOfItsOwn) {
    Load({});
    EXPECT_EQ(Search("", SearchFields::WordAndMeaning), 0u);
    EXPECT_TRUE(prompt_.messages.empty());
    Load({"one", "two"});
    EXPECT_EQ(Search("", SearchFields::WordAndMeaning), 0u);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_TRUE(Cp932ToUtf8(prompt_.messages[0].text).ends_with("\n1 行目: one\n2 行目: two"));
}

TEST_F(SearchTest, WaveCellAndPronunciation) {
    settings_.WaveDir = "/w";
    Load({"apple,りんご,apple.wav", "nowave,なし", "empty,空,\"\"", "more,多い,sub/m.wav,extra"});
    ASSERT_EQ(Search("", SearchFields::WordAndMeaning), 4u);
    EXPECT_EQ(Column(2), (Words{"apple.wav", " ", "", "sub/m.wav"}));
    // A missing name is a blank, which enables the button; an empty one does not.
    EXPECT_TRUE(search_.PronunciationEnabled(0));
    EXPECT_TRUE(search_.PronunciationEnabled(1));
    EXPECT_FALSE(search_.PronunciationEnabled(2));
    EXPECT_EQ(search_.PronunciationPath(0, settings_), "/w/apple.wav");
    EXPECT_EQ(search_.PronunciationPath(1, settings_), "/w/ ");
    const SearchCells cells = search_.Cells(3);
    EXPECT_EQ(cells.word, "more");
    EXPECT_EQ(Cp932ToUtf8(cells.meaning), "多い");
    EXPECT_EQ(cells.waveName, "sub/m.wav");
}

TEST_F(SearchTest, ABackslashInTheWaveNameIsASubfolderButTheCellShowsItAsWritten) {
    settings_.WaveDir = "/w";
    Load({"apple,りんご,sub\\apple.wav", "table,表,表\\表.wav"});
    ASSERT_EQ(Search("", SearchFields::WordAndMeaning), 2u);
    EXPECT_EQ(Column(2), (Words{"sub\\apple.wav", "表\\表.wav"}));
    EXPECT_EQ(search_.PronunciationPath(0, settings_), "/w/sub/apple.wav");
    EXPECT_EQ(Cp932ToUtf8(search_.PronunciationPath(1, settings_)), "/w/表/表.wav");
}

TEST_F(SearchTest, EachColumnKeepsItsDirectionUntilTheNextSearch) {
    Load({"banana,う,b.wav", "Apple,い,c.wav", "cherry,あ,a.wav"});
    Search("", SearchFields::WordAndMeaning);
    const Words up = {"Apple", "banana", "cherry"};
    const Words down = {"cherry", "banana", "Apple"};

    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), up);
    EXPECT_EQ(search_.SearchSortOrder[0], 1);
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), down);
    EXPECT_EQ(search_.SearchSortOrder[0], -1);
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), up);

    search_.ListView_SearchColumnClick(1);
    EXPECT_EQ(Column(1), (Words{"あ", "い", "う"}));
    // The word column goes on from where it was: descending now.
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), down);
    search_.ListView_SearchColumnClick(2);
    EXPECT_EQ(Column(2), (Words{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(search_.SearchSortOrder[1], 1);
    EXPECT_EQ(search_.SearchSortOrder[2], 1);

    // A new search starts every column afresh, in dictionary order.
    Search("", SearchFields::WordAndMeaning);
    EXPECT_EQ(search_.SearchSortOrder, (std::array<std::int32_t, 10>{}));
    EXPECT_EQ(Column(0), (Words{"banana", "Apple", "cherry"}));
    search_.ListView_SearchColumnClick(1);
    EXPECT_EQ(Column(1), (Words{"あ", "い", "う"}));
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), up);
}

TEST_F(SearchTest, ColumnsOutsideTheThreeDoNothing) {
    Load({"b,い", "a,あ"});
    Search("", SearchFields::WordAndMeaning);
    search_.ListView_SearchColumnClick(3);
    search_.ListView_SearchColumnClick(-1);
    EXPECT_EQ(Column(0), (Words{"b", "a"}));
    EXPECT_EQ(search_.SearchSortOrder, (std::array<std::int32_t, 10>{}));
}

TEST_F(SearchTest, ASortSaysWhereAFollowedRowWent) {
    Load({"c,う", "a,あ", "b,い"});
    Search("", SearchFields::WordAndMeaning);
    std::size_t follow = 0; // "c"
    search_.ListView_SearchColumnClick(0, &follow);
    EXPECT_EQ(follow, 2u);
    search_.ListView_SearchColumnClick(0, &follow);
    EXPECT_EQ(follow, 0u);
    EXPECT_EQ(search_.Cell(follow, 0), "c");
}

TEST_F(SearchTest, BlankWaveNameSortsBeforeLettersAndDigits) {
    Load({"a,あ,zoo.wav", "b,い", "c,う,1.wav", "d,え,Apple.wav"});
    Search("", SearchFields::WordAndMeaning);
    search_.ListView_SearchColumnClick(2);
    EXPECT_EQ(Column(2), (Words{" ", "1.wav", "Apple.wav", "zoo.wav"}));
}

TEST_F(SearchTest, SortAgreesWithTheDesignedComparison) {
    // Case, kana, kanji, full width, digits and doubles, in no order.
    Load({"b,ばなな", "B,バナナ", "a,果物", "Ａ,くだもの", "10,十", "9,九", "ä,あ", "A,ア",
          "a,果物"});
    Search("", SearchFields::WordAndMeaning);
    for (int column = 0; column < 2; ++column)
        for (int click = 0; click < 2; ++click) {
            search_.ListView_SearchColumnClick(column);
            for (std::size_t r = 1; r < search_.RowCount(); ++r)
                EXPECT_LE(search_.ListView_SearchCompare(r - 1, r, column), 0)
                    << "column " << column << " click " << click << " row " << r;
        }
}

// Keys are compared by their first eight bytes first; texts that share a long
// start tie there and go by their whole keys, equal texts keeping their order.
TEST_F(SearchTest, TextsThatShareALongStartSortByTheirWholeKeys) {
    Load({"internationalization,2", "Internationalisation,1", "internationalization,3",
          "international,0", "INTERNATIONALIZATIONS,4", "国際化国際化国際化b,6",
          "国際化国際化国際化A,5"});
    Search("", SearchFields::WordAndMeaning);
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(1), (Words{"0", "1", "2", "3", "4", "5", "6"}));
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(1), (Words{"6", "5", "4", "3", "2", "1", "0"}));
}

// A list long enough to be sorted on two threads, in halves merged after:
// every row once, in the comparison's order, each way.
TEST_F(SearchTest, ALongListSortsInTheComparisonsOrder) {
    std::vector<std::string> lines;
    std::uint64_t state = 42;
    const char* const starts[] = {"pre", "Pre", "prefix", "あ", "ア", "亜", "ｱ", ""};
    for (int i = 0; i < 70000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::string word = starts[(state >> 60) % 8];
        for (int k = 0; k < 1 + static_cast<int>((state >> 40) % 6); ++k)
            word += static_cast<char>('a' + (state >> (8 + 3 * k)) % 4);
        lines.push_back(word + "," + std::to_string(i));
    }
    Load(lines);
    ASSERT_EQ(Search("", SearchFields::WordAndMeaning), lines.size());
    for (int click = 0; click < 2; ++click) {
        search_.ListView_SearchColumnClick(0);
        std::vector<bool> seen(lines.size());
        for (std::size_t r = 0; r < search_.RowCount(); ++r) {
            seen[std::stoul(search_.Cell(r, 1))] = true;
            if (r > 0) {
                ASSERT_LE(search_.ListView_SearchCompare(r - 1, r, 0), 0)
                    << "click " << click << " row " << r;
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(lines.size()));
    }
}

// A field of a line, quoted where its text needs it.
std::string FieldOf(const std::string& cp932) {
    if (cp932.find_first_of(" ,\"") == std::string::npos)
        return cp932;
    std::string out = "\"";
    for (char c : cp932)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

class SortOrderTest : public SearchTest {
protected:
    // Sorts rows "word,number" (words in CP932, as they are) by word, both
    // ways, and holds the rows' order to the order of the words' whole
    // collation keys, rows with equal keys in the order they had (read
    // backwards descending). The word column, since a line whose meaning is
    // empty is no row; the three columns are sorted alike.
    void ExpectWholeKeyOrder(const std::vector<std::string>& words) {
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i)
            text += FieldOf(words[i]) + "," + std::to_string(i) + "\r\n";
        folder_.Write("Order.csv", text);
        ASSERT_TRUE(dictionary_.LoadDictionaryFile(folder_.Path("Order.csv")));
        ASSERT_EQ(search_.SearchDictionary("", SearchFields::WordAndMeaning), words.size());

        std::vector<std::string> keys;
        for (const std::string& word : words)
            keys.push_back(LocaleSortKeyIgnoreCase(word));
        std::vector<std::size_t> expected(words.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

        for (int click = 0; click < 2; ++click) {
            search_.ListView_SearchColumnClick(0);
            std::vector<std::size_t> got;
            for (std::size_t r = 0; r < search_.RowCount(); ++r)
                got.push_back(std::stoul(search_.Cell(r, 1)));
            // Report the first row out of place, not a million.
            const auto [at, want] = std::mismatch(got.begin(), got.end(), expected.begin());
            ASSERT_TRUE(at == got.end() && got.size() == expected.size())
                << "click " << click << ", row " << (at - got.begin()) << ": "
                << Cp932ToUtf8(words[*at]) << " where " << Cp932ToUtf8(words[*want]) << " belongs";
            std::reverse(expected.begin(), expected.end());
        }
    }
};

// Texts whose order is settled past a key's first bytes, or not at all.
TEST_F(SortOrderTest, HardCasesGoInTheOrderOfTheirWholeKeys) {
    std::vector<std::string> texts = {
        // Long shared starts, differing in a letter, its case or only in
        // being longer.
        "internationalization", "internationalisation", "Internationalization",
        "INTERNATIONALIZATIONS", "international", "internationalizatio",
        // Case alone: equal keys, so the rows keep their order.
        "Apple", "apple", "APPLE",
        // Not CP932: a lone lead byte at the end, bytes no character
        // starts with, an unassigned pair.
        "internationalization\x81", "\x80", "abc\xFF", "internationalizatio\xA0", "\x85\x40",
        // Empty, blank, and a doubled quote read from a quoted field.
        "", " ", "say \"hi\" to them all", "say \"hi\" to them al", std::string(300, 'q'),
        std::string(300, 'q') + "Q", std::string(299, 'q') + "r"};
    for (const char* utf8 :
         {// Equal starts, different ends; kana and kanji mixed.
          "国際化国際化国際化b", "国際化国際化国際化A", "国際化国際化国際化a", "国際化国際化国際化",
          "果物くだもの果物くだもの", "果物くだもの果物くだものX", "くだもの果物くだもの果物",
          "果物", "くだもの",
          // Differing past the first bytes in the second level only (a
          // voicing mark), or not at that strength at all (kana kind,
          // width, case).
          "はははははははは", "はははははははば", "ばははははははは", "ははははははははは",
          "あいうえおかきくけこ", "アイウエオカキクケコ", "ｱｲｳｴｵｶｷｸｹｺ", "ＡＰＰＬＥ", "ａｐｐｌｅ",
          "ΩΩΩΩΩΩΩΩ", "ωωωωωωωω", "、、、、、、、、、", "〆切、〆切り、〆切日",
          "〆切、〆切り、締め切り", "〆切、〆切り、お休み中"})
        texts.push_back(Sjis(utf8));
    // Each text twice, the second time the other way round: equal texts
    // apart, and every pair met both ways.
    std::vector<std::string> words = texts;
    words.insert(words.end(), texts.rbegin(), texts.rend());
    ExpectWholeKeyOrder(words);
}

// A list long enough to be sorted on two threads, of texts made of a few
// pieces, so that most share long starts with others and many repeat.
TEST_F(SortOrderTest, AGeneratedListGoesInTheOrderOfTheWholeKeys) {
    std::vector<std::string> pieces = {"inter", "Inter", "national", "ization", "\x80", " ", "q"};
    for (const char* utf8 : {"国際化", "こくさい", "コクサイ", "ｺｸｻｲ", "は", "ば", "、"})
        pieces.push_back(Sjis(utf8));
    std::vector<std::string> words;
    std::uint64_t state = 7;
    for (int i = 0; i < 70000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::uint64_t bits = state;
        std::string word;
        for (int k = static_cast<int>(bits % 9); k > 0; --k) {
            bits /= 9;
            word += pieces[bits % pieces.size()];
        }
        words.push_back(word);
    }
    ExpectWholeKeyOrder(words);
}

TEST_F(SearchTest, RowsOutliveALoadOfAnotherDictionary) {
    Load({"apple,りんご,apple.wav", "pear,なし"});
    Search("", SearchFields::WordAndMeaning);
    Load({"other,ほか"}, "Other.csv");
    EXPECT_EQ(Column(0), (Words{"apple", "pear"}));
    EXPECT_EQ(Column(1), (Words{"りんご", "なし"}));
    search_.ListView_SearchColumnClick(0);
    search_.ListView_SearchColumnClick(0);
    EXPECT_EQ(Column(0), (Words{"pear", "apple"}));
}

TEST_F(SearchTest, RowsOutliveChangesToTheDictionarysOwnLines) {
    // The rows name lines of the table they were found in; changing the
    // dictionary's lines afterwards leaves that table as it was.
    Load({"apple,りんご", "pear,なし", "fig,いちじく"});
    Search("", SearchFields::WordAndMeaning);
    dictionary_.Lines().KeepIf([](std::string_view line) { return line.starts_with("fig"); });
    dictionary_.Lines().push_back(Sjis("plum,すもも"));
    EXPECT_EQ(dictionary_.Lines().size(), 2u);
    EXPECT_EQ(Column(0), (Words{"apple", "pear", "fig"}));
    EXPECT_EQ(Column(1), (Words{"りんご", "なし", "いちじく"}));
}

// The next random line of up to 40 characters that steer the search: the
// bytes of the texts looked for, commas, quotes, blanks, a double-byte
// character whose second byte is "A".
std::string RandomLine(std::uint64_t& state) {
    static const char* const pieces[] = {"a", "b", "g", "in", "A", ",", "\"", " ", "ア", "ng"};
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::uint64_t bits = state;
    const std::size_t length = (bits >> 58) % 41;
    std::string line;
    for (std::size_t k = 0; k < length; ++k) {
        bits = bits * 6364136223846793005ull + 1;
        line += pieces[(bits >> 59) % std::size(pieces)];
    }
    return line;
}

TEST_F(SearchTest, ListsWhatTheFieldsOfEachLineHoldOnRandomLines) {
    // The rows against the fields of every line, cut one by one: the text
    // is found in the whole buffer first, sixteen places at a time, and
    // only the lines that hold its bytes are looked at.
    std::vector<std::string> lines;
    std::uint64_t state = 2024;
    for (int i = 0; i < 4000; ++i)
        lines.push_back(RandomLine(state));
    Load(lines);
    const char* const texts[] = {"",    "a",   "ing", "ng",  "gin", "A",
                                 "アA", "a,b", "\"a", "b a", "inga"};
    const SearchFields kinds[] = {SearchFields::WordAndMeaning, SearchFields::Word,
                                  SearchFields::Meaning};
    for (const char* text : texts) {
        for (SearchFields kind : kinds) {
            const std::string needle = Sjis(text);
            Words words;
            Words meanings;
            for (const std::string& line : lines) {
                const std::vector<std::string> fields = SplitCommaText(Sjis(line));
                if (fields.size() < 2)
                    continue;
                const bool match =
                    (kind != SearchFields::Meaning && ContainsOnBoundary(fields[0], needle)) ||
                    (kind != SearchFields::Word && ContainsOnBoundary(fields[1], needle));
                if (match) {
                    words.push_back(Cp932ToUtf8(fields[0]));
                    meanings.push_back(Cp932ToUtf8(fields[1]));
                }
            }
            prompt_.messages.clear();
            EXPECT_EQ(Search(text, kind), words.size()) << '[' << text << ']';
            EXPECT_EQ(Column(0), words) << '[' << text << ']';
            EXPECT_EQ(Column(1), meanings) << '[' << text << ']';
            // The lines without a meaning, in one box every time.
            EXPECT_EQ(prompt_.messages.size(), 1u);
        }
    }
}

TEST_F(SearchTest, SearchesTheWholeDictionaryWhateverTheBlock) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("w" + std::to_string(i) + ",意味");
    Load(lines);
    settings_.IsDictionaryBlock = 1;
    settings_.DictionaryBlockNo = 1;
    EXPECT_EQ(Search("意味", SearchFields::Meaning), 40u);
}

} // namespace
} // namespace vokabo
