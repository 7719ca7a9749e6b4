/*
 * Checks StudyHistory, which keeps the study history file beside the program, or in the data
 * folder of an installed layout, newest record first with every line ended by CR LF.
 * JoinHistoryRecord joins a HistoryRecord's seven fields under the comma-text rules, and
 * AddStudyHistory puts that line in front of whatever bytes the file holds at that moment. A
 * failed save shows one error, leaves the file as it was and keeps the record pending for the next
 * save. Forked savers, resource limits, permission bits and signals test killed, concurrent,
 * stopped and full-disk saves.
 */
#include "dictionary/CommaText.h"
#include "fakes/FakePrompt.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "io/ProgramLayout.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vokabo::HistoryRecord;
using vokabo::JoinHistoryRecord;
using vokabo::MessageKind;
using vokabo::Sjis;
using vokabo::SplitCommaText;
using vokabo::StudyHistory;
using vokabo::TIniFileUnit;
using vokabo::test::TempFolder;
using vokabo::testing::FakePrompt;

namespace {

// The finished run of 15 words, 2 wrong, block 1, on Sample.csv; words tells
// records apart.
HistoryRecord Record(int words, const std::string& dictionary = "Sample.csv") {
    // Text fields pass through Sjis, the encoding the file bytes are compared in.
    return {Sjis("03/12/14 08:56"),
            Sjis("完了"),
            Sjis("単語の入力"),
            std::to_string(words),
            "2",
            "1",
            dictionary};
}

// The exact bytes one record takes in the file.
std::string Line(int words) {
    return JoinHistoryRecord(Record(words)) + "\r\n";
}

// Copies each element of Lines() into a std::string so whole histories compare with EXPECT_EQ.
std::vector<std::string> LinesOf(const StudyHistory& history) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < history.Lines().size(); ++i)
        lines.emplace_back(history.Lines()[i]);
    return lines;
}

// The start of the save error; the tests add the history file's full path after it.
const std::string kSaveError =
    Sjis("履歴ファイルの保存に失敗しました。このプログラムのあるディレクトリに書込み権限がないか、"
         "ディスクの容量が不足している可能性があります。\n履歴ファイル:");

// The program file "vokabo" in a temporary folder: the history is vokabo.his.
struct HistoryFixture : ::testing::Test {
    TempFolder dir;
    // Settings made from the program path dir/vokabo, from which the history name dir/vokabo.his
    // follows.
    TIniFileUnit settings{dir.Path("vokabo")};
    FakePrompt prompt;
    std::string file = dir.Path("vokabo.his");

    // An absent or unreadable file reads as <missing>, telling it apart from an empty one.
    std::string FileBytes() const { return dir.Read("vokabo.his").value_or("<missing>"); }
};

} // namespace

TEST(JoinHistoryRecord, FieldsJoinedByTheCommaTextRules) {
    // Only the date is quoted; the other fields here need no quotes.
    EXPECT_EQ(JoinHistoryRecord(Record(15)),
              Sjis("\"03/12/14 08:56\",完了,単語の入力,15,2,1,Sample.csv"));

    HistoryRecord stopped = {Sjis("24/01/02 23:05"), Sjis("中止"), "", "0", "0", Sjis("全"), ""};
    // Empty fields stay empty between the commas, the last one included.
    EXPECT_EQ(JoinHistoryRecord(stopped), Sjis("\"24/01/02 23:05\",中止,,0,0,全,"));
}

// Names with commas, quotes, spaces and CP932 text must split back into the same seven fields,
// whole.
TEST(JoinHistoryRecord, DictionaryNamesReadBackWhole) {
    const std::string names[] = {
        "My Words.csv", "a,b.csv", "say \"hi\".csv", Sjis("/home/学習 者/辞書,2.csv"),
        Sjis("表.csv"), // second byte 0x5C, the backslash, needs no care
    };
    for (const std::string& name : names) {
        HistoryRecord record = Record(15, name);
        std::vector<std::string> fields = SplitCommaText(JoinHistoryRecord(record));
        ASSERT_EQ(fields.size(), 7u) << name;
        EXPECT_EQ(fields[6], name);
        EXPECT_EQ(fields[0], record[0]);
    }
    // A name holding a comma is quoted.
    EXPECT_EQ(JoinHistoryRecord(Record(15, "a,b.csv")),
              Sjis("\"03/12/14 08:56\",完了,単語の入力,15,2,1,\"a,b.csv\""));
}

TEST(MakeHistoryFileName, BesideTheProgramWithItsBaseName) {
    TempFolder dir;
    TIniFileUnit settings(dir.Path("Drill"));
    // The history name is the program path with .his added, and a StudyHistory uses the same.
    EXPECT_EQ(StudyHistory::MakeHistoryFileName(settings), dir.Path("Drill.his"));
    FakePrompt prompt;
    EXPECT_EQ(StudyHistory(settings, prompt).HistoryFileName(), dir.Path("Drill.his"));
}

TEST_F(HistoryFixture, MissingFileIsAnEmptyHistoryAndTheFirstRecordCreatesIt) {
    StudyHistory history(settings, prompt);
    // A missing file loads as no lines, with no message.
    history.LoadStudyHistory();
    EXPECT_TRUE(history.Lines().empty());

    EXPECT_TRUE(history.AddStudyHistory(Record(15)));
    // The first save creates the file with its one line and CR LF.
    EXPECT_EQ(FileBytes(), Sjis("\"03/12/14 08:56\",完了,単語の入力,15,2,1,Sample.csv\r\n"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(HistoryFixture, LeftoversOfKilledSavesGoAtStart) {
    namespace fs = std::filesystem;
    dir.Write("vokabo.his.vokabo-tmp.Ab12Cd", "half a");
    dir.Write("vokabo.his.bak", "the learner's own");
    // The leftover temporary file is made an hour old before loading.
    fs::last_write_time(dir.Path("vokabo.his.vokabo-tmp.Ab12Cd"),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    // Loading removes the hour-old vokabo-tmp leftover and leaves the .bak file alone.
    EXPECT_FALSE(fs::exists(dir.Path("vokabo.his.vokabo-tmp.Ab12Cd")));
    EXPECT_TRUE(fs::exists(dir.Path("vokabo.his.bak")));
}

TEST_F(HistoryFixture, NewestFirstEveryLineEndedByCrLf) {
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    for (int words = 1; words <= 3; ++words)
        ASSERT_TRUE(history.AddStudyHistory(Record(words)));
    EXPECT_EQ(FileBytes(), Line(3) + Line(2) + Line(1));
    EXPECT_EQ(LinesOf(history),
              (std::vector<std::string>{JoinHistoryRecord(Record(3)), JoinHistoryRecord(Record(2)),
                                        JoinHistoryRecord(Record(1))}));

    StudyHistory later(settings, prompt);
    later.LoadStudyHistory();
    // A fresh StudyHistory loading the file reads the same lines back.
    EXPECT_EQ(LinesOf(later), LinesOf(history));
}

TEST_F(HistoryFixture, RecordsSavedMeanwhileByAnotherCopyAreKept) {
    StudyHistory first(settings, prompt);
    StudyHistory second(settings, prompt);
    first.LoadStudyHistory();
    second.LoadStudyHistory();

    // Both loaded an empty file; each save rereads the file, so first's second save keeps second's
    // record between its own two.
    ASSERT_TRUE(first.AddStudyHistory(Record(1)));
    ASSERT_TRUE(second.AddStudyHistory(Record(2)));
    ASSERT_TRUE(first.AddStudyHistory(Record(3)));
    EXPECT_EQ(FileBytes(), Line(3) + Line(2) + Line(1));
    // first's lines now include the record second saved.
    EXPECT_EQ(first.Lines().size(), 3u);
}

TEST_F(HistoryFixture, EveryByteTheFileHoldsIsKept) {
    struct Case {
        const char* name;
        std::string before;
        std::string after; // behind the new record
    };
    // The bytes behind the new record stay as they were, NUL, lone LF and CR included, except that
    // a last line without an end gets CR LF; an empty file leaves nothing behind the record.
    const Case cases[] = {
        {"edited by hand meanwhile", "x,y\r\n", "x,y\r\n"},
        {"last line without a line end", "x,y\r\nlast", "x,y\r\nlast\r\n"},
        {"empty lines", "\r\nx\r\n\r\n\r\ny\r\n", "\r\nx\r\n\r\n\r\ny\r\n"},
        {"lone LF and CR ends", "a\nb\rc\n", "a\nb\rc\n"},
        {"a NUL and what follows it", std::string("a\0b\r\n", 5), std::string("a\0b\r\n", 5)},
        {"blanks only", "   ", "   \r\n"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyHistory history(settings, prompt);
        history.LoadStudyHistory();
        // The file is rewritten after loading, so the save must take the bytes the file holds now,
        // not the lines it loaded.
        dir.Write("vokabo.his", c.before);
        ASSERT_TRUE(history.AddStudyHistory(Record(7)));
        EXPECT_EQ(FileBytes(), Line(7) + c.after);
        ASSERT_TRUE(history.AddStudyHistory(Record(8)));
        EXPECT_EQ(FileBytes(), Line(8) + Line(7) + c.after);
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(HistoryFixture, LinesFollowTheLineRules) {
    dir.Write("vokabo.his", "a\r\n\r\nb\nc");
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    // CR LF and lone LF end lines; an empty line stays a line, and so does a last one without an
    // end.
    EXPECT_EQ(LinesOf(history), (std::vector<std::string>{"a", "", "b", "c"}));
    ASSERT_TRUE(history.AddStudyHistory(Record(1)));
    EXPECT_EQ(LinesOf(history),
              (std::vector<std::string>{JoinHistoryRecord(Record(1)), "a", "", "b", "c"}));
}

TEST_F(HistoryFixture, FolderInPlaceOfTheFile) {
    // A folder where the file should be: loading gives no lines, and the save must fail.
    std::filesystem::create_directory(file);
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    EXPECT_TRUE(history.Lines().empty());

    EXPECT_FALSE(history.AddStudyHistory(Record(1)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);
    // Exactly one error, naming the file's path.
    EXPECT_EQ(prompt.messages[0].text, kSaveError + file);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // The unsaved record waits as pending and already shows in Lines().
    EXPECT_EQ(history.PendingRecords(), std::vector<std::string>{JoinHistoryRecord(Record(1))});
    EXPECT_EQ(LinesOf(history), std::vector<std::string>{JoinHistoryRecord(Record(1))});
}

TEST_F(HistoryFixture, PendingRecordsAreWrittenInFrontWithTheNextSave) {
    dir.Write("vokabo.his", Line(1));
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();

    // The file is moved away and a folder takes its place: both saves fail,
    // and neither may touch what was written.
    std::filesystem::rename(file, dir.Path("aside"));
    std::filesystem::create_directory(file);
    // Each failed save shows its own error and adds its record to the pending ones, newest first.
    EXPECT_FALSE(history.AddStudyHistory(Record(2)));
    EXPECT_FALSE(history.AddStudyHistory(Record(3)));
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(history.PendingRecords(), (std::vector<std::string>{JoinHistoryRecord(Record(3)),
                                                                  JoinHistoryRecord(Record(2))}));
    EXPECT_EQ(LinesOf(history),
              (std::vector<std::string>{JoinHistoryRecord(Record(3)), JoinHistoryRecord(Record(2)),
                                        JoinHistoryRecord(Record(1))}));

    // With the file back, the next save writes record 4 and the pending 3 and 2 in front of 1,
    // clears the pending list and shows nothing new.
    std::filesystem::remove(file);
    std::filesystem::rename(dir.Path("aside"), file);
    ASSERT_TRUE(history.AddStudyHistory(Record(4)));
    EXPECT_EQ(FileBytes(), Line(4) + Line(3) + Line(2) + Line(1));
    EXPECT_TRUE(history.PendingRecords().empty());
    EXPECT_EQ(prompt.messages.size(), 2u);
}

TEST(StudyHistory, FailedSaveWhenTheProgramFolderIsGone) {
    TempFolder dir;
    // The program path lies in a folder gone that does not exist, so the history cannot be made.
    TIniFileUnit settings(dir.Path("gone/vokabo"));
    FakePrompt prompt;
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    EXPECT_FALSE(history.AddStudyHistory(Record(1)));
    EXPECT_EQ(prompt.LastUtf8(), vokabo::Cp932ToUtf8(kSaveError) + dir.Path("gone/vokabo.his"));

    std::filesystem::create_directory(dir.Path("gone"));
    // Once the folder exists, the next save writes the pending record behind the new one.
    ASSERT_TRUE(history.AddStudyHistory(Record(2)));
    EXPECT_EQ(dir.Read("gone/vokabo.his"), Line(2) + Line(1));
}

TEST_F(HistoryFixture, ReadOnlyOrUnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    // Read-only, write-only and no-permission files: each save fails with one message and leaves
    // the bytes untouched.
    for (mode_t mode : {0444, 0200, 0000}) {
        SCOPED_TRACE(mode);
        dir.Write("vokabo.his", Line(1));
        ::chmod(file.c_str(), mode);
        StudyHistory history(settings, prompt);
        history.LoadStudyHistory();
        prompt.messages.clear();
        EXPECT_FALSE(history.AddStudyHistory(Record(2)));
        EXPECT_EQ(prompt.messages.size(), 1u);
        ::chmod(file.c_str(), 0644);
        EXPECT_EQ(FileBytes(), Line(1));
        // With 0644 back, the next save writes record 3 with the pending 2 before 1.
        ASSERT_TRUE(history.AddStudyHistory(Record(3)));
        EXPECT_EQ(FileBytes(), Line(3) + Line(2) + Line(1));
    }
}

TEST_F(HistoryFixture, ReadOnlyProgramFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    for (bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere);
        std::filesystem::remove(file);
        if (fileThere)
            dir.Write("vokabo.his", Line(1));
        StudyHistory history(settings, prompt);
        history.LoadStudyHistory();
        prompt.messages.clear();
        ::chmod(dir.Path().c_str(), 0555);
        // The folder has no write permission here; 0755 comes back before anything is checked, so
        // the next save and the folder's removal can write again.
        EXPECT_FALSE(history.AddStudyHistory(Record(2)));
        ::chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(prompt.messages.size(), 1u);
        // Whether the file was there or not, the failed save left it as it was.
        EXPECT_EQ(FileBytes(), fileThere ? Line(1) : "<missing>");
        ASSERT_TRUE(history.AddStudyHistory(Record(3)));
        EXPECT_EQ(FileBytes(), Line(3) + Line(2) + (fileThere ? Line(1) : ""));
    }
}

namespace {

// While it lives, no file of this process may grow past limit bytes: a write
// beyond fails (EFBIG) as it would on a full disk, with real files, for root
// and every other user alike. The signal such a write raises is ignored so
// that the write returns its error.
class FileSizeLimit {
public:
    // getrlimit keeps the old limits for the destructor; only the soft limit changes.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // The old SIGXFSZ handler is kept for the destructor to put back.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = old_;
        now.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &now);
    }
    // Limit first, then the handler: the reverse of the constructor.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // Not copyable, so the limit and the handler are put back once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

} // namespace

TEST_F(HistoryFixture, SaveThatFailsForWantOfSpaceLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> before; // nothing: no file
    };
    const Case cases[] = {
        {"no file yet", std::nullopt},
        {"an empty file", std::string()},
        {"records", Line(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (c.before)
            dir.Write("vokabo.his", *c.before);
        StudyHistory history(settings, prompt);
        history.LoadStudyHistory();
        prompt.messages.clear();
        {
            // A limit of 0 bytes makes any file write fail at its first byte; the block ends the
            // limit before the checks and the next save.
            FileSizeLimit full(0);
            EXPECT_FALSE(history.AddStudyHistory(Record(2)));
        }
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, kSaveError + file);
        // The file is as before, absent if it was absent.
        EXPECT_EQ(dir.Read("vokabo.his"), c.before);
        // Only the history, or nothing, may be left in the folder: no temporary file of the failed
        // save.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  c.before ? 1 : 0)
            << "a temporary file was left behind";

        ASSERT_TRUE(history.AddStudyHistory(Record(3)));
        // The next save writes 3 and the pending 2 in front of what was there.
        EXPECT_EQ(FileBytes(), Line(3) + Line(2) + c.before.value_or(""));
    }
}

namespace {

// A child process that adds records until it is killed or has added count;
// each record's word count is its number, counted from the oldest record 0.
pid_t StartSaver(const std::string& programPath, int count) {
    // The parent gets the child's pid back at once; only the child goes on below.
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    TIniFileUnit settings(programPath);
    FakePrompt prompt;
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    // Numbering goes on from the lines the file held, so the file's records count up from 0 at the
    // oldest.
    int next = static_cast<int>(history.Lines().size());
    // _exit ends the child without the test program's exit handlers; exit code 1 marks a failed
    // save.
    for (int i = 0; i < count; ++i)
        if (!history.AddStudyHistory(Record(next++)))
            ::_exit(1);
    ::_exit(0);
}

// Checks that the file is whole: every line a record ending in CR LF, and the
// records numbered from the newest down to 0. Returns the number of records.
std::size_t CheckWhole(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Splits at CR LF; a tail without CR LF is a torn last line.
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a last line without CR LF: " << bytes.substr(at);
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = SplitCommaText(lines[i]);
        // The newest line, first, carries the highest number, lines.size() - 1.
        const int number = static_cast<int>(lines.size() - 1 - i);
        EXPECT_EQ(lines[i], JoinHistoryRecord(Record(number))) << "line " << i;
        // Stops at the first bad line so one tear does not report every line after it.
        if (fields.size() != 7 || lines[i] != JoinHistoryRecord(Record(number)))
            break;
    }
    return lines.size();
}

} // namespace

TEST(StudyHistoryKill, FileIsWholeAfterAKillAtAnyMoment) {
    TempFolder dir;
    // A fixed seed makes the kill moments, up to 15 ms after each start, the same on every run.
    std::mt19937 random(20031214);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    std::size_t records = 0;
    for (int kill = 0; kill < 100; ++kill) {
        // 1 << 30 records cannot finish within the delay, so every saver is killed mid-work, as
        // WIFSIGNALED then requires.
        pid_t pid = StartSaver(dir.Path("vokabo"), 1 << 30);
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself";

        std::string bytes = dir.Read("vokabo.his").value_or("");
        std::size_t now = CheckWhole(bytes);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "after kill " << kill;
        // A kill may stop a save before it lands, but may never take back records already whole.
        ASSERT_GE(now, records) << "after kill " << kill;
        records = now;
    }
    EXPECT_GT(records, 0u);
}

TEST(StudyHistoryConcurrent, TwoCopiesSavingAtOnceLoseNothing) {
    TempFolder dir;
    const int each = 40;
    // Both start at once on an empty folder; each exits 0 only if all 40 of its saves succeed.
    pid_t a = StartSaver(dir.Path("vokabo"), each);
    pid_t b = StartSaver(dir.Path("vokabo"), each);
    for (pid_t pid : {a, b}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Both number their records from the count they saw at start, so only
    // the count and the shape of the lines tell here.
    std::string bytes = dir.Read("vokabo.his").value_or("");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    // 80 CR LF ends: not one record of either copy is lost, and the file ends with a whole line.
    EXPECT_EQ(lines, 2u * each);
    EXPECT_TRUE(bytes.ends_with("\r\n"));
}

// Another copy holds the history's lock while it saves (it read Line(1) and
// will put its own line in front): one at work longer than a save is waited
// for however long it takes; one that is stopped is given up on, and our
// record then waits for the next save rather than be written over what the
// stopped copy will write when it goes on.
TEST(StudyHistoryConcurrent, AHolderAtWorkIsWaitedForAndAStoppedOneGivenUpOn) {
    enum class Holder { Busy, Stopped };
    for (Holder holder : {Holder::Busy, Holder::Stopped}) {
        SCOPED_TRACE(holder == Holder::Busy ? "busy" : "stopped");
        TempFolder dir;
        dir.Write("vokabo.his", Line(1));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child takes the history's lock with LockedFile; AppendContent adds the file's
            // bytes to text, which Replace later writes as other then Line(1).
            vokabo::LockedFile file(dir.Path("vokabo.his"));
            std::string text = "other\r\n";
            file.AppendContent(text);
            // One byte through the pipe tells the parent the lock is held before it saves.
            if (::write(ready[1], "x", 1) != 1)
                ::_exit(2);
            if (holder == Holder::Busy) {
                // Longer than any fixed wait a save might allow itself.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                while (std::chrono::steady_clock::now() < until) {
                }
            } else {
                ::raise(SIGSTOP);
            }
            ::_exit(file.Replace(text) ? 0 : 1);
        }
        char byte = 0;
        // Waits until the child holds the lock.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);

        TIniFileUnit settings(dir.Path("vokabo"));
        FakePrompt prompt;
        StudyHistory history(settings, prompt);
        history.LoadStudyHistory();
        // Busy, the save waits out the 3 seconds; stopped, it gives up and reports the holder with
        // 応答しません.
        const bool saved = history.AddStudyHistory(Record(2));
        ::kill(pid, SIGCONT); // before anything that may end the test
        if (holder == Holder::Stopped) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(prompt.messages.size(), 1u);
            EXPECT_NE(prompt.LastUtf8().find("応答しません"), std::string::npos)
                << prompt.LastUtf8();
            EXPECT_EQ(history.PendingRecords(),
                      std::vector<std::string>{JoinHistoryRecord(Record(2))});
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (holder == Holder::Stopped) {
            // The continued child wrote what it had read, with no record 2; the next save puts 3
            // and the pending 2 in front.
            EXPECT_EQ(dir.Read("vokabo.his"), "other\r\n" + Line(1));
            ASSERT_TRUE(history.AddStudyHistory(Record(3)));
            EXPECT_EQ(dir.Read("vokabo.his"), Line(3) + Line(2) + "other\r\n" + Line(1));
        } else {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(prompt.messages.empty());
            // The waited-for save read the child's file and put record 2 in front of it.
            EXPECT_EQ(dir.Read("vokabo.his"), Line(2) + "other\r\n" + Line(1));
        }
    }
}

// In the installed layout the history lies in the learner's data folder, and
// the box names that folder, not the program's.
TEST(StudyHistory, TheSaveErrorNamesTheFolderTheHistoryLiesIn) {
    TempFolder dir;
    vokabo::ProgramLayout layout;
    layout.exePath = dir.Path("usr/bin/vokabo");
    layout.programDir = dir.Path("usr/share/vokabo");
    layout.settingsDir = dir.Path("config");
    layout.dataDir = dir.Path("data"); // never made: the save fails
    TIniFileUnit settings(layout);
    FakePrompt prompt;
    StudyHistory history(settings, prompt);
    // The save is tried without a LoadStudyHistory first.
    EXPECT_FALSE(history.AddStudyHistory(Record(1)));
    // The message names the data folder and the history file in it, dir/data/vokabo.his.
    EXPECT_EQ(prompt.LastUtf8(), "履歴ファイルの保存に失敗しました。データのディレクトリ " +
                                     dir.Path("data") +
                                     " に書込み権限がないか、ディスクの容量が不足している可能性が"
                                     "あります。\n履歴ファイル:" +
                                     dir.Path("data/vokabo.his"));
}
