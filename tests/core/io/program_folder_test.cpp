// A program installed in a folder whose name has no exact CP932 form: the
// settings file, the dictionary folder and the history file beside the program
// must still be read and written there, and nowhere else.
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace vokabo;
using vokabo::test::TempFolder;
using vokabo::testing::FakePrompt;
namespace fs = std::filesystem;

namespace {

// The file's bytes, "" when it cannot be read.
std::string ReadFile(const fs::path& path) {
    return test::ReadBytes(path).value_or("");
}

class ProgramFolderTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        folder_ = fs::path(temp_.Path()) / GetParam();
        fs::create_directories(folder_ / "Dictionary");
        std::ofstream(folder_ / "Dictionary" / "Words.csv", std::ios::binary)
            << Sjis("# 見出し\r\napple,りんご\r\npear,なし\r\n");
        folderCp932_ = KeepSystemFolder(folder_.string());
    }
    void TearDown() override { KeepSystemFolder("/"); }

    TempFolder temp_;
    fs::path folder_;
    std::string folderCp932_;
    FakePrompt prompt_;
};

TEST_P(ProgramFolderTest, FilesBesideTheProgramAreFoundAndWrittenThere) {
    // The CP932 form converts back to another name (or to none).
    ASSERT_NE(Cp932ToUtf8(folderCp932_), folder_.string());
    EXPECT_EQ(ToSystemPath(folderCp932_ + "/vokabo.ini"), (folder_ / "vokabo.ini").string());

    TIniFileUnit settings(folderCp932_ + "/vokabo");
    EXPECT_EQ(settings.ProgramDir(), folderCp932_);
    Dictionary dictionary(settings, prompt_);
    DictionarySelector selector(settings, dictionary);
    selector.RefreshDictionaryList();
    ASSERT_EQ(selector.Entries(), std::vector<std::string>{"Words.csv"});
    ASSERT_TRUE(selector.LoadSelected());
    dictionary.DeleteCommentLines();
    EXPECT_EQ(dictionary.Lines().size(), 2u);

    // The load recorded the dictionary in the settings file beside the
    // program; what it holds is the CP932 form, as every path of the file.
    const std::string ini = ReadFile(folder_ / "vokabo.ini");
    EXPECT_NE(ini.find("DictionaryFileName=" + folderCp932_ + "/Dictionary/Words.csv"),
              std::string::npos)
        << ini;

    StudyHistory history(settings, prompt_);
    history.LoadStudyHistory();
    const HistoryRecord record{"03/12/14 08:56", Sjis("完了"), Sjis("単語の入力"), "2", "0", "1",
                               "Words.csv"};
    EXPECT_TRUE(history.AddStudyHistory(record));
    EXPECT_EQ(ReadFile(folder_ / "vokabo.his"), JoinHistoryRecord(record) + "\r\n");
    EXPECT_TRUE(prompt_.messages.empty());

    // The next start reads back what this one saved.
    TIniFileUnit again(folderCp932_ + "/vokabo");
    EXPECT_EQ(again.DictionaryFileName, folderCp932_ + "/Dictionary/Words.csv");
    StudyHistory read(again, prompt_);
    read.LoadStudyHistory();
    EXPECT_EQ(read.Lines().size(), 1u);

    // Nothing went to a folder named by the CP932 form.
    for (const auto& entry : fs::directory_iterator(temp_.Path()))
        EXPECT_EQ(entry.path(), folder_);
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramFolderTest,
                         ::testing::Values("Vokabo 〜 wave dash", "Vokabo − minus",
                                           "Vokabo für Wörter", "単語〜ドリル−ü"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return "Name" + std::to_string(p.index);
                         });

TEST(KeepSystemFolder, FolderWithAnExactFormNeedsNothing) {
    TempFolder temp;
    const std::string folder = temp.Path() + "/単語ドリル";
    EXPECT_EQ(KeepSystemFolder(folder), Sjis(folder));
    EXPECT_EQ(ToSystemPath(Sjis(folder) + "/a.ini"), folder + "/a.ini");
}

TEST(KeepSystemFolder, OnlyPathsInTheFolderAreTurnedBack) {
    const std::string held = KeepSystemFolder("/opt/a\xC3\xBC");
    EXPECT_EQ(held, "/opt/a?");
    EXPECT_EQ(ToSystemPath("/opt/a?"), "/opt/a\xC3\xBC");
    EXPECT_EQ(ToSystemPath("/opt/a?/Wave/x.wav"), "/opt/a\xC3\xBC/Wave/x.wav");
    // A neighbour whose name only begins alike, and a relative name, stay.
    EXPECT_EQ(ToSystemPath("/opt/a?b/x"), "/opt/a?b/x");
    EXPECT_EQ(ToSystemPath("a?/x"), "a?/x");
    KeepSystemFolder("/");
    EXPECT_EQ(ToSystemPath("/opt/a?/x"), "/opt/a?/x");
}

} // namespace
