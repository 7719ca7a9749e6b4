// The installed layout: the program's read-only parts under <prefix>/share,
// the learner's settings and data in the XDG folders, the sample given to
// each learner on a first start. Homes are named outside CP932 ("〜", "ü"),
// as learners' folders may be.
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "io/ProgramLayout.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace vokabo;
using vokabo::test::TempFolder;
using vokabo::testing::FakePrompt;
namespace fs = std::filesystem;

namespace {

// The file's bytes, "" when it cannot be read.
std::string ReadFile(const fs::path& path) {
    return test::ReadBytes(path).value_or("");
}

using test::WriteBytes;

// Sets or unsets an environment variable for one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void ForgetKeptFolders() {
    KeepSystemFolder("/", KeptFolder::Program);
    KeepSystemFolder("/", KeptFolder::Settings);
    KeepSystemFolder("/", KeptFolder::Data);
}

// An unpacked package: <root>/usr/bin/vokabo and <root>/usr/share/vokabo.
class InstalledLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(temp_.Path()) / "root 〜ü";
        share_ = root_ / "usr/share/vokabo";
        WriteBytes(root_ / "usr/bin/vokabo", "");
        WriteBytes(share_ / "Right.wav", "RIFF right");
        WriteBytes(share_ / "Failure.wav", "RIFF failure");
        WriteBytes(share_ / "Help/Index.html", "<html>");
        WriteBytes(share_ / "Dictionary/Sample.csv",
                   Sjis("apple,りんご,apple.wav\r\npear,なし\r\n"));
        WriteBytes(share_ / "Wave/apple.wav", "RIFF apple");
    }
    void TearDown() override { ForgetKeptFolders(); }

    ProgramLayout Layout() const { return InstalledLayout((root_ / "usr/bin/vokabo").string()); }

    // Every file under the unpacked tree with its content, to show that
    // nothing was written there.
    std::map<std::string, std::string> Tree() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "";
        return files;
    }

    TempFolder temp_;
    fs::path root_;
    fs::path share_;
    FakePrompt prompt_;
};

TEST_F(InstalledLayoutTest, LearnersFilesGoToTheXdgFoldersAndTheSampleDrillsAtOnce) {
    const fs::path home = fs::path(temp_.Path()) / "home 〜 für";
    const fs::path config = home / "conf ü";
    const fs::path data = home / "data 〜";
    ScopedVariable h("HOME", home.c_str());
    ScopedVariable c("XDG_CONFIG_HOME", config.c_str());
    ScopedVariable d("XDG_DATA_HOME", data.c_str());
    const auto before = Tree();

    TIniFileUnit settings(Layout());
    EXPECT_EQ(ToSystemPath(settings.IniFileName), (config / "vokabo/vokabo.ini").string());
    EXPECT_EQ(ToSystemPath(settings.DictionaryDir), (data / "vokabo/Dictionary").string());
    EXPECT_EQ(ToSystemPath(settings.WaveDir), (data / "vokabo/Wave").string());
    EXPECT_EQ(ToSystemPath(settings.HelpFileName), (share_ / "Help/Index.html").string());
    EXPECT_EQ(ToSystemPath(settings.FromProgramDir(settings.RightWaveName)),
              (share_ / "Right.wav").string());
    EXPECT_EQ(ToSystemPath(settings.FromProgramDir(settings.FailureWaveName)),
              (share_ / "Failure.wav").string());
    EXPECT_EQ(ToSystemPath(StudyHistory::MakeHistoryFileName(settings)),
              (data / "vokabo/vokabo.his").string());
    // A relative folder typed in the settings is the learner's, not the package's.
    EXPECT_EQ(ToSystemPath(settings.FromProgramDir("Mine")), (data / "vokabo/Mine").string());

    // The sample: the dictionary a copy of the learner's own, the spoken words linked.
    EXPECT_EQ(fs::status(data / "vokabo").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::is_symlink(data / "vokabo/Dictionary/Sample.csv"));
    EXPECT_EQ(ReadFile(data / "vokabo/Dictionary/Sample.csv"),
              ReadFile(share_ / "Dictionary/Sample.csv"));
    ASSERT_TRUE(fs::is_symlink(data / "vokabo/Wave/apple.wav"));
    EXPECT_EQ(fs::read_symlink(data / "vokabo/Wave/apple.wav"), share_ / "Wave/apple.wav");
    EXPECT_EQ(ReadFile(ToSystemPath(settings.WaveFilePath("apple.wav"))), "RIFF apple");

    Dictionary dictionary(settings, prompt_);
    DictionarySelector selector(settings, dictionary);
    selector.RefreshDictionaryList();
    ASSERT_EQ(selector.Entries(), std::vector<std::string>{"Sample.csv"});
    ASSERT_TRUE(selector.LoadSelected());
    EXPECT_EQ(dictionary.Lines().size(), 2u);
    settings.SaveAnserType(3);

    StudyHistory history(settings, prompt_);
    history.LoadStudyHistory();
    const HistoryRecord record{"26/12/16 08:56", Sjis("完了"), Sjis("単語の入力"), "2", "0", "1",
                               "Sample.csv"};
    EXPECT_TRUE(history.AddStudyHistory(record));
    EXPECT_TRUE(prompt_.messages.empty());

    const std::string ini = ReadFile(config / "vokabo/vokabo.ini");
    EXPECT_NE(ini.find("AnserType=3"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DictionaryFileName=" + settings.DictionaryDir + "/Sample.csv"),
              std::string::npos)
        << ini;
    EXPECT_EQ(ReadFile(data / "vokabo/vokabo.his"), JoinHistoryRecord(record) + "\r\n");
    EXPECT_EQ(Tree(), before);

    // A sample the learner deleted stays deleted; their own files stay.
    fs::remove(data / "vokabo/Dictionary/Sample.csv");
    WriteBytes(data / "vokabo/Dictionary/Mine.csv", "cat,ねこ\r\n");
    TIniFileUnit again(Layout());
    EXPECT_EQ(again.AnserType, 3);
    EXPECT_FALSE(fs::exists(data / "vokabo/Dictionary/Sample.csv"));
    EXPECT_TRUE(fs::exists(data / "vokabo/Dictionary/Mine.csv"));
}

// A data folder that cannot be made or written is named at start with the
// system's reason; nothing is given into it.
TEST_F(InstalledLayoutTest, AFolderThatCannotBeMadeOrWrittenIsNamedWithWhy) {
    const std::string home = temp_.Path() + "/home";
    const std::string file = temp_.Path() + "/a file";
    const std::string locked = temp_.Path() + "/locked";
    WriteBytes(file, "x");
    fs::create_directories(locked + "/vokabo");
    fs::permissions(locked + "/vokabo", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        std::string dataHome;
        std::string what;
        int error;
        bool needsRights; // permission bits do not stop root
    } const cases[] = {
        {file, " を作成できません。", ENOTDIR, false},
        {locked, " に書き込めません。", EACCES, true},
    };
    ScopedVariable h("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome);
        if (c.needsRights && ::geteuid() == 0)
            continue;
        ScopedVariable d("XDG_DATA_HOME", c.dataHome.c_str());
        const ProgramLayout layout = Layout();
        EXPECT_EQ(layout.folderProblem, layout.dataDir + Sjis(c.what) + "\n(" +
                                            FromSystemPath(std::strerror(c.error)) + ")");
        EXPECT_EQ(ToSystemPath(layout.dataDir), c.dataHome + "/vokabo");
        EXPECT_FALSE(fs::exists(c.dataHome + "/vokabo/Dictionary"));
    }
    fs::permissions(locked + "/vokabo", fs::perms::owner_all);
}

// A first start whose copy of the sample fails (a full disk; here a file
// size limit) says so and leaves no dictionary; a later start gives the sample.
TEST_F(InstalledLayoutTest, ASampleThatCouldNotBeCopiedIsGivenAtALaterStart) {
    const fs::path data = fs::path(temp_.Path()) / "data";
    ScopedVariable h("HOME", temp_.Path().c_str());
    ScopedVariable d("XDG_DATA_HOME", data.c_str());
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    {
        // Writing past the limit fails with EFBIG once SIGXFSZ is ignored.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        tiny.rlim_cur = 4;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const ProgramLayout first = Layout();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(first.folderProblem, first.dataDir + Sjis("/Dictionary に書き込めません。\n(") +
                                           FromSystemPath(std::strerror(EFBIG)) +
                                           Sjis(")\nサンプルの辞書は次回の起動時にコピーします。"));
    }
    EXPECT_TRUE(fs::is_empty(data / "vokabo/Dictionary"));
    EXPECT_FALSE(fs::exists(data / "vokabo" / kSampleGivenNote));

    const ProgramLayout later = Layout();
    EXPECT_EQ(later.folderProblem, "");
    EXPECT_EQ(ReadFile(data / "vokabo/Dictionary/Sample.csv"),
              ReadFile(share_ / "Dictionary/Sample.csv"));
    EXPECT_TRUE(fs::is_symlink(data / "vokabo/Wave/apple.wav"));
    EXPECT_TRUE(fs::exists(data / "vokabo" / kSampleGivenNote));
}

// A sample the learner deleted is not given again: after a start that gave
// it, and after a start of a version that kept no note of the giving.
TEST_F(InstalledLayoutTest, ADeletedSampleIsNotGivenAgain) {
    const fs::path data = fs::path(temp_.Path()) / "data";
    ScopedVariable h("HOME", temp_.Path().c_str());
    ScopedVariable d("XDG_DATA_HOME", data.c_str());
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "no note kept" : "given here");
        fs::remove_all(data);
        if (earlierVersion)
            WriteBytes(data / "vokabo/Dictionary/Sample.csv",
                      ReadFile(share_ / "Dictionary/Sample.csv"));
        else
            EXPECT_EQ(Layout().folderProblem, "");
        ASSERT_TRUE(fs::exists(data / "vokabo/Dictionary/Sample.csv"));
        // A start while it is there, then the learner deletes it.
        EXPECT_EQ(Layout().folderProblem, "");
        fs::remove(data / "vokabo/Dictionary/Sample.csv");

        EXPECT_EQ(Layout().folderProblem, "");
        EXPECT_TRUE(fs::is_empty(data / "vokabo/Dictionary"));
    }
}

// Where the settings and data folders are, by the XDG variables and HOME.
TEST_F(InstalledLayoutTest, XdgFoldersFollowTheirRules) {
    const std::string home = temp_.Path() + "/home";
    const std::string elsewhere = temp_.Path() + "/elsewhere";
    const std::string elsewhereSlash = elsewhere + "/";
    struct Case {
        const char* config; // XDG_CONFIG_HOME, nullptr: unset
        const char* data;   // XDG_DATA_HOME
        std::string iniFolder;
        std::string dataFolder;
    } const cases[] = {
        {nullptr, nullptr, home + "/.config/vokabo", home + "/.local/share/vokabo"},
        {"", "", home + "/.config/vokabo", home + "/.local/share/vokabo"},
        // A relative value is not a valid XDG folder and is ignored.
        {"conf", "share", home + "/.config/vokabo", home + "/.local/share/vokabo"},
        {elsewhere.c_str(), elsewhereSlash.c_str(), elsewhere + "/vokabo", elsewhere + "/vokabo"},
    };
    ScopedVariable h("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "(unset)");
        ScopedVariable cv("XDG_CONFIG_HOME", c.config);
        ScopedVariable dv("XDG_DATA_HOME", c.data);
        TIniFileUnit settings(Layout());
        EXPECT_EQ(ToSystemPath(settings.IniFileName), c.iniFolder + "/vokabo.ini");
        EXPECT_EQ(ToSystemPath(settings.DictionaryDir), c.dataFolder + "/Dictionary");
        EXPECT_TRUE(fs::is_directory(c.iniFolder));
        EXPECT_TRUE(fs::exists(c.dataFolder + "/Dictionary/Sample.csv"));
    }
}

// Two learners on one installed copy: each keeps their own settings and history.
TEST_F(InstalledLayoutTest, TwoLearnersKeepTheirOwnFiles) {
    const std::string homes[] = {temp_.Path() + "/hanako", temp_.Path() + "/tarō〜"};
    ScopedVariable c("XDG_CONFIG_HOME", nullptr);
    ScopedVariable d("XDG_DATA_HOME", nullptr);
    for (int i = 0; i < 2; ++i) {
        ScopedVariable h("HOME", homes[i].c_str());
        TIniFileUnit settings(Layout());
        settings.SaveAnserType(i + 1);
        StudyHistory history(settings, prompt_);
        history.LoadStudyHistory();
        ASSERT_TRUE(history.AddStudyHistory({"26/12/16 08:5" + std::to_string(i), Sjis("完了"),
                                             Sjis("単語の入力"), "2", "0", "1", "Sample.csv"}));
    }
    for (int i = 0; i < 2; ++i) {
        ScopedVariable h("HOME", homes[i].c_str());
        TIniFileUnit settings(Layout());
        EXPECT_EQ(settings.AnserType, i + 1);
        StudyHistory history(settings, prompt_);
        history.LoadStudyHistory();
        ASSERT_EQ(history.Lines().size(), 1u);
        EXPECT_NE(history.Lines()[0].find("08:5" + std::to_string(i)), std::string::npos);
    }
    EXPECT_TRUE(prompt_.messages.empty());
}

// The program-folder layout keeps every file in the program folder.
TEST(ProgramFolderLayout, EveryFolderIsTheProgramFolder) {
    TempFolder temp;
    ScopedVariable c("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str());
    TIniFileUnit settings(ProgramFolderLayout(temp.Path() + "/vokabo"));
    EXPECT_EQ(settings.IniFileName, temp.Path() + "/vokabo.ini");
    EXPECT_EQ(settings.SettingsDir(), temp.Path());
    EXPECT_EQ(settings.DataDir(), temp.Path());
    EXPECT_EQ(settings.RightWaveName, "Right.wav");
    EXPECT_EQ(StudyHistory::MakeHistoryFileName(settings), temp.Path() + "/vokabo.his");
    EXPECT_FALSE(fs::exists(temp.Path() + "/config"));
}

} // namespace
