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

} // namespace
} // namespace vokabo::import
