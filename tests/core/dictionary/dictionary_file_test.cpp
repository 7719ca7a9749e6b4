#include "dictionary/DictionaryFile.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vokabo {
namespace {

using Lines = std::vector<std::string>;

Lines ToVector(const LineList& list) {
    Lines out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.emplace_back(list[i]);
    return out;
}

Lines Cut(std::string text) {
    LineList list;
    CutLines(std::move(text), list);
    return ToVector(list);
}

// The data folder named by the environment wins over the one built in: the
// tests run again as nobody from a copy (run_unprivileged.sh).
std::string DataFile(const std::string& name) {
    const char* dir = std::getenv("VOKABO_TEST_DATA_DIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : VOKABO_TEST_DATA_DIR) +
           "/dictionary/" + name;
}

// Loads a file and returns its lines; the load must succeed.
Lines Load(const std::string& path) {
    LineList list;
    list.push_back("left over from before");
    EXPECT_TRUE(ReadDictionaryFile(path, list)) << path;
    return ToVector(list);
}

TEST(CutLines, EndsLinesAtCrLfLoneCrAndLoneLf) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"\n\n\n", {"", "", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"long line of more than eight bytes\rx", {"long line of more than eight bytes", "x"}},
        // Line ends on both sides of a 16-byte boundary.
        {std::string(15, 'a') + "\r\nb", {std::string(15, 'a'), "b"}},
        {std::string(15, 'a') + "\n\rb\r", {std::string(15, 'a'), "", "b"}},
        {std::string(31, 'a') + "\r", {std::string(31, 'a')}},
        {std::string(32, '\n'), Lines(32)},
        {std::string(17, '\r') + "x",
         [] {
             Lines lines(17);
             lines.push_back("x");
             return lines;
         }()},
        {"a,1\r\nb,\0rest\r\nc,3\r\n"s, {"a,1", "b,"}},
        {"\0a\r\n"s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Cut(c.text), c.lines);
    }
}

TEST(DeleteCommentLines, RemovesOnlyLinesBeginningWithHash) {
    LineList list;
    CutLines("#top\r\napple,1\r\n\r\n #not,comment\r\n#\r\n##x\r\nend,#", list);
    DeleteCommentLines(list);
    EXPECT_EQ(ToVector(list), (Lines{"apple,1", "", " #not,comment", "end,#"}));
}

TEST(DictionaryTextToCp932, ConvertsOnlyWhatIsPlainlyUtf8) {
    const std::string cp932 = Sjis("apple,りんご\r\n");
    const std::string utf8 = "apple,りんご\r\n";
    EXPECT_EQ(DictionaryTextToCp932("\xEF\xBB\xBF" + utf8), cp932);
    EXPECT_EQ(DictionaryTextToCp932(utf8), cp932);
    EXPECT_EQ(DictionaryTextToCp932(cp932), cp932);
    EXPECT_EQ(DictionaryTextToCp932("plain ascii\r\n"), "plain ascii\r\n");
    // A byte-order mark alone is an empty UTF-8 text.
    EXPECT_EQ(DictionaryTextToCp932("\xEF\xBB\xBF"), "");
    // Valid UTF-8 that is also valid CP932 stays as it is: ｱｲ in CP932 is
    // 0xB1 0xB2; 0xC3 0xA9 is both "é" in UTF-8 and ﾃｩ in CP932.
    EXPECT_EQ(DictionaryTextToCp932("caf\xC3\xA9"), "caf\xC3\xA9");
    // Broken UTF-8 without a mark is read byte for byte.
    EXPECT_EQ(DictionaryTextToCp932("a\xE3\x81"), "a\xE3\x81");
    // A character with no CP932 form becomes '?'.
    EXPECT_EQ(DictionaryTextToCp932("\xEF\xBB\xBF"
                                    "a\xF0\x9F\x98\x80"),
              "a?");
}

TEST(ReadDictionaryFile, LoadsHostileFilesAsDocumented) {
    const std::string longLine = "long," + std::string(10000 - 5, 'x');
    const struct {
        const char* file;
        Lines lines;
    } cases[] = {
        {"nul_in_line.csv", {Sjis("apple,りんご"), Sjis("banana,バ")}},
        {"lone_cr.csv", {"a,1", "b,2", "c,3"}},
        {"lf_cr.csv", {"a,1", "", "b,2"}},
        {"long_line.csv", {"first,1", longLine, "last,2"}},
        {"invalid_cp932.csv", {"cut,\x82", "b80,\x80", "ba0,\xA0", "bfd,\xFD\xFE\xFF", "end,\x88"}},
        {"cp932.csv",
         {Sjis("apple,りんご"), Sjis("banana,バナナ"), Sjis("\"look after\",世話をする")}},
        {"utf8_bom.csv",
         {Sjis("apple,りんご"), Sjis("banana,バナナ"), Sjis("\"look after\",世話をする")}},
        {"utf8_nobom.csv",
         {Sjis("apple,りんご"), Sjis("banana,バナナ"), Sjis("\"look after\",世話をする")}},
        {"empty.csv", {}},
        {"comment_and_empty.csv", {"#comment", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Load(DataFile(c.file)), c.lines);
    }
}

TEST(ReadDictionaryFile, ReadsABinaryBlobByteForByte) {
    std::ifstream in(DataFile("binary.bin"), std::ios::binary);
    std::string blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(blob.size(), 8192u);
    Lines lines = Load(DataFile("binary.bin"));
    // Every byte but the line ends is kept, in order.
    std::string kept;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        kept += line;
    }
    std::string expected;
    for (char c : blob)
        if (c != '\r' && c != '\n')
            expected += c;
    EXPECT_EQ(kept, expected);
}

using TempDir = vokabo::test::TempFolder;

TEST(ReadDictionaryFile, WhatCannotBeOpenedLeavesTheListEmpty) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path("folder.csv"));
    // /proc/self/mem opens as a regular file whose read fails, even for root.
    std::vector<std::string> paths = {dir.Path("missing.csv"), dir.Path("folder.csv"), "",
                                      "/proc/self/mem"};
    if (::geteuid() != 0) { // root reads whatever the rights say
        std::ofstream(dir.Path("locked.csv")) << "a,1\r\n";
        ::chmod(dir.Path("locked.csv").c_str(), 0);
        paths.push_back(dir.Path("locked.csv"));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LineList list;
        list.push_back("previous,dictionary");
        EXPECT_FALSE(ReadDictionaryFile(path, list));
        EXPECT_TRUE(list.empty());
    }
}

} // namespace
} // namespace vokabo
