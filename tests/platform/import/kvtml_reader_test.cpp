// Vocabulary XML files: the examples another program ships, read into the
// rows the core maps, and files that are not what they say.
#include "import/DictionaryMapping.h"
#include "import/ImportError.h"
#include "platform/import/KvtmlReader.h"
#include "text/Cp932.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vokabo::import {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Kvtml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n"
           "<identifiers><identifier id=\"0\"><name>English</name></identifier>"
           "<identifier id=\"1\"><name>日本語</name></identifier></identifiers>\n" +
           body + "</kvtml>\n";
}

// The examples as their program wrote them: every entry comes through, and
// the first lines are as expected.
TEST(KvtmlReader, ExamplesOfAnotherProgram) {
    struct Case {
        const char* file;
        std::size_t entries;
        std::size_t lessons;
        std::vector<std::string> columns;
        std::string firstLine;
    };
    const Case cases[] = {
        {"example.kvtml", 9, 1, {"English", "German"}, "one,ein\r\n"},
        {"fill_in_the_blank.kvtml",
         15,
         1,
         {"English", "Deutsch"},
         "\"the lawyer reads the newspaper\",\"der Rechtsanwalt liest [die Zeitung]\"\r\n"},
        {"french_verbs.kvtml", 35, 1, {}, ""},
        {"us_states_and_capitals.kvtml", 50, 1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes =
            Slurp(std::string(VOKABO_TEST_DATA_DIR "/import/kwordquiz/") + c.file);
        ASSERT_FALSE(bytes.empty());
        const SourceTable table = ReadKvtml(bytes);
        EXPECT_EQ(table.RowCount(), c.entries);
        EXPECT_EQ(table.lessons, c.lessons);
        if (!c.columns.empty()) {
            EXPECT_EQ(table.columnNames, c.columns);
        }
        const auto mapped = MapToDictionary(table, DefaultColumns(table));
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->summary.written + mapped->summary.skippedNoWord +
                      mapped->summary.skippedNoMeaning,
                  c.entries);
        if (!c.firstLine.empty()) {
            EXPECT_EQ(Cp932ToUtf8(mapped->text.substr(0, mapped->text.find('\n') + 1)),
                      c.firstLine);
        }
    }
}

TEST(KvtmlReader, TranslationsGoToTheirLanguagesColumn) {
    const SourceTable table = ReadKvtml(
        Kvtml("<entries>"
              "<entry id=\"0\"><translation id=\"1\"><text>犬</text></translation>"
              "<translation id=\"0\"><text>dog &amp; hound</text></translation></entry>"
              "<entry id=\"1\"><translation id=\"0\"><text>cat</text></translation></entry>"
              "<entry id=\"2\"><translation id=\"7\"><text>unknown</text></translation>"
              "<translation id=\"1\"><text><![CDATA[a<b]]></text></translation></entry>"
              "</entries><lessons><container><name>A</name><container><name>B</name></container>"
              "</container></lessons>"));
    ASSERT_EQ(table.RowCount(), 3u);
    EXPECT_EQ(table.Field(0, 0), "dog & hound");
    EXPECT_EQ(table.Field(0, 1), "犬");
    EXPECT_EQ(table.Field(1, 1), "");
    EXPECT_EQ(table.Field(2, 0), "");
    EXPECT_EQ(table.Field(2, 1), "a<b");
    EXPECT_EQ(table.lessons, 2u);
    EXPECT_EQ(table.Line(1), 4u); // the line its entry starts on
}

// Each refused file gives its own one error, and nothing of it is read.
TEST(KvtmlReader, HostileAndBrokenFilesAreRefused) {
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<kvtml><entries><entry><translation id=\"0\"><text>&lol9;</text>"
              "</translation></entry></entries></kvtml>\n";
    struct Case {
        const char* name;
        std::string bytes;
        ImportError::Kind kind;
    };
    const Case cases[] = {
        {"billion laughs", laughs, ImportError::Kind::XmlDeclarations},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<kvtml><entries><entry><translation id=\"0\"><text>&x;</text></translation>"
         "</entry></entries></kvtml>",
         ImportError::Kind::XmlDeclarations},
        {"undeclared entity",
         Kvtml("<entries><entry><translation id=\"0\"><text>&x;</text>"
               "</translation></entry></entries>"),
         ImportError::Kind::NotXml},
        {"not XML", "apple,りんご\n", ImportError::Kind::NotXml},
        {"empty", "", ImportError::Kind::NotXml},
        {"cut short", Kvtml("<entries><entry><translation id=\"0\"><text>a</text>").substr(0, 200),
         ImportError::Kind::NotXml},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), ImportError::Kind::NotXml},
        {"other XML", "<?xml version=\"1.0\"?><html><body/></html>",
         ImportError::Kind::NotVocabulary},
    };
    for (const Case& c : cases) {
        try {
            ReadKvtml(c.bytes);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.Message();
        }
    }
}

// The document type line the examples carry (an outside DTD, never fetched)
// is no declaration of the file's own.
TEST(KvtmlReader, PublicDoctypeIsAccepted) {
    const SourceTable table = ReadKvtml(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
        "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml version=\"2.0\"><entries/></kvtml>");
    EXPECT_EQ(table.RowCount(), 0u);
}

// Lessons nest as deep as the file goes (300,000 levels, 6.9 MB) without a
// call per level: the reader runs on the import's thread, whose stack a
// recursion of that depth would overflow.
TEST(KvtmlReader, DeeplyNestedLessonsAreCountedWithoutRecursion) {
    constexpr std::size_t kDepth = 300'000;
    std::string body = "<lessons>";
    for (std::size_t i = 0; i < kDepth; ++i)
        body += "<container>";
    for (std::size_t i = 0; i < kDepth; ++i)
        body += "</container>";
    body += "<container><x><container/></x></container></lessons>";
    const SourceTable table = ReadKvtml(Kvtml(body));
    // A container inside something else than a lesson is no lesson.
    EXPECT_EQ(table.lessons, kDepth + 1);
}

// A list of one language keeps its meanings in the hints: each kind of hint
// that some entry fills is a column of its own, named after the language
// (its locale where it has no name), and is offered as the meaning.
TEST(KvtmlReader, HintsOfOneLanguageListsAreColumns) {
    const SourceTable table = ReadKvtml(
        "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\">\n"
        "<identifiers><identifier id=\"0\"><locale>en</locale></identifier></identifiers>\n"
        "<entries>\n"
        "<entry id=\"0\"><translation id=\"0\"><text>bear</text>"
        "<comment>a large animal</comment><pronunciation>beə</pronunciation>"
        "<example> </example></translation></entry>\n"
        "<entry id=\"1\"><translation id=\"0\"><text>owl</text>"
        "<paraphrase>a bird of the night</paraphrase></translation></entry>\n"
        "</entries></kvtml>\n");
    EXPECT_EQ(table.columnNames,
              (std::vector<std::string>{"en", "en（コメント）", "en（言い換え）", "en（発音）"}));
    ASSERT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.Field(0, 1), "a large animal");
    EXPECT_EQ(table.Field(0, 3), "beə");
    EXPECT_EQ(table.Field(1, 1), "");
    EXPECT_EQ(table.Field(1, 2), "a bird of the night");
    const auto mapped = MapToDictionary(table, DefaultColumns(table));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->text, "bear,\"a large animal\"\r\n");
    EXPECT_EQ(mapped->summary.skippedNoMeaning, 1u);
}

// The first version of the format: <e> entries of an original <o> and its
// translations <t>, languages named by their "l", hints in attributes,
// lessons as <desc> in <lesson>.
TEST(KvtmlReader, FirstVersionIsReadWithItsLanguages) {
    const SourceTable table = ReadKvtml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE kvtml SYSTEM \"kvoctrain.dtd\">\n"
        "<kvtml encoding=\"UTF-8\" cols=\"2\" lines=\"3\">\n"
        "<lesson width=\"10\"><desc no=\"1\">One</desc><desc no=\"2\">Two</desc></lesson>\n"
        "<e m=\"1\"><o l=\"en\" r=\"furry\">bear</o><t l=\"ja\" p=\"kuma\">熊</t></e>\n"
        "<e m=\"2\"><o>owl</o><t>梟</t><t>hibou</t></e>\n"
        "<e><o>cat</o></e>\n"
        "</kvtml>\n");
    EXPECT_EQ(table.columnNames,
              (std::vector<std::string>{"en", "ja", "", "en（コメント）", "ja（発音）"}));
    ASSERT_EQ(table.RowCount(), 3u);
    EXPECT_EQ(table.lessons, 2u);
    EXPECT_EQ(table.Field(0, 0), "bear");
    EXPECT_EQ(table.Field(0, 1), "熊");
    EXPECT_EQ(table.Field(0, 3), "furry");
    EXPECT_EQ(table.Field(0, 4), "kuma");
    EXPECT_EQ(table.Field(1, 1), "梟");
    EXPECT_EQ(table.Field(1, 2), "hibou");
    EXPECT_EQ(table.Field(2, 1), "");
    EXPECT_EQ(table.Line(1), 6u);
    const auto mapped = MapToDictionary(table, DefaultColumns(table));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(Cp932ToUtf8(mapped->text), "bear,熊\r\nowl,梟\r\n");
}

// Whatever encoding the declaration names is read, also after blank lines
// that should not be there; bytes the encoding has no character for, and
// any other error, are told with the line they stand on in the file.
TEST(KvtmlReader, DeclaredEncodingsAndTheLinesOfErrors) {
    const std::string entries = "<kvtml version=\"2.0\">\n<entries>\n"
                                "<entry><translation id=\"0\"><text>WORD</text></translation>"
                                "</entry>\n</entries></kvtml>\n";
    auto file = [&](const std::string& before, const std::string& encoding,
                    const std::string& word) {
        std::string text = before + "<?xml version=\"1.0\"" +
                           (encoding.empty() ? "" : " encoding=\"" + encoding + "\"") + "?>\n" +
                           entries;
        return text.replace(text.find("WORD"), 4, word);
    };
    struct Read {
        const char* name;
        std::string bytes;
        std::string word;
        std::size_t line;
    };
    const Read reads[] = {
        {"Latin-1", file("", "ISO-8859-1", "caf\xE9"), "café", 4},
        {"Latin-1 after blank lines", file("\n\r\n", "iso-8859-1", "b\xE4r"), "bär", 6},
        {"Windows-1252", file("", "windows-1252", "\x80 caf\xE9"), "€ café", 4},
        {"KOI8-R", file("", "KOI8-R", "\xD3\xCC\xCF\xD7\xCF"), "слово", 4},
        {"Shift_JIS", file("", "Shift_JIS", "\x8C\xA2"), "犬", 4},
        {"UTF-8 with a mark", file("\xEF\xBB\xBF", "UTF-8", "caf\xC3\xA9"), "café", 4},
        {"UTF-8 undeclared", file("", "", "caf\xC3\xA9"), "café", 4},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        const SourceTable table = ReadKvtml(r.bytes);
        ASSERT_EQ(table.RowCount(), 1u);
        EXPECT_EQ(table.Field(0, 0), r.word);
        EXPECT_EQ(table.Line(0), r.line);
    }

    struct Refused {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string unclosed = file("\n\n", "ISO-8859-1", "caf\xE9");
    unclosed.replace(unclosed.find("</entries>"), 10, "");
    const Refused refused[] = {
        {"Latin-1 bytes declared UTF-8", file("", "UTF-8", "caf\xE9"), "4 行目"},
        {"Latin-1 bytes undeclared", file("\n", "", "caf\xE9"), "5 行目"},
        {"Latin-1 bytes under a UTF-8 mark", "\xEF\xBB\xBF" + file("", "", "\n\xE9"), "5 行目"},
        {"bytes Shift_JIS lacks", file("", "Shift_JIS", "\x81\xFF"), "4 行目"},
        {"an encoding nobody knows", file("\n", "x-no-such", "a"), "2 行目"},
        {"an element left open", unclosed, "7 行目"},
    };
    for (const Refused& r : refused) {
        try {
            ReadKvtml(r.bytes);
            ADD_FAILURE() << r.name << ": read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), ImportError::Kind::NotXml) << r.name;
            EXPECT_NE(e.Message().find(r.says), std::string::npos) << r.name << ": " << e.Message();
        }
    }
}

} // namespace
} // namespace vokabo::import
