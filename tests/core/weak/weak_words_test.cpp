// Weak words: the marks and their counts, the marks file beside the history
// file (real files in a temporary program folder), and runs that mark entries
// and run over the weak ones, without a window.
#include "Random.h"
#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudyView.h"
#include "history/StudyHistory.h"
#include "ports/Clock.h"
#include "settings/IniFileUnit.h"
#include "study/ModeLayout.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "support/StudyRunFixture.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"
#include "weak/WeakWordRuns.h"
#include "weak/WeakWords.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vokabo {
namespace {

// A case's name as a test name: what is not a letter or digit becomes "_".
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    std::replace_if(
        n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
        '_');
    return n;
}

using testing::FakePrompt;
using testing::FakeStudyView;
using Strings = std::vector<std::string>;

// --- The marks --------------------------------------------------------------

struct AnswerCase {
    const char* name;
    // Answers to entries of d.csv: "+word" right, "-word" wrong (the meaning
    // is 意味 and the word).
    Strings answers;
    // The file's text afterwards, UTF-8, lines joined by CR LF.
    const char* text;
};

const AnswerCase kAnswerCases[] = {
    {"a wrong answer marks", {"-apple"}, "d.csv,apple,意味apple,0\r\n"},
    {"right answers count", {"-apple", "+apple", "+apple"}, "d.csv,apple,意味apple,2\r\n"},
    {"the third right answer in a row unmarks", {"-apple", "+apple", "+apple", "+apple"}, ""},
    {"a wrong answer starts the count again",
     {"-apple", "+apple", "+apple", "-apple", "+apple", "+apple"},
     "d.csv,apple,意味apple,2\r\n"},
    {"a right answer to an entry not weak changes nothing", {"+apple", "+book"}, ""},
    {"each entry counts on its own",
     {"-apple", "-book", "+book", "+apple", "+book", "+book"},
     "d.csv,apple,意味apple,1\r\n"},
    {"wrong again after unmarking marks anew",
     {"-apple", "+apple", "+apple", "+apple", "-apple"},
     "d.csv,apple,意味apple,0\r\n"},
    {"a text with a blank or a comma is quoted",
     {"-look after", "-a,b"},
     "d.csv,\"look after\",\"意味look after\",0\r\nd.csv,\"a,b\",\"意味a,b\",0\r\n"},
};

class WeakMarkAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(WeakMarkAnswers, LeaveTheFileText) {
    WeakMarkFile file;
    for (const std::string& a : GetParam().answers) {
        const std::string word = a.substr(1);
        const std::string meaning = Sjis("意味") + word;
        if (a[0] == '+')
            file.Right("d.csv", word, meaning, 3);
        else
            file.Wrong("d.csv", word, meaning);
    }
    EXPECT_EQ(Cp932ToUtf8(file.Text()), GetParam().text);
    // What is written reads back as the same marks.
    WeakMarkFile again;
    again.Parse(file.Text());
    EXPECT_EQ(again.Marks(), file.Marks());
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakMarkAnswers, ::testing::ValuesIn(kAnswerCases),
                         CaseName<AnswerCase>);

struct ParseCase {
    const char* name;
    const char* file;  // UTF-8
    int marks;         // marks read
    const char* saved; // the text written back after one wrong answer to "new"
};

const ParseCase kParseCases[] = {
    {"empty", "", 0, "d.csv,new,n,0\r\n"},
    {"marks with LF only and no last line end", "d.csv,a,b,1\nd.csv,c,d,0", 2,
     "d.csv,a,b,1\r\nd.csv,c,d,0\r\nd.csv,new,n,0\r\n"},
    // Lines that are no mark stay where they are, byte for byte.
    {"foreign lines are kept",
     "# "
     "苦手\r\n#d.csv,a,b,0\r\n\r\nd.csv,a,b\r\nd.csv,a,b,x\r\nd.csv,a,b,1,extra\r\n,a,b,1\r\nd.csv,"
     "a,b,-1\r\n",
     0,
     "# "
     "苦手\r\n#d.csv,a,b,0\r\n\r\nd.csv,a,b\r\nd.csv,a,b,x\r\nd.csv,a,b,1,extra\r\n,a,b,1\r\nd.csv,"
     "a,b,-1\r\n"
     "d.csv,new,n,0\r\n"},
    // The first counts; the second, which a newer version or another copy
    // may have written, stays as it was read.
    {"a second line for one entry is kept as it stands", "d.csv,a,b,1\r\n\"d.csv\",a,b,02\r\n", 1,
     "d.csv,a,b,1\r\n\"d.csv\",a,b,02\r\nd.csv,new,n,0\r\n"},
    {"bytes that are no CP932 stay", "d.csv,\xff\x80,b,0\r\n", 1,
     "d.csv,\xff\x80,b,0\r\nd.csv,new,n,0\r\n"},
};

class WeakMarkParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WeakMarkParse, KeepsWhatItDoesNotKnow) {
    const auto bytes = [](const char* utf8) {
        // Invalid UTF-8 (the CP932 case) is given as the bytes themselves.
        const std::string s = utf8;
        return s.find('\xff') != std::string::npos ? s : Utf8ToCp932(s);
    };
    WeakMarkFile file;
    file.Parse(bytes(GetParam().file));
    EXPECT_EQ(file.Marks().size(), static_cast<std::size_t>(GetParam().marks));
    file.Wrong("d.csv", "new", "n");
    EXPECT_EQ(file.Text(), bytes(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakMarkParse, ::testing::ValuesIn(kParseCases),
                         CaseName<ParseCase>);

// A dictionary's file name may begin with '#', which opens a comment line in
// the file: its marks must still read back as marks after a restart, and a
// comment line stays a comment.
TEST(WeakMarkFile, ADictionaryNameBeginningWithAHashReadsBackAsAMark) {
    const struct {
        const char* dictionary;
        const char* line; // the mark as written
    } cases[] = {
        {"#1.csv", "\"#1.csv\",w,m,0\r\n"},
        {"#", "\"#\",w,m,0\r\n"},
        {"# two words.csv", "\"# two words.csv\",w,m,0\r\n"},
        {"a#.csv", "a#.csv,w,m,0\r\n"},
    };
    for (const auto& c : cases) {
        WeakMarkFile file;
        file.Parse(std::string("#1.csv,w,m,0\r\n"));
        file.Wrong(c.dictionary, "w", "m");
        EXPECT_EQ(file.Text(), std::string("#1.csv,w,m,0\r\n") + c.line) << c.dictionary;
        WeakMarkFile restarted;
        restarted.Parse(file.Text());
        EXPECT_EQ(restarted.Marks(), (std::vector<WeakMark>{{c.dictionary, "w", "m", 0}}))
            << c.dictionary;
        EXPECT_EQ(restarted.Text(), file.Text()) << c.dictionary;
    }
    // Read from a file that quotes it, the mark is written back quoted.
    WeakMarkFile file;
    file.Parse(std::string("\"#1.csv\",\"a b\",m,2\r\n"));
    ASSERT_EQ(file.Marks(), (std::vector<WeakMark>{{"#1.csv", "a b", "m", 2}}));
    file.Wrong("d.csv", "new", "n");
    EXPECT_EQ(file.Text(), "\"#1.csv\",\"a b\",m,2\r\nd.csv,new,n,0\r\n");
    WeakMarkFile restarted;
    restarted.Parse(file.Text());
    EXPECT_EQ(restarted.Marks(), file.Marks());
}

// The marks of one dictionary as found in the bytes of a file not yet cut
// into lines, and as found after it was cut: the same, in file order.
struct MarksOfCase {
    const char* name;
    const char* file;       // UTF-8
    const char* dictionary; // UTF-8
    const char* marks;      // "word/meaning/count" joined by " | "
};

const MarksOfCase kMarksOfCases[] = {
    {"plain and quoted lines", "d.csv,a,b,1\r\n\"d.csv\",\"c d\",\"e\",0\r\n", "d.csv",
     "a/b/1 | c d/e/0"},
    {"a doubled quote in a field", "d.csv,\"say \"\"hi\"\"\",b,0\r\n", "d.csv", "say \"hi\"/b/0"},
    {"the name elsewhere on the line is no mark of it",
     "x.csv,d.csv,b,0\r\nxd.csv,a,b,0\r\nd.csvx,a,b,0\r\n# d.csv,a,b,0\r\nd.csv,a,b\r\n", "d.csv",
     ""},
    {"the first line of an entry wins, counted or not",
     "d.csv,a,b,5\r\nd.csv,c,d,0\r\nd.csv,a,b,0\r\n\"d.csv\",a,\"b\",1\r\n", "d.csv",
     "a/b/5 | c/d/0"},
    {"two marks on neighbouring lines", "d.csv,a,b,0\nd.csv,c,d,1", "d.csv", "a/b/0 | c/d/1"},
    {"a name with a quote in it", "\"a\"\"b.csv\",w,m,0\r\n", "a\"b.csv", "w/m/0"},
    {"a name with a comma in it", "\"a,b.csv\",w,m,0\r\na,b.csv,w,m,0\r\n", "a,b.csv", "w/m/0"},
    {"a name beginning with a hash", "\"#1.csv\",w,m,0\r\n#1.csv,x,y,0\r\n", "#1.csv", "w/m/0"},
    {"no dictionary", "d.csv,a,b,0\r\n", "", ""},
};

class WeakMarksOf : public ::testing::TestWithParam<MarksOfCase> {};

TEST_P(WeakMarksOf, AreTheSameCutOrNot) {
    const auto marksOf = [&](const WeakMarkFile& file) {
        std::string found;
        file.ForEachMarkOf(Utf8ToCp932(GetParam().dictionary),
                           [&](std::string_view word, std::string_view meaning, std::int32_t n) {
                               found += (found.empty() ? "" : " | ") +
                                        Cp932ToUtf8(std::string(word)) + "/" +
                                        Cp932ToUtf8(std::string(meaning)) + "/" + std::to_string(n);
                           });
        return found;
    };
    WeakMarkFile uncut;
    uncut.Parse(Utf8ToCp932(GetParam().file));
    EXPECT_EQ(marksOf(uncut), GetParam().marks) << "found in the bytes";
    WeakMarkFile cut;
    cut.Parse(Utf8ToCp932(GetParam().file));
    cut.Marks();
    EXPECT_EQ(marksOf(cut), GetParam().marks) << "found in the rows";
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakMarksOf, ::testing::ValuesIn(kMarksOfCases),
                         CaseName<MarksOfCase>);

// A mark taken away and made again has two rows; the table, grown later,
// must find the new one, or its count and the file go wrong.
TEST(WeakMarkFileTable, AMarkMadeAgainIsFoundAfterTheTableGrows) {
    WeakMarkFile file;
    file.Parse(std::string("d.csv,apple,a,2\r\n"));
    file.Right("d.csv", "apple", "a", 3); // the mark goes
    file.Wrong("d.csv", "apple", "a");    // and comes again
    std::string expected = "d.csv,apple,a,1\r\n";
    for (int i = 0; i < 40; ++i) {
        file.Wrong("d.csv", "w" + std::to_string(i), "m");
        expected += "d.csv,w" + std::to_string(i) + ",m,0\r\n";
    }
    file.Right("d.csv", "apple", "a", 3);
    EXPECT_EQ(file.MarkOf("d.csv", "apple", "a"), 1);
    EXPECT_EQ(file.Text(), expected);
}

TEST(WeakWordsFileName, IsTheHistoryFilesWithItsOwnExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/vokabo/Vokabo.his", "/opt/vokabo/Vokabo.weak"},
        {"/home/u/.local/share/vokabo/history.his", "/home/u/.local/share/vokabo/history.weak"},
        {"/a.b/history", "/a.b/history.weak"},
        {"/a/.his", "/a/.his.weak"},
    };
    for (const auto& [history, weak] : cases)
        EXPECT_EQ(WeakWords::MakeWeakWordsFileName(history), weak) << history;
}

// --- The marks file ---------------------------------------------------------

class WeakWordsFileTest : public ::testing::Test {
protected:
    WeakWordsFileTest() : settings_(folder_.Path("vokabo")), history_(settings_, prompt_) {}

    std::unique_ptr<WeakWords> Open() {
        auto weak = std::make_unique<WeakWords>(settings_, history_, prompt_);
        weak->Load();
        return weak;
    }
    std::string File() { return Cp932ToUtf8(folder_.Read("vokabo.weak").value_or("(none)")); }

    test::TempFolder folder_;
    TIniFileUnit settings_;
    FakePrompt prompt_;
    StudyHistory history_;
};

TEST_F(WeakWordsFileTest, LiesBesideTheHistoryAndIsWrittenOnlyWhenItChanges) {
    auto weak = Open();
    EXPECT_EQ(weak->FileName(), folder_.Path("vokabo.weak"));
    weak->Answer("d.csv", "apple", Sjis("りんご"), true);
    EXPECT_TRUE(weak->Save());
    EXPECT_EQ(File(), "(none)"); // nothing weak: no file made
    weak->Answer("d.csv", "apple", Sjis("りんご"), false);
    EXPECT_TRUE(weak->Save());
    EXPECT_EQ(File(), "d.csv,apple,りんご,0\r\n");
    EXPECT_FALSE(weak->HasUnsavedAnswers());
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(WeakWordsFileTest, AnotherRunningCopysMarksAreKept) {
    auto first = Open();
    auto second = Open();
    first->Answer("d.csv", "apple", "a", false);
    first->Answer("d.csv", "book", "b", false);
    ASSERT_TRUE(first->Save());
    // The second copy read the file before the first saved: its answers are
    // applied to what the file holds now, the first copy's marks included.
    second->Answer("d.csv", "cat", "c", false);
    second->Answer("d.csv", "book", "b", true);
    ASSERT_TRUE(second->Save());
    EXPECT_EQ(File(), "d.csv,apple,a,0\r\nd.csv,book,b,1\r\nd.csv,cat,c,0\r\n");
    EXPECT_EQ(second->Marks().Marks().size(), 3u);
}

TEST_F(WeakWordsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // Things in the file's place that cannot be read, by root neither.
    const std::string path = folder_.Path("vokabo.weak");
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"a folder", [&] { std::filesystem::create_directory(path); }},
        {"a link to nothing",
         [&] { std::filesystem::create_symlink(folder_.Path("nowhere/x"), path); }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        prompt_.messages.clear();
        make();
        const auto type = std::filesystem::symlink_status(path).type();
        auto weak = Open();
        weak->Answer("d.csv", "apple", "a", false);
        EXPECT_FALSE(weak->Save());
        ASSERT_EQ(prompt_.messages.size(), 1u);
        EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(prompt_.LastUtf8(), "苦手な単語のファイルを読み込めないため、苦手な単語を保存でき"
                                      "ませんでした。\n苦手な単語のファイル:" +
                                          path);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
        // The session still knows the mark, and saves it once the file can
        // be had.
        EXPECT_EQ(weak->Marks().Marks().size(), 1u);
        std::filesystem::remove(path);
        EXPECT_TRUE(weak->Save());
        EXPECT_EQ(File(), "d.csv,apple,a,0\r\n");
        std::filesystem::remove(path);
    }
}

TEST_F(WeakWordsFileTest, AFailedWriteKeepsTheAnswersForTheNextSave) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    folder_.Write("vokabo.weak", "d.csv,apple,a,0\r\n");
    auto weak = Open();
    weak->Answer("d.csv", "book", "b", false);
    // A folder that takes no new file: the temporary file cannot be made.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(weak->Save());
    EXPECT_EQ(prompt_.LastUtf8(), "苦手な単語の保存に失敗しました。書込み権限がないか、ディスクの"
                                  "容量が不足している可能性があります。\n苦手な単語のファイル:" +
                                      folder_.Path("vokabo.weak"));
    EXPECT_TRUE(weak->HasUnsavedAnswers());
    EXPECT_EQ(File(), "d.csv,apple,a,0\r\n");
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(weak->Save());
    EXPECT_EQ(File(), "d.csv,apple,a,0\r\nd.csv,book,b,0\r\n");
    EXPECT_FALSE(weak->HasUnsavedAnswers());
}

// Four running copies end a run at the same moment over a large history and
// marks file: each save then waits behind the others' for longer than any
// one of them takes, and every record and every mark must still be there.
TEST(WeakWordsConcurrent, FourCopiesOverLargeFilesKeepEveryRecordAndMark) {
    test::TempFolder folder;
    {
        // About 40 MB of history and 100,000 marks (4 MB).
        std::string history;
        const std::string line =
            Sjis("\"03/12/14 08:56\",完了,単語の入力,15,2,1,") + std::string(60, 'x') + "\r\n";
        while (history.size() < (40u << 20))
            history += line;
        folder.Write("vokabo.his", history);
        std::string marks;
        for (int i = 0; i < 100'000; ++i)
            marks += "old.csv,word" + std::to_string(i) + ",meaning,0\r\n";
        folder.Write("vokabo.weak", marks);
    }
    constexpr int kCopies = 4;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char byte = 0;
            if (::read(start[0], &byte, 1) != 0) // all go when the pipe closes
                ::_exit(2);
            TIniFileUnit settings(folder.Path("vokabo"));
            FakePrompt prompt;
            StudyHistory history(settings, prompt);
            WeakWords weak(settings, history, prompt);
            weak.Answer("d.csv", "copy" + std::to_string(copy), "m", false);
            const HistoryRecord record{"r", "copy" + std::to_string(copy), "", "", "", "", ""};
            const bool saved = history.SaveStudyHistory(record) == SaveOutcome::Saved &&
                               weak.SaveMarks() == SaveOutcome::Saved;
            ::_exit(saved ? 0 : 1);
        }
        copies.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string history = folder.Read("vokabo.his").value_or("");
    const std::string marks = folder.Read("vokabo.weak").value_or("");
    for (int copy = 0; copy < kCopies; ++copy) {
        const std::string name = "copy" + std::to_string(copy);
        EXPECT_NE(history.substr(0, 1000).find("r," + name + ","), std::string::npos) << name;
        EXPECT_NE(marks.find("d.csv," + name + ",m,0\r\n"), std::string::npos) << name;
    }
    EXPECT_NE(marks.find("old.csv,word99999,meaning,0\r\n"), std::string::npos);
}

TEST_F(WeakWordsFileTest, WeakIndicesFollowTheEntriesNotTheirLines) {
    folder_.Write("vokabo.weak", "d.csv,apple,a,0\r\nd.csv,cat,c,2\r\ne.csv,book,b,0\r\n"
                                 "d.csv,gone,g,0\r\n");
    auto weak = Open();
    LineList lines;
    for (const char* l : {"book,b", "cat,c,cat.wav", "apple,a", "apple,other", "\"apple\",a"})
        lines.push_back(l);
    // book is weak in another dictionary only; apple's second line with the
    // same word and meaning is weak too; gone has no line.
    EXPECT_EQ(weak->WeakIndices("d.csv", lines), (std::vector<std::int32_t>{1, 2, 4}));
    // A lower count setting takes cat's mark away.
    settings_.WeakWordRightCount = 2;
    EXPECT_EQ(weak->WeakIndices("d.csv", lines), (std::vector<std::int32_t>{2, 4}));
    settings_.WeakWordRightCount = 0; // counts as 1
    EXPECT_EQ(weak->WeakIndices("d.csv", lines), (std::vector<std::int32_t>{2, 4}));
    EXPECT_TRUE(weak->WeakIndices("x.csv", lines).empty());
}

// The weak lines as a plain scan finds them: every line of two fields cut,
// its entry looked up among the marks of the dictionary. The index kept
// between questions must answer the same after every step.
std::vector<std::int32_t> ScanWeakLines(const WeakWords& weak, const std::string& dictionary,
                                        const LineList& lines) {
    const auto marks = weak.Marks().MarksOf(dictionary);
    std::vector<std::int32_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!HasTwoFields(lines[i]))
            continue;
        const Strings f = SplitCommaText(lines[i]);
        const auto it = marks.find(JoinCommaText({f[0], f[1]}));
        if (it != marks.end() && it->second < weak.RightCount())
            found.push_back(static_cast<std::int32_t>(i));
    }
    return found;
}

struct IndexCase {
    const char* name;
    // d.csv as first read (UTF-8, LF) and the marks file.
    const char* dictionary;
    const char* marks;
    // Steps, the weak lines compared after each: "-word,meaning" a wrong and
    // "+word,meaning" a right answer in the dictionary asked about; "ask X"
    // asks about dictionary X; "reread TEXT" writes d.csv anew and loads it;
    // "other -word,meaning" another running copy answers and saves;
    // "save", "load"; "rightcount N" sets WeakWordRightCount; "hold" keeps
    // the lines read so far alive, as the search's results do; "prepare"
    // hashes the lines as the window does while idle.
    Strings steps;
};

const IndexCase kIndexCases[] = {
    {"a wrong answer marks every line of the entry, right answers unmark them all",
     "apple,a\nbook,b\n\"apple\",a,apple.wav\napple , a\n",
     "",
     {"-apple,a", "+apple,a", "+apple,a", "+apple,a", "-book,b", "-none,x"}},
    {"lines hashed while idle before any entry is weak",
     "apple,a\nbook,b\napple,a\n",
     "",
     {"prepare", "-apple,a", "prepare", "+apple,a", "+apple,a", "+apple,a", "ask e.csv", "prepare",
      "-book,b", "ask d.csv"}},
    {"comment lines are not lines",
     "#apple,a\napple,a\n# comment\nbook,b\n",
     "d.csv,book,b,0\r\n",
     {"-apple,a", "+book,b", "+book,b", "+book,b"}},
    {"an empty field and a line of one field",
     "w,\"\"\nw\nx,\n\"\",\"\"\ny,\"\",z\n",
     "d.csv,w,\"\",0\r\nd.csv,\"\",\"\",0\r\n",
     {"-y,", "-x,", "+w,", "+w,", "+w,"}},
    {"a re-read that changes the file, even at the same number of lines",
     "apple,a\nbook,b\ncat,c\n",
     "d.csv,book,b,0\r\n",
     {"hold", "reread book,b\napple,a\ncat,c\n", "-cat,c", "reread cat,c\ncat,c\ndog,d\n",
      "reread \n"}},
    {"another dictionary chosen and back",
     "apple,a\nbook,b\n",
     "d.csv,apple,a,0\r\ne.csv,book,b,0\r\n",
     {"ask e.csv", "-apple,a", "ask d.csv", "-book,b", "ask e.csv", "+book,b", "ask d.csv"}},
    {"marks another running copy saved",
     "apple,a\nbook,b\ncat,c\n",
     "d.csv,apple,a,2\r\n",
     {"-book,b", "other -cat,c", "save", "other +book,b", "other +book,b", "other +book,b", "load",
      "other +apple,a", "-cat,c", "save"}},
    {"this copy's save changes nothing weak",
     "apple,a\nbook,b\n",
     "d.csv,apple,a,0\r\n# a comment\r\nd.csv,apple,a,1\r\n",
     {"-book,b", "save", "+apple,a", "save", "+book,b", "save"}},
    {"a lower count takes marks out at once, a higher one puts them back",
     "apple,a\nbook,b\ncat,c\n",
     "d.csv,apple,a,0\r\nd.csv,book,b,1\r\nd.csv,cat,c,2\r\n",
     {"rightcount 2", "-apple,a", "rightcount 1", "rightcount 3", "+apple,a", "rightcount 0"}},
};

class WeakIndexTest : public WeakWordsFileTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(WeakIndexTest, AnswersAsThePlainScanAfterEveryStep) {
    const IndexCase& c = GetParam();
    folder_.Write("d.csv", Utf8ToCp932(c.dictionary));
    folder_.Write("vokabo.weak", Utf8ToCp932(c.marks));
    Dictionary dictionary(settings_, prompt_);
    const auto load = [&] {
        ASSERT_TRUE(dictionary.LoadDictionaryFile(folder_.Path("d.csv")));
        dictionary.DeleteCommentLines();
    };
    load();
    auto weak = Open();
    auto other = Open();
    std::string asked = "d.csv";
    std::vector<LineList> held;
    const auto check = [&](const std::string& step) {
        const auto expected = ScanWeakLines(*weak, asked, dictionary.Lines());
        EXPECT_EQ(weak->WeakIndices(asked, dictionary.Lines()), expected) << "after " << step;
        EXPECT_EQ(weak->WeakCount(asked, dictionary.Lines()), expected.size()) << "after " << step;
    };
    check("the load");
    for (const std::string& step : c.steps) {
        const auto answer = [&](WeakWords& w, const std::string& a) {
            const auto comma = a.find(',');
            w.Answer(asked, Utf8ToCp932(a.substr(1, comma - 1)), Utf8ToCp932(a.substr(comma + 1)),
                     a[0] == '+');
        };
        if (step.starts_with("ask ")) {
            asked = step.substr(4);
        } else if (step.starts_with("reread ")) {
            folder_.Write("d.csv", Utf8ToCp932(step.substr(7)));
            load();
        } else if (step.starts_with("other ")) {
            answer(*other, step.substr(6));
            ASSERT_TRUE(other->Save());
        } else if (step == "hold") {
            held.push_back(dictionary.Lines());
        } else if (step == "prepare") {
            weak->PrepareLines(asked, dictionary.Lines());
        } else if (step == "save") {
            ASSERT_TRUE(weak->Save());
        } else if (step == "load") {
            weak->Load();
        } else if (step.starts_with("rightcount ")) {
            settings_.WeakWordRightCount = std::stoi(step.substr(11));
        } else {
            answer(*weak, step);
        }
        check(step);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakIndexTest, ::testing::ValuesIn(kIndexCases),
                         CaseName<IndexCase>);

TEST(WeakProblemList, IsTheIndicesInOrderOrShuffled) {
    TIniFileUnit settings("/nowhere/vokabo");
    RandomSource random;
    random.Seed(7);
    ProblemList problems;
    const std::vector<std::int32_t> weak{3, 5, 8, 13, 21};
    settings.IsRandomProblem = 0;
    EXPECT_EQ(BuildWeakProblemList(weak, settings, random, problems), 5);
    EXPECT_EQ(problems.Indices(), weak);
    settings.IsRandomProblem = 1;
    EXPECT_EQ(BuildWeakProblemList(weak, settings, random, problems), 5);
    std::vector<std::int32_t> sorted = problems.Indices();
    EXPECT_NE(sorted, weak);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, weak);
    EXPECT_EQ(BuildWeakProblemList({}, settings, random, problems), -1);
    EXPECT_TRUE(problems.empty());
}

// --- Runs -------------------------------------------------------------------

class WeakRunTest : public test::StudyRunFixture {
protected:
    WeakRunTest() {
        settings_->NoAgeinInterval = 1;
        settings_->IsDictionaryBlock = 1;
        settings_->DictionaryBlockCount = 3;
        settings_->DictionaryBlockNo = 0;
        weak_ = std::make_unique<WeakWords>(*settings_, *history_, prompt_);
        weak_->Load();
        Load("# words\r\napple,A\r\nbook,B\r\ncat,C\r\ndog,D\r\negg,E\r\nfish,F,fish.wav\r\n");
        dictionary_->DeleteCommentLines();
        runs_ = std::make_unique<WeakWordRuns>(*weak_, *selector_, *dictionary_, prompt_);
        run_->AddListener(*runs_);
    }

    // Answers every problem of the run: the words in miss wrong once, then
    // right. Returns the words asked, in order.
    Strings Drill(StudyMode mode, const std::set<std::string>& miss) {
        Strings asked;
        int steps = 0;
        while (run_->IsStudying() && ++steps < 50) {
            EXPECT_EQ(SplitProblemLine(*dictionary_, problems_, run_->ProblemNo), 0);
            const std::string word = dictionary_->Fields()[1];
            asked.push_back(word);
            if (miss.contains(word)) {
                view_.answer = "wrong";
                run_->BitBtn_EnterClick();
            }
            view_.answer = mode == atTangoInput ? word : dictionary_->Fields()[2];
            run_->BitBtn_EnterClick();
        }
        return asked;
    }
    std::string Weak() { return folder_.Read("vokabo.weak").value_or("(none)"); }
    std::string History() { return Cp932ToUtf8(folder_.Read("vokabo.his").value_or("")); }

    std::unique_ptr<WeakWords> weak_;
    std::unique_ptr<WeakWordRuns> runs_;
};

// A weak-word run builds its own list even right after the next normal run's
// list was built ahead: the generator and the block range are those of a
// weak run started without it, and the list built ahead is not taken later.
TEST_F(WeakRunTest, AWeakRunNeverTakesTheListBuiltAhead) {
    run_->BitBtn_StartClick(atTangoInput);
    Drill(atTangoInput, {"apple", "book", "cat"});
    settings_->IsRandomProblem = 1;
    struct Outcome {
        std::vector<std::int32_t> list;
        std::uint64_t random;
        std::int32_t start, end;
    };
    auto weakRun = [&](bool ahead) {
        random_.Seed(11);
        settings_->DictionaryBlockStart = -5;
        settings_->DictionaryBlockEnd = -5;
        if (ahead)
            run_->PrepareProblemList(atTangoInput);
        runs_->Menu_Study_WeakWordsClick(*run_, atMeanInput);
        EXPECT_TRUE(runs_->IsWeakRun(*run_));
        const Outcome o{problems_.Indices(), random_.State(), settings_->DictionaryBlockStart,
                        settings_->DictionaryBlockEnd};
        run_->BitBtn_StopClick();
        return o;
    };
    const Outcome own = weakRun(false);
    const Outcome after = weakRun(true);
    EXPECT_EQ(after.list, own.list);
    EXPECT_EQ(after.random, own.random);
    EXPECT_EQ(after.start, own.start);
    EXPECT_EQ(after.end, own.end);
    // Forgotten: the next run draws its own list, from where the weak run
    // left the generator.
    RandomSource copy = random_;
    ProblemList expected;
    TIniFileUnit& settings = *settings_;
    const std::int32_t start = settings.DictionaryBlockStart, end = settings.DictionaryBlockEnd;
    BuildProblemList(dictionary_->Lines(), settings, copy, expected);
    settings.DictionaryBlockStart = start;
    settings.DictionaryBlockEnd = end;
    run_->BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(problems_.Indices(), expected.Indices());
    EXPECT_EQ(random_.State(), copy.State());
}

TEST_F(WeakRunTest, MissedWordsAreDrilledUntilKnown) {
    // Without weak words nothing starts.
    runs_->Menu_Study_WeakWordsClick(*run_, atTangoInput);
    EXPECT_FALSE(run_->IsStudying());
    EXPECT_EQ(prompt_.LastUtf8(), "この辞書には苦手な単語がありません。");

    // Block 1 (apple, book, cat): book and cat missed.
    run_->BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(Drill(atTangoInput, {"book", "cat"}), (Strings{"apple", "book", "cat"}));
    EXPECT_EQ(Weak(), "d.csv,book,B,0\r\nd.csv,cat,C,0\r\n");
    EXPECT_EQ(view_.Events("block"), Strings{"block 2"});

    // A weak run: the two only, in dictionary order, in another mode; it
    // studies no block, so the block stays and no last-block line shows.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        view_ = FakeStudyView();
        runs_->Menu_Study_WeakWordsClick(*run_, atMeanInput);
        ASSERT_TRUE(run_->IsStudying());
        EXPECT_TRUE(runs_->IsWeakRun(*run_));
        EXPECT_EQ(run_->StartProblemCount, 2);
        EXPECT_FALSE(view_.controls.menus);
        // Round 2 misses cat again: its count starts anew.
        EXPECT_EQ(
            Drill(atMeanInput, round == 2 ? std::set<std::string>{"cat"} : std::set<std::string>{}),
            (Strings{"book", "cat"}));
        EXPECT_EQ(view_.Events("finish"), Strings{"finish at 100 %"});
        EXPECT_TRUE(view_.Events("block").empty());
    }
    // The right answer typed after the wrong-answer dialog showed it does
    // not count: cat was missed in round 2 and is right once since.
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
    EXPECT_EQ(Weak(), "d.csv,cat,C,1\r\n");

    // A normal run of block 2 does not touch cat's mark; two more weak runs
    // know it.
    view_ = FakeStudyView();
    run_->BitBtn_StartClick(atTangoInput);
    EXPECT_EQ(Drill(atTangoInput, {}), (Strings{"dog", "egg", "fish"}));
    EXPECT_EQ(Weak(), "d.csv,cat,C,1\r\n");
    for (int round = 0; round < 2; ++round) {
        runs_->Menu_Study_WeakWordsClick(*run_, atTangoInput);
        EXPECT_EQ(Drill(atTangoInput, {}), Strings{"cat"});
    }
    EXPECT_EQ(Weak(), "");
    runs_->Menu_Study_WeakWordsClick(*run_, atTangoInput);
    EXPECT_FALSE(run_->IsStudying());

    EXPECT_EQ(History(), "\"03/12/14 08:56\",完了,単語の入力,1,0,苦手,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,単語の入力,1,0,苦手,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,単語の入力,3,0,2,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,意味の入力,2,0,苦手,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,意味の入力,2,1,苦手,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,意味の入力,2,0,苦手,d.csv\r\n"
                         "\"03/12/14 08:56\",完了,単語の入力,3,2,1,d.csv\r\n");
}

TEST_F(WeakRunTest, AStoppedRunKeepsItsMarksAndAPauseCountsOnce) {
    settings_->IsDictionaryBlock = 0;
    settings_->IsShowMean = 1;
    settings_->ShowMeanTime = 2;
    weak_->Answer("d.csv", "fish", "F", false);
    ASSERT_TRUE(weak_->Save());
    runs_->Menu_Study_WeakWordsClick(*run_, atWave);
    ASSERT_TRUE(run_->IsStudying());
    view_.answer = "fish";
    run_->BitBtn_EnterClick();
    ASSERT_TRUE(view_.pause);
    // Enter during the pause judges again: still one right answer.
    run_->BitBtn_EnterClick();
    run_->BitBtn_EnterClick();
    EXPECT_EQ(Weak(), "d.csv,fish,F,0\r\n"); // saved with the record only
    run_->BitBtn_StopClick();
    EXPECT_EQ(Weak(), "d.csv,fish,F,1\r\n");
    EXPECT_EQ(History(), "\"03/12/14 08:56\",中止,単語発音,1,0,苦手,d.csv\r\n");
    // The search mode has no run.
    runs_->Menu_Study_WeakWordsClick(*run_, atSearch);
    EXPECT_FALSE(run_->IsStudying());
    EXPECT_EQ(prompt_.LastUtf8(), "苦手な単語の学習をする学習方法を選んでください。");
}

// A run's end that cannot save shows one box, naming what was not saved;
// the marks stay pending, and so does the box's count at one a run.
TEST_F(WeakRunTest, ARunsEndThatCannotSaveShowsOneBox) {
    struct Case {
        const char* name;
        bool historyFails;
        bool marksFail;
    };
    const Case cases[] = {
        {"history", true, false},
        {"marks", false, true},
        {"both", true, true},
    };
    const std::string historyError = "履歴ファイルの保存に失敗しました。";
    const std::string marksError = "苦手な単語のファイル:";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_.Path("vokabo.his"));
        std::filesystem::remove_all(folder_.Path("vokabo.weak"));
        // A folder in place of a file: neither reading nor a write goes.
        if (c.historyFails)
            std::filesystem::create_directory(folder_.Path("vokabo.his"));
        if (c.marksFail)
            std::filesystem::create_directory(folder_.Path("vokabo.weak"));
        weak_->Load();
        for (int run = 1; run <= 2; ++run) {
            prompt_.messages.clear();
            run_->BitBtn_StartClick(atTangoInput);
            view_.answer = "wrong";
            run_->BitBtn_EnterClick();
            run_->BitBtn_StopClick();
            ASSERT_EQ(prompt_.messages.size(), 1u) << "run " << run;
            const std::string text = prompt_.LastUtf8();
            EXPECT_EQ(text.find(historyError) != std::string::npos, c.historyFails) << text;
            EXPECT_EQ(text.find(marksError) != std::string::npos, c.marksFail) << text;
            EXPECT_EQ(weak_->HasUnsavedAnswers(), c.marksFail);
        }
    }
}

TEST_F(WeakRunTest, TimeUpAndEveryChoiceModeMark) {
    settings_->IsDictionaryBlock = 0;
    settings_->IsAnserTime = 1;
    settings_->TimerWait = 2;
    // Time-up with nothing typed is a wrong answer to apple.
    run_->BitBtn_StartClick(atTangoInput);
    run_->Timer_WaitTimer();
    run_->Timer_WaitTimer();
    run_->BitBtn_StopClick();
    EXPECT_EQ(Weak(), "d.csv,apple,A,0\r\n");
    // No choice picked in a four-choice mode is wrong too.
    settings_->IsAnserTime = 0;
    for (StudyMode mode : {atTango4Taku, atSpell4Taku, atMean4Taku}) {
        SCOPED_TRACE(ModeIndex(mode));
        std::filesystem::remove(folder_.Path("vokabo.weak"));
        weak_->Load();
        run_->BitBtn_StartClick(mode);
        view_.selected = 0;
        run_->BitBtn_EnterClick();
        run_->BitBtn_StopClick();
        EXPECT_EQ(Weak(), "d.csv,apple,A,0\r\n");
    }
    EXPECT_EQ(view_.Events("history").size(), 4u);
}

} // namespace
} // namespace vokabo
