/*
 * Tests Dictionary against a program folder of its own: loading by bare name or by path, recording
 * the loaded file in settings, emptying the list on a failed load, and splitting dictionary and
 * problem lines into fields. Errors go to a FakePrompt and are compared as UTF-8 text with the
 * constants at the top. Each fixture builds settings rooted in a temp folder, with a dicts
 * subfolder as DictionaryDir, and then a Dictionary over those settings and the prompt.
 */
#include "dictionary/Dictionary.h"
#include "fakes/FakePrompt.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vokabo {
namespace {

using testing::FakePrompt;
using Fields = std::vector<std::string>;

// Format errors 3 and 4 share their text and differ only in the number, as do internal errors 10
// and 11, so a test can tell which check fired.
const char* const FormatError3 = "辞書ファイルのフォーマットに異常がありました。\n"
                                 "「単語の意味」フィールドがありません。\n(Error No=3)";
const char* const FormatError4 = "辞書ファイルのフォーマットに異常がありました。\n"
                                 "「単語の意味」フィールドがありません。\n(Error No=4)";
const char* const InternalError10 =
    "プログラムの内部エラーが発生しました。恐れ入りますが、ヘルプに記載されています連絡先まで\n"
    "どのような状況でこのエラーが発生したかご連絡ください。\n(Error No=10)";
const char* const InternalError11 =
    "プログラムの内部エラーが発生しました。恐れ入りますが、ヘルプに記載されています連絡先まで\n"
    "どのような状況でこのエラーが発生したかご連絡ください。\n(Error No=11)";

// A program folder of its own in the temp folder, with a dictionary folder.
class DictionaryTest : public ::testing::Test {
protected:
    DictionaryTest() {
        std::filesystem::create_directory(root_ + "/dicts");
        settings_ = std::make_unique<TIniFileUnit>(root_ + "/vokabo");
        settings_->DictionaryDir = root_ + "/dicts";
        // With this on, a load writes the file name to the settings, as the reread below shows.
        settings_->SaveDefaultDictionaryFile = 1;
        dictionary_ = std::make_unique<Dictionary>(*settings_, prompt_);
    }
    void WriteDictionary(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ + "/dicts/" + name, std::ios::binary) << bytes;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < dictionary_->Lines().size(); ++i)
            out.emplace_back(dictionary_->Lines()[i]);
        return out;
    }
    std::string Last() const { return prompt_.LastUtf8(); }

    // Declaration order sets construction order: folder_ comes before root_, so root_ reads the
    // path of a folder that already exists, and settings_ and prompt_ are set before dictionary_
    // is built from them.
    test::TempFolder folder_;
    std::string root_ = folder_.Path();
    FakePrompt prompt_;
    std::unique_ptr<TIniFileUnit> settings_;
    std::unique_ptr<Dictionary> dictionary_;
};

TEST_F(DictionaryTest, LoadsABareNameFromTheDictionaryFolderAndRecordsIt) {
    WriteDictionary("English1.csv", Sjis("#words\r\napple,りんご\r\ndog,犬\r\n"));
    settings_->DictionaryBlockNo = 3;
    // A bare name is looked up in DictionaryDir.
    ASSERT_TRUE(dictionary_->LoadDictionaryFile("English1.csv"));
    dictionary_->DeleteCommentLines();
    EXPECT_EQ(Lines(), (std::vector<std::string>{Sjis("apple,りんご"), Sjis("dog,犬")}));
    EXPECT_TRUE(prompt_.messages.empty());

    // What was recorded is what the next start reads.
    TIniFileUnit reread(root_ + "/vokabo");
    // The name is stored as the full path into the dictionary folder, and the block number set
    // before the load is written along with it.
    EXPECT_EQ(reread.DictionaryFileName, root_ + "/dicts/English1.csv");
    EXPECT_EQ(reread.DictionaryBlockNo, 3);
}

TEST_F(DictionaryTest, LoadsAPathAsItStands) {
    std::filesystem::create_directory(root_ + "/elsewhere");
    std::ofstream(root_ + "/elsewhere/x.csv", std::ios::binary) << "a,1\nb,2";
    ASSERT_TRUE(dictionary_->LoadDictionaryFile(root_ + "/elsewhere/x.csv"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a,1", "b,2"}));
    EXPECT_EQ(settings_->DictionaryFileName, root_ + "/elsewhere/x.csv");
}

TEST_F(DictionaryTest, AFailedLoadEmptiesTheListAndRecordsNothing) {
    WriteDictionary("good.csv", "a,1\r\n");
    ASSERT_TRUE(dictionary_->LoadDictionaryFile("good.csv"));
    const std::string recorded = settings_->DictionaryFileName;
    std::filesystem::create_directory(root_ + "/dicts/folder.csv");
    settings_->DictionaryBlockNo = 7;
    // An empty name fails like a missing file or a folder, and none of these shows a message.
    for (const std::string path : {"missing.csv", "folder.csv", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(dictionary_->LoadDictionaryFile(path));
        EXPECT_TRUE(dictionary_->Lines().empty());
    }
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_EQ(settings_->DictionaryFileName, recorded);
    // The file still holds the block number from the successful load, not the 7 set afterwards, so
    // no failed load wrote the settings.
    EXPECT_EQ(TIniFileUnit(root_ + "/vokabo").DictionaryBlockNo, 0);
}

TEST_F(DictionaryTest, SplitsEntriesAndProblems) {
    WriteDictionary("d.csv", Sjis("apple,りんご,apple.wav\r\n\"look after\",世話をする\r\n"));
    ASSERT_TRUE(dictionary_->LoadDictionaryFile("d.csv"));
    // 0 means success, and Fields then holds the line's fields with the quotes removed.
    EXPECT_EQ(dictionary_->SplitDictionaryLine(1), 0);
    EXPECT_EQ(dictionary_->Fields(), (Fields{"look after", Sjis("世話をする")}));

    ProblemList problems;
    problems.Append(0);
    problems.Append(1);
    EXPECT_EQ(SplitProblemLine(*dictionary_, problems, 0), 0);
    EXPECT_EQ(dictionary_->Fields(), (Fields{"0", "apple", Sjis("りんご"), "apple.wav"}));
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(DictionaryTest, ReportsALineWithoutAMeaning) {
    // A comment and an empty line: one entry, the empty line. A blank before
    // '#' makes no comment, and the line is a single field.
    WriteDictionary("d.csv", "#comment\r\n\r\n #x\r\n");
    ASSERT_TRUE(dictionary_->LoadDictionaryFile("d.csv"));
    dictionary_->DeleteCommentLines();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"", " #x"}));

    // The empty line gives -1, error 4 and no fields; " #x" also fails, leaving its single trimmed
    // field "#x".
    EXPECT_EQ(dictionary_->SplitDictionaryLine(0), -1);
    EXPECT_EQ(Last(), FormatError4);
    EXPECT_TRUE(dictionary_->Fields().empty());
    EXPECT_EQ(dictionary_->SplitDictionaryLine(1), -1);
    EXPECT_EQ(dictionary_->Fields(), (Fields{"#x"}));

    ProblemList problems;
    problems.Append(0);
    problems.Append(1);
    // As a problem, the same line fails with error 3 and leaves only the leading "0".
    EXPECT_EQ(SplitProblemLine(*dictionary_, problems, 0), -1);
    EXPECT_EQ(Last(), FormatError3);
    EXPECT_EQ(dictionary_->Fields(), (Fields{"0"}));
    EXPECT_EQ(SplitProblemLine(*dictionary_, problems, 1), -1);
    EXPECT_EQ(Last(), FormatError3);
    // Four errors: two from SplitDictionaryLine and two from SplitProblemLine.
    ASSERT_EQ(prompt_.messages.size(), 4u);
    for (const auto& m : prompt_.messages)
        EXPECT_EQ(m.kind, MessageKind::Error);
}

TEST_F(DictionaryTest, ReportsAnIndexOutsideTheListAsAnInternalError) {
    WriteDictionary("d.csv", "a,1\r\nb,2\r\n");
    ASSERT_TRUE(dictionary_->LoadDictionaryFile("d.csv"));
    ProblemList problems;
    problems.Append(1);
    for (int i : {-1, 2, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dictionary_->SplitDictionaryLine(i), -1);
        EXPECT_EQ(Last(), InternalError10);
        // Problem indexes -1, 1 and 999 each fall outside the one-entry problem list, while -1, 2
        // and 1000 fall outside the two-line dictionary; that makes six messages, three of each
        // number.
        EXPECT_EQ(SplitProblemLine(*dictionary_, problems, i < 0 ? i : i - 1), -1);
        EXPECT_EQ(Last(), InternalError11);
    }
    for (const auto& m : prompt_.messages)
        EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_EQ(prompt_.messages.size(), 6u);
}

} // namespace
} // namespace vokabo
