#include "io/Files.h"
#include "io/TemporariesClock.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vokabo;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards even when a test took away its
// rights.
class FilesTest : public ::testing::Test {
protected:
    // The CP932 path the program would hold for name (UTF-8) in the folder.
    std::string Path(const std::string& utf8Name) const {
        return Utf8ToCp932((dir_ / utf8Name).string());
    }
    void Put(const std::string& utf8Name, const std::string& content) const {
        std::ofstream(dir_ / utf8Name, std::ios::binary) << content;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool IsRoot() { return ::geteuid() == 0; }

    test::TempFolder temp_;
    fs::path dir_{temp_.Path()};
};

} // namespace

TEST_F(FilesTest, ReadWholeFileGivesNothingForWhatIsNoReadableFile) {
    EXPECT_FALSE(ReadWholeFile(Path("missing.csv")));
    fs::create_directory(dir_ / "folder.csv");
    EXPECT_FALSE(ReadWholeFile(Path("folder.csv")));
    EXPECT_FALSE(ReadWholeFile(""));
    // A named pipe nobody writes to would block a plain open for ever.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.csv").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(Path("pipe.csv")));
    // A regular file that opens but fails to read (EIO), whoever runs the test.
    EXPECT_FALSE(ReadWholeFile("/proc/self/mem"));
}

TEST_F(FilesTest, ReadWholeFileGivesNothingWithoutReadRight) {
    if (IsRoot())
        GTEST_SKIP() << "root reads a file whatever its mode";
    Put("locked.csv", "a,b\r\n");
    fs::permissions(dir_ / "locked.csv", fs::perms::none);
    EXPECT_FALSE(ReadWholeFile(Path("locked.csv")));
}

TEST_F(FilesTest, ReadWholeFileKeepsEveryByte) {
    std::string content("word,\x95\x5C\r\n\0\xFF\x80 end", 16);
    Put("bytes.csv", content);
    Put("empty.csv", "");
    EXPECT_EQ(ReadWholeFile(Path("bytes.csv")), content);
    // An empty file is a file: empty text, not "cannot read".
    EXPECT_EQ(ReadWholeFile(Path("empty.csv")), std::string());
}

// 表 and ソ end in 0x5C, the byte of a Windows path separator: the name must
// reach the system whole, as UTF-8.
TEST_F(FilesTest, JapaneseNamesReachTheSystemAsUtf8) {
    const std::string utf8Name = "表ソ単語.csv";
    std::string path = Path(utf8Name);
    ASSERT_NE(path.find("\x95\x5C\x83\x5C"), std::string::npos);
    ASSERT_TRUE(WriteFileAtomic(path, "apple,\x83\x8A\x83\x93\x83\x53\r\n"));
    EXPECT_EQ(Names(), std::vector<std::string>{utf8Name});
    EXPECT_EQ(ReadWholeFile(path), "apple,\x83\x8A\x83\x93\x83\x53\r\n");
    EXPECT_EQ(FromSystemPath(ToSystemPath(path)), path);
}

TEST_F(FilesTest, WriteFileAtomicReplacesAndLeavesNoTemporaryFile) {
    std::string path = Path("Vokabo.ini");
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    ASSERT_TRUE(WriteFileAtomic(path, "second, longer"));
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadWholeFile(path), std::string());
    EXPECT_EQ(Names(), std::vector<std::string>{"Vokabo.ini"});
}

namespace {

// A file name in the folder as a killed write leaves it, an hour old.
void MakeStale(const fs::path& file) {
    std::ofstream(file, std::ios::binary) << "half a save";
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
}

} // namespace

TEST_F(FilesTest, LeftoverTemporariesOfTheFileAndOnlyThoseAreRemoved) {
    Put("vokabo.ini", "[Vokabo]\r\n");
    // What killed writes left: removed by the next write or clean-up.
    MakeStale(dir_ / "vokabo.ini.vokabo-tmp.Ab3dE9");
    MakeStale(dir_ / "vokabo.ini.vokabo-tmp.000000");
    // Not ours to remove: the user's files, other files' temporaries, names
    // that only look alike, a folder.
    for (const char* name :
         {"vokabo.ini.backup", "vokabo.ini.vokabo-tmp.Ab3dE", "vokabo.ini.vokabo-tmp.Ab3dE9x",
          "vokabo.ini.vokabo-tmp.Ab-dE9", "History.csv.vokabo-tmp.Ab3dE9",
          "xvokabo.ini.vokabo-tmp.Ab3dE9", "vokabo.ini~"})
        MakeStale(dir_ / name);
    fs::create_directory(dir_ / "vokabo.ini.vokabo-tmp.folder");
    // A write of another running copy of the program: just made, or locked.
    Put("vokabo.ini.vokabo-tmp.fresh1", "being written");
    MakeStale(dir_ / "vokabo.ini.vokabo-tmp.locked");
    int held = ::open((dir_ / "vokabo.ini.vokabo-tmp.locked").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const std::vector<std::string> kept = {"History.csv.vokabo-tmp.Ab3dE9",
                                           "vokabo.ini",
                                           "vokabo.ini.backup",
                                           "vokabo.ini.vokabo-tmp.Ab-dE9",
                                           "vokabo.ini.vokabo-tmp.Ab3dE",
                                           "vokabo.ini.vokabo-tmp.Ab3dE9x",
                                           "vokabo.ini.vokabo-tmp.folder",
                                           "vokabo.ini.vokabo-tmp.fresh1",
                                           "vokabo.ini.vokabo-tmp.locked",
                                           "vokabo.ini~",
                                           "xvokabo.ini.vokabo-tmp.Ab3dE9"};
    RemoveLeftoverTemporaries(Path("vokabo.ini"));
    EXPECT_EQ(Names(), kept);

    MakeStale(dir_ / "vokabo.ini.vokabo-tmp.Zz9Zz9");
    ASSERT_TRUE(WriteFileAtomic(Path("vokabo.ini"), "[Vokabo]\r\nA=1\r\n"));
    EXPECT_EQ(Names(), kept);
    ::close(held);
    RemoveLeftoverTemporaries(Path("vokabo.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "vokabo.ini.vokabo-tmp.locked"));
}

// A leftover is old enough to remove a minute after it was last written, by
// the clock in use, not the system's: moved, it ages the file without a wait
// or a change to the file's time. Both clean-ups read it.
TEST_F(FilesTest, ALeftoversAgeIsReadOnTheClockInUse) {
    const fs::path leftover = dir_ / "vokabo.ini.vokabo-tmp.Ab3dE9";
    std::ofstream(leftover, std::ios::binary) << "half a save";
    struct stat st {};
    ASSERT_EQ(::stat(leftover.c_str(), &st), 0);
    test::TestClock clock;
    const TemporariesClock inUse(clock);
    const struct {
        std::time_t after;
        bool kept;
    } steps[] = {{-3600, true}, {0, true}, {59, true}, {60, false}};
    for (bool byWrite : {false, true}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::to_string(step.after) + (byWrite ? " s, a write" : " s"));
            clock.SetSeconds(st.st_mtime + step.after);
            if (byWrite)
                ASSERT_TRUE(WriteFileAtomic(Path("vokabo.ini"), "[Vokabo]\r\n"));
            else
                RemoveLeftoverTemporaries(Path("vokabo.ini"));
            EXPECT_EQ(fs::exists(leftover), step.kept);
        }
        std::ofstream(leftover, std::ios::binary) << "half a save";
        ASSERT_EQ(::stat(leftover.c_str(), &st), 0);
    }
}

// A folder's clean-up (the dictionaries', the sounds'): the temporaries of
// any file in it and the temporary folders a killed import left, the files
// in them too; nothing else, nothing young, nothing a running copy holds.
TEST_F(FilesTest, LeftoversOfAnyFileInAFolderAndTemporaryFoldersAreRemoved) {
    MakeStale(dir_ / "Words.csv.vokabo-tmp.Ab3dE9");
    MakeStale(dir_ / "表.csv.vokabo-tmp.000000");
    fs::create_directory(dir_ / "Fruit.vokabo-tmp.Qw3rty");
    MakeStale(dir_ / "Fruit.vokabo-tmp.Qw3rty" / "apple.wav");
    MakeStale(dir_ / "Fruit.vokabo-tmp.Qw3rty" / "pear.wav.vokabo-tmp.zzzzzz");
    fs::last_write_time(dir_ / "Fruit.vokabo-tmp.Qw3rty",
                        fs::last_write_time(dir_ / "Fruit.vokabo-tmp.Qw3rty") -
                            std::chrono::hours(1));
    // The learner's: kept.
    for (const char* name :
         {"Words.csv", "Words.csv.bak", ".vokabo-tmp.Ab3dE9", "a.vokabo-tmp.Ab3"})
        MakeStale(dir_ / name);
    fs::create_directory(dir_ / "Fruit");
    MakeStale(dir_ / "Fruit" / "apple.wav");
    // A running import's folder, locked for as long as it lives, however old.
    TemporaryFolder running(Path("Veg"));
    ASSERT_FALSE(running.Path().empty());
    const std::string runningName = fs::path(Cp932ToUtf8(running.Path())).filename().string();
    ASSERT_EQ(runningName.substr(0, 15), "Veg.vokabo-tmp.");
    MakeStale(fs::path(Cp932ToUtf8(running.Path())) / "carrot.wav");
    test::TestClock clock;
    const TemporariesClock inUse(clock);
    clock.SetSeconds(std::time(nullptr) + 120);

    RemoveLeftoverTemporariesIn(Path(""));
    const std::vector<std::string> kept = {".vokabo-tmp.Ab3dE9", "Fruit",
                                           runningName,          "Words.csv",
                                           "Words.csv.bak",      "a.vokabo-tmp.Ab3"};
    EXPECT_EQ(Names(), kept);
    EXPECT_TRUE(fs::exists(dir_ / "Fruit" / "apple.wav"));
    EXPECT_TRUE(fs::exists(dir_ / runningName / "carrot.wav"));
}

TEST_F(FilesTest, ATemporaryFolderGoesWithItsFilesUnlessKept) {
    std::string made;
    {
        TemporaryFolder folder(Path("Fruit"));
        made = Cp932ToUtf8(folder.Path());
        ASSERT_FALSE(made.empty());
        Put(fs::path(made).filename().string() + "/apple.wav", "RIFF");
        // Made with the rights of an ordinary folder, not mkdtemp's own.
        mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(fs::status(made).permissions(), static_cast<fs::perms>(0777 & ~mask));
    }
    EXPECT_FALSE(fs::exists(made));
    {
        TemporaryFolder folder(Path("Fruit"));
        fs::rename(Cp932ToUtf8(folder.Path()), dir_ / "Fruit");
        folder.Keep();
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"Fruit"});
    // A folder that cannot be made: no path.
    EXPECT_TRUE(TemporaryFolder(Path("no/such/Fruit")).Path().empty());
}

TEST_F(FilesTest, LeftoversOfALinkedFileAreThoseBesideTheFileItPointsTo) {
    fs::create_directory(dir_ / "real");
    Put("real/vokabo.ini", "");
    fs::create_symlink(dir_ / "real" / "vokabo.ini", dir_ / "vokabo.ini");
    MakeStale(dir_ / "real" / "vokabo.ini.vokabo-tmp.abcdef");
    RemoveLeftoverTemporaries(Path("vokabo.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "real" / "vokabo.ini.vokabo-tmp.abcdef"));
}

TEST_F(FilesTest, WriteFileAtomicKeepsTheModeOfTheFileItReplaces) {
    std::string path = Path("history.csv");
    Put("history.csv", "old");
    fs::permissions(dir_ / "history.csv",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(fs::status(dir_ / "history.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file gets the usual mode less the umask.
    mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomic(Path("new.csv"), "x"));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "new.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FilesTest, WriteFileAtomicFailsCleanly) {
    // Over a folder: the rename fails, the temporary file goes.
    fs::create_directory(dir_ / "sub");
    EXPECT_FALSE(WriteFileAtomic(Path("sub"), "x"));
    EXPECT_EQ(Names(), std::vector<std::string>{"sub"});
    // Into a folder that does not exist.
    EXPECT_FALSE(WriteFileAtomic(Path("nowhere/file.ini"), "x"));

    if (IsRoot())
        GTEST_SKIP() << "root writes into a read-only folder";
    Put("Vokabo.ini", "old");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomic(Path("Vokabo.ini"), "new"));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(Path("Vokabo.ini")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Vokabo.ini", "sub"}));
}

// A rename in a writable folder would go round a file's own write protection:
// a file the user has made read-only must stay as it is.
TEST_F(FilesTest, WriteFileAtomicRefusesAReadOnlyFile) {
    if (IsRoot())
        GTEST_SKIP() << "root writes a file whatever its mode";
    Put("Vokabo.ini", "old");
    fs::permissions(dir_ / "Vokabo.ini", fs::perms::owner_read);
    EXPECT_FALSE(WriteFileAtomic(Path("Vokabo.ini"), "new"));
    EXPECT_EQ(ReadWholeFile(Path("Vokabo.ini")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"Vokabo.ini"});
}

TEST(ProgramFilePath, IsThisTestProgram) {
    std::string path = ProgramFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/files_test")) << path;
}

TEST_F(FilesTest, LockedFileFindsWhatIsThereAndReplacesOnlyAFile) {
    Put("records.his", "a\r\nb");
    fs::create_directory(dir_ / "folder.his");
    fs::create_symlink(dir_ / "nothing", dir_ / "dangling.his");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.his").c_str(), 0644), 0);
    struct Case {
        const char* name;
        LockedFile::Found found;
        bool readable;
    };
    const Case cases[] = {
        {"records.his", LockedFile::Found::Present, true},
        {"missing.his", LockedFile::Found::Missing, true},
        {"folder.his", LockedFile::Found::Present, false},
        {"pipe.his", LockedFile::Found::Present, false},
        {"dangling.his", LockedFile::Found::Unreadable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "front|";
        {
            LockedFile file(Path(c.name));
            EXPECT_EQ(file.State(), c.found);
            EXPECT_EQ(file.AppendContent(text), c.readable);
            if (!c.readable) {
                EXPECT_FALSE(file.Replace("new"));
            }
        }
        EXPECT_EQ(text, std::string("front|") +
                            (c.found == LockedFile::Found::Present && c.readable ? "a\r\nb" : ""));
    }
    // Made empty to carry the lock, and taken away again when nothing was
    // written; what was there is as it was.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"dangling.his", "folder.his", "pipe.his", "records.his"}));
    EXPECT_EQ(ReadWholeFile(Path("records.his")), "a\r\nb");
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.his"));

    {
        LockedFile file(Path("missing.his"));
        ASSERT_TRUE(file.Replace("made"));
    }
    EXPECT_EQ(ReadWholeFile(Path("missing.his")), "made");
}

TEST_F(FilesTest, LockedFileWaitsForAnotherCopyAndReadsWhatItWrote) {
    // The other copy holds the lock on the file, tells us so, and replaces
    // the file after a while; our change must start from its content, not
    // from the file that was there when we began to wait.
    for (bool there : {true, false}) {
        SCOPED_TRACE(there ? "file there" : "no file yet");
        fs::remove(dir_ / "shared.his");
        if (there)
            Put("shared.his", "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            LockedFile file(Path("shared.his"));
            std::string text = "other+";
            file.AppendContent(text);
            if (::write(ready[1], "x", 1) != 1)
                ::_exit(2);
            ::usleep(300'000);
            ::_exit(file.Replace(text) ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        std::string text = "ours+";
        {
            LockedFile file(Path("shared.his"));
            EXPECT_TRUE(file.AppendContent(text));
            EXPECT_TRUE(file.Replace(text));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadWholeFile(Path("shared.his")), there ? "ours+other+old" : "ours+other+");
    }
}
