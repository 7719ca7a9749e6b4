// The whole import on real files: a new dictionary and its sounds written,
// a taken name left alone, a cancel or an error leaving nothing behind, a
// file too large refused unread.
#include "import/ImportError.h"
#include "io/Files.h"
#include "platform/import/WordImport.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vokabo::import {
namespace {

namespace fs = std::filesystem;

std::size_t FilesUnder(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

TEST(WordImport, TextListWrittenOnceAndNotOverAnExistingDictionary) {
    test::TempFolder folder;
    folder.Write("list.tsv", "dog\t犬\ncat\t猫\n");
    fs::create_directory(folder.Path("Dictionary"));
    auto source = WordSource::Open(folder.Path("list.tsv"));
    EXPECT_EQ(source->format(), WordSource::Format::Text);
    ImportRequest request;
    request.dictionaryPath = folder.Path("Dictionary/list.csv");
    request.soundFolder = folder.Path("Wave");
    ImportOutcome outcome = RunImport(*source, request);
    EXPECT_EQ(outcome.result, ImportOutcome::Result::Written);
    EXPECT_EQ(outcome.summary.written, 2u);
    EXPECT_EQ(Cp932ToUtf8(*ReadWholeFile(request.dictionaryPath)), "dog,犬\r\ncat,猫\r\n");

    folder.Write("Dictionary/list.csv", "mine,私の\r\n");
    EXPECT_EQ(RunImport(*source, request).result, ImportOutcome::Result::Exists);
    EXPECT_EQ(*ReadWholeFile(request.dictionaryPath), "mine,私の\r\n");
    request.replace = true;
    EXPECT_EQ(RunImport(*source, request).result, ImportOutcome::Result::Written);
    EXPECT_EQ(Cp932ToUtf8(*ReadWholeFile(request.dictionaryPath)), "dog,犬\r\ncat,猫\r\n");
    EXPECT_FALSE(fs::exists(folder.Path("Wave")));
}

TEST(WordImport, PackageSoundsGoIntoTheDictionarysSubfolder) {
    test::TempFolder folder;
    // The file's name does not say it is a package; its first bytes do.
    fs::copy_file(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg", folder.Path("deck.txt"));
    fs::create_directory(folder.Path("Dictionary"));
    auto source = WordSource::Open(folder.Path("deck.txt"));
    EXPECT_EQ(source->format(), WordSource::Format::Package);
    ImportRequest request;
    request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
    request.soundFolder = folder.Path("Wave");
    const ImportOutcome outcome = RunImport(*source, request);
    ASSERT_EQ(outcome.result, ImportOutcome::Result::Written);
    EXPECT_EQ(outcome.summary.soundsCopied, 1u);
    EXPECT_EQ(outcome.summary.soundsLeftOut, 2u);
    EXPECT_EQ(fs::file_size(folder.Path("Wave/Fruit/apple.wav")), 844u);
    EXPECT_EQ(FilesUnder(folder.Path("Wave")), 1u);
    const std::string text = *ReadWholeFile(request.dictionaryPath);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "apple," + Utf8ToCp932("りんご") + ",Fruit\\apple.wav");
}

TEST(WordImport, CancelLeavesNothingBehind) {
    test::TempFolder folder;
    fs::create_directory(folder.Path("Dictionary"));
    for (std::size_t stopAt : {0u, 60u, 99u}) { // while mapping, copying sounds, before the write
        auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        const ImportOutcome outcome = RunImport(
            *source, request, [&](std::size_t done, std::size_t) { return done < stopAt; });
        EXPECT_EQ(outcome.result, ImportOutcome::Result::Cancelled) << stopAt;
        EXPECT_EQ(FilesUnder(folder.Path()), 0u) << stopAt;
        EXPECT_FALSE(fs::exists(folder.Path("Wave/Fruit"))) << stopAt;
    }
}

TEST(WordImport, FilesThatCannotBeReadGiveOneError) {
    test::TempFolder folder;
    {
        // A gigabyte, sparse: refused from its size, never read.
        std::ofstream(folder.Path("huge.csv"));
        fs::resize_file(folder.Path("huge.csv"), 1ull << 30);
    }
    folder.Write("bad.kvtml", "<kvtml><entries>");
    const std::pair<std::string, ImportError::Kind> cases[] = {
        {"huge.csv", ImportError::Kind::TooLarge},
        {"missing.csv", ImportError::Kind::Unreadable},
        {"bad.kvtml", ImportError::Kind::NotXml},
    };
    for (const auto& [name, kind] : cases) {
        try {
            WordSource::Open(folder.Path(name));
            ADD_FAILURE() << name;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), kind) << name;
        }
    }
}

// An import that would write "bear,bear", or no line at all, writes
// nothing and says why: an empty dictionary would be listed, selected, and
// then refused by the first run.
TEST(WordImport, SameColumnsOrNoEntryWritesNothing) {
    test::TempFolder folder;
    fs::create_directory(folder.Path("Dictionary"));
    const std::string oneLanguage =
        "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers><identifier id=\"0\">"
        "<name>English</name></identifier></identifiers><entries><entry><translation id=\"0\">"
        "<text>bear</text></translation></entry><entry><translation id=\"0\"><text>owl</text>"
        "</translation></entry></entries></kvtml>";
    folder.Write("one.kvtml", oneLanguage);
    folder.Write("none.kvtml", "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries/></kvtml>");
    folder.Write("nomeanings.csv", "dog,\ncat,\n,犬\n");
    struct Case {
        const char* file;
        ColumnChoice choice;
        ImportError::Kind kind;
        const char* says;
    };
    const Case cases[] = {
        {"one.kvtml", {0, 0, false}, ImportError::Kind::SameColumns, "同じ列"},
        {"one.kvtml", {0, 1, false}, ImportError::Kind::NothingToWrite, "意味が空: 2"},
        {"none.kvtml", {0, 1, false}, ImportError::Kind::NothingToWrite, "単語がありません"},
        {"nomeanings.csv",
         {0, 1, false},
         ImportError::Kind::NothingToWrite,
         "単語が空: 1、意味が空: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto source = WordSource::Open(folder.Path(c.file));
        ImportRequest request;
        request.choice = c.choice;
        request.dictionaryPath = folder.Path("Dictionary/out.csv");
        request.soundFolder = folder.Path("Wave");
        try {
            RunImport(*source, request);
            ADD_FAILURE() << "written";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
        EXPECT_EQ(FilesUnder(folder.Path("Dictionary")), 0u);
    }
}

} // namespace
} // namespace vokabo::import
