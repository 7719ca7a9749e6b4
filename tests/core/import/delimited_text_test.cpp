// Separated text: encodings, the separator and quoting found from the first
// lines, a header row, and the header lines of a plain-text notes export.
#include "import/DelimitedText.h"
#include "import/DictionaryMapping.h"
#include "text/Cp932.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vokabo::import {
namespace {

std::vector<std::vector<std::string>> Rows(const SourceTable& t) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < t.RowCount(); ++r) {
        rows.emplace_back();
        for (std::size_t c = 0; c < t.FieldCount(r); ++c)
            rows.back().emplace_back(t.Field(r, c));
    }
    return rows;
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

using Table = std::vector<std::vector<std::string>>;

TEST(DelimitedText, EncodingsGiveTheSameRows) {
    const Table expected = {{"dog", "犬"}, {"über", "上"}};
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8", "dog,犬\nüber,上\n", TextEncoding::Utf8},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "dog,犬\r\nüber,上\r\n",
         TextEncoding::Utf8Bom},
        {"UTF-16LE", Utf16(u"dog,犬\r\nüber,上\r\n", false), TextEncoding::Utf16Le},
        {"UTF-16BE", Utf16(u"dog,犬\nüber,上", true), TextEncoding::Utf16Be},
    };
    for (const Case& c : cases) {
        TextEncoding found{};
        DecodeSourceText(c.bytes, &found);
        EXPECT_EQ(found, c.encoding) << c.name;
        EXPECT_EQ(Rows(ReadDelimitedText(c.bytes)), expected) << c.name;
    }
    TextEncoding found{};
    const std::string cp932 = Utf8ToCp932("dog,犬\r\ncat,猫\r\n");
    DecodeSourceText(cp932, &found);
    EXPECT_EQ(found, TextEncoding::Cp932);
    EXPECT_EQ(Rows(ReadDelimitedText(cp932)), (Table{{"dog", "犬"}, {"cat", "猫"}}));
}

TEST(DelimitedText, SeparatorAndQuotingFoundFromTheFirstLines) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Table rows;
    };
    const Case cases[] = {
        {"tab, commas in text", "a, b\tc, d\ne\tf\n", '\t', {{"a, b", "c, d"}, {"e", "f"}}},
        {"comma", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        {"semicolon", "a;b,c\nd;e\n", ';', {{"a", "b,c"}, {"d", "e"}}},
        {"quoted comma and quote",
         "\"a,b\",\"say \"\"hi\"\"\"\nc,d\n",
         ',',
         {{"a,b", "say \"hi\""}, {"c", "d"}}},
        {"quoted line end", "\"two\nlines\",x\ny,z\n", ',', {{"two\nlines", "x"}, {"y", "z"}}},
        {"empty fields", "a,,c\n,,\n", ',', {{"a", "", "c"}, {"", "", ""}}},
        {"one column", "alpha\nbeta\n", '\t', {{"alpha"}, {"beta"}}},
        {"unclosed quote", "\"abc,d\n", '\t', {{"abc,d\n"}}},
    };
    for (const Case& c : cases) {
        DelimitedLayout layout;
        EXPECT_EQ(Rows(ReadDelimitedText(c.text, &layout)), c.rows) << c.name;
        EXPECT_EQ(layout.separator, c.separator) << c.name;
    }
}

TEST(DelimitedText, NotesExportHeaderLines) {
    const std::string text = "#separator:tab\n#html:true\n#columns:Front\tBack\n#tags column:3\n"
                             "<b>dog</b>\t犬&amp;狗\ttag\n#not a header\tx\n";
    DelimitedLayout layout;
    const SourceTable table = ReadDelimitedText(text, &layout);
    EXPECT_EQ(layout.headerLines, 4u);
    EXPECT_TRUE(table.html);
    EXPECT_EQ(table.columnNames, (std::vector<std::string>{"Front", "Back"}));
    EXPECT_FALSE(table.firstRowMayBeHeader);
    EXPECT_EQ(table.Line(0), 5u);
    const auto mapped = MapToDictionary(table, DefaultColumns(table));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(Cp932ToUtf8(mapped->text), "dog,犬&狗\r\n\"#not a header\",x\r\n");

    // A comma-separated export, plain text.
    const SourceTable comma = ReadDelimitedText("#separator:Comma\n#html:false\na,<b>\n");
    EXPECT_FALSE(comma.html);
    EXPECT_EQ(Rows(comma), (Table{{"a", "<b>"}}));
}

TEST(DelimitedText, HeaderRowIsOffered) {
    const SourceTable header = ReadDelimitedText("English,日本語\ndog,犬\n");
    EXPECT_TRUE(header.firstRowMayBeHeader);
    EXPECT_EQ(header.columnNames, (std::vector<std::string>{"English", "日本語"}));
    EXPECT_TRUE(DefaultColumns(header).firstRowIsHeader);
    const SourceTable plain = ReadDelimitedText("dog,犬\ndog,犬\n");
    EXPECT_TRUE(plain.firstRowMayBeHeader); // offered, not chosen
    EXPECT_FALSE(DefaultColumns(plain).firstRowIsHeader);
    EXPECT_FALSE(ReadDelimitedText("dog,\ncat,猫\n").firstRowMayBeHeader);
}

// A spreadsheet's own export (LibreOffice Calc, UTF-8, made from an .ods;
// tests/data/import/README says how).
TEST(DelimitedText, SpreadsheetExport) {
    std::ifstream in(VOKABO_TEST_DATA_DIR "/import/spreadsheet.csv", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const SourceTable table = ReadDelimitedText(bytes.str());
    const ColumnChoice choice = DefaultColumns(table);
    EXPECT_TRUE(choice.firstRowIsHeader);
    const auto mapped = MapToDictionary(table, choice);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(
        Cp932ToUtf8(mapped->text),
        "apple,りんご\r\n\"look after\",世話をする\r\n\"say \"\"hi\"\"\",\"挨拶, 呼びかけ\"\r\n"
        "Muller,人名\r\n");
    EXPECT_EQ(mapped->summary.replaced, 1u);
    EXPECT_EQ(mapped->summary.skippedNoMeaning, 1u);
}

} // namespace
} // namespace vokabo::import
