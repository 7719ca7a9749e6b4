/*
 * Tests the settings unit, which takes a program path, derives the ini file and the program's
 * folders from it, reads key=value lines from the program's section and writes keys back. Each
 * test builds a TIniFileUnit under a temporary folder, sometimes seeding its ini file first, then
 * checks fields in memory or the bytes written. The member-pointer tables below let the round-trip
 * test set and compare every stored field in one loop. The save methods read and rewrite the file
 * on each call, raise VokaboError when the write is refused, and HeldSettingsWriteErrors collects
 * those errors to raise them later. The last test forks two processes that save at the same time.
 */
#include "Error.h"
#include "io/Files.h"
#include "settings/IniFileUnit.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using vokabo::Sjis;
using vokabo::TIniFileUnit;
using vokabo::VokaboError;
using vokabo::test::TempFolder;

namespace {

using Number = std::int32_t TIniFileUnit::*;
using Text = std::string TIniFileUnit::*;

// Every stored number field with its key, in the order the file is written.
const std::vector<std::pair<const char*, Number>> kNumbers = {
    {"SectionCnt", &TIniFileUnit::SectionCnt},
    {"AutoEnter_4Taku", &TIniFileUnit::AutoEnter_4Taku},
    {"IsAnserTime", &TIniFileUnit::IsAnserTime},
    {"TimerWait", &TIniFileUnit::TimerWait},
    {"NoAgeinInterval", &TIniFileUnit::NoAgeinInterval},
    {"AgeinInterval1", &TIniFileUnit::AgeinInterval1},
    {"AgeinInterval2", &TIniFileUnit::AgeinInterval2},
    {"AgeinInterval3", &TIniFileUnit::AgeinInterval3},
    {"IsAgeinIntervalLast", &TIniFileUnit::IsAgeinIntervalLast},
    {"IsSoundRight", &TIniFileUnit::IsSoundRight},
    {"IsSoundFailure", &TIniFileUnit::IsSoundFailure},
    {"IsShowMean", &TIniFileUnit::IsShowMean},
    {"ShowMeanTime", &TIniFileUnit::ShowMeanTime},
    {"SaveDefaultAnserWay", &TIniFileUnit::SaveDefaultAnserWay},
    {"AnserType", &TIniFileUnit::AnserType},
    {"IsCompareIC", &TIniFileUnit::IsCompareIC},
    {"NGWaveAction", &TIniFileUnit::NGWaveAction},
    {"SaveDefaultDictionaryFile", &TIniFileUnit::SaveDefaultDictionaryFile},
    {"IsBlockAutoNext", &TIniFileUnit::IsBlockAutoNext},
    {"IsUseMemoProblem", &TIniFileUnit::IsUseMemoProblem},
    {"IsRandomProblem", &TIniFileUnit::IsRandomProblem},
    {"IsDictionaryBlock", &TIniFileUnit::IsDictionaryBlock},
    {"DictionaryBlockCount", &TIniFileUnit::DictionaryBlockCount},
    {"DictionaryBlockNo", &TIniFileUnit::DictionaryBlockNo},
    {"IsWavPlayTangoStart", &TIniFileUnit::IsWavPlayTangoStart},
    {"IsWavPlayTangoRight", &TIniFileUnit::IsWavPlayTangoRight},
    {"IsWavPlayTangoWrong", &TIniFileUnit::IsWavPlayTangoWrong},
    {"IsWavPlayMeanStart", &TIniFileUnit::IsWavPlayMeanStart},
    {"IsWavPlayMeanRight", &TIniFileUnit::IsWavPlayMeanRight},
    {"IsWavPlayMeanWrong", &TIniFileUnit::IsWavPlayMeanWrong},
    {"IsWavPlayWaveRight", &TIniFileUnit::IsWavPlayWaveRight},
    {"IsWavPlayWaveWrong", &TIniFileUnit::IsWavPlayWaveWrong},
    {"IsSpeakWithoutWave", &TIniFileUnit::IsSpeakWithoutWave},
};

// The four stored text fields, compared by the round-trip test after the numbers; derived paths
// such as the help file are not in it.
const std::vector<std::pair<const char*, Text>> kTexts = {
    {"DictionaryDir", &TIniFileUnit::DictionaryDir},
    {"DictionaryFileName", &TIniFileUnit::DictionaryFileName},
    {"EditProgram", &TIniFileUnit::EditProgram},
    {"WaveDir", &TIniFileUnit::WaveDir},
};

// The keys of a settings file, in the order of their lines; fails the test on
// a line that does not end in CR LF.
std::vector<std::string> KeysInOrder(const std::string& content) {
    // Keys are collected in file order, so a key written twice or out of place shows up as a
    // difference from the expected list.
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t lf = content.find('\n', start);
        // A file whose last line lacks a line end fails here, and the loop stops because there is
        // no line end left to look for.
        EXPECT_NE(lf, std::string::npos) << "last line has no line end";
        if (lf == std::string::npos)
            break;
        // `lf > start` keeps `content[lf - 1]` inside the current line; a bare LF line such as
        // "\n" fails this check.
        EXPECT_TRUE(lf > start && content[lf - 1] == '\r') << "line without CR LF";
        // The length drops the CR, so "A=1\r\n" gives the line "A=1".
        std::string line = content.substr(start, lf - start - 1);
        // Section headers and blank lines have no '=', so "[Vokabo]\r\nA=1\r\n\r\n" gives only
        // {"A"}.
        if (line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
        start = lf + 1;
    }
    return keys;
}

} // namespace

// A program named "Drill" in an empty folder: construction finds no Drill.ini, keeps every
// default, and must not create any file.
TEST(TIniFileUnit, FirstStartUnderAnyNameRunsOnDefaultsAndWritesNothing) {
    TempFolder dir;
    TIniFileUnit ini(dir.Path("Drill"));
    const std::string folder = dir.Path();
    EXPECT_EQ(ini.ExeDrive, "");
    // ExeDir holds the folder without its leading slash, e.g. "/tmp/x" gives "tmp/x", while
    // ProgramDir returns the whole folder.
    EXPECT_EQ(ini.ExeDir, folder.substr(1));
    EXPECT_EQ(ini.ExeName, "Drill");
    EXPECT_EQ(ini.ProgramDir(), folder);
    EXPECT_EQ(ini.IniFileName, folder + "/Drill.ini");
    EXPECT_EQ(ini.DictionaryDir, folder + "/Dictionary");
    EXPECT_EQ(ini.WaveDir, folder + "/Wave");
    EXPECT_EQ(ini.HelpFileName, folder + "/Help/Index.html");
    EXPECT_EQ(ini.DictionaryFileName, "");
    EXPECT_EQ(ini.EditProgram, "xdg-open");
    EXPECT_EQ(ini.RightWaveName, "Right.wav");
    EXPECT_EQ(ini.FailureWaveName, "Failure.wav");
    // Expected defaults by member pointer; DictionaryBlockStart and DictionaryBlockEnd are
    // included though they are not in kNumbers.
    const std::pair<Number, std::int32_t> defaults[] = {
        {&TIniFileUnit::SectionCnt, 10},
        {&TIniFileUnit::AutoEnter_4Taku, 1},
        {&TIniFileUnit::IsAnserTime, 1},
        {&TIniFileUnit::TimerWait, 10},
        {&TIniFileUnit::NoAgeinInterval, 0},
        {&TIniFileUnit::AgeinInterval1, 3},
        {&TIniFileUnit::AgeinInterval2, 8},
        {&TIniFileUnit::AgeinInterval3, 0},
        {&TIniFileUnit::IsAgeinIntervalLast, 1},
        {&TIniFileUnit::SaveDefaultAnserWay, 1},
        {&TIniFileUnit::AnserType, 0},
        {&TIniFileUnit::SaveDefaultDictionaryFile, 1},
        {&TIniFileUnit::NGWaveAction, 0},
        {&TIniFileUnit::IsSoundRight, 1},
        {&TIniFileUnit::IsSoundFailure, 1},
        {&TIniFileUnit::IsUseMemoProblem, 0},
        {&TIniFileUnit::IsBlockAutoNext, 1},
        {&TIniFileUnit::IsCompareIC, 1},
        {&TIniFileUnit::IsRandomProblem, 1},
        {&TIniFileUnit::IsShowMean, 1},
        {&TIniFileUnit::ShowMeanTime, 3},
        {&TIniFileUnit::IsDictionaryBlock, 1},
        {&TIniFileUnit::DictionaryBlockNo, 0},
        {&TIniFileUnit::DictionaryBlockCount, 15},
        {&TIniFileUnit::DictionaryBlockStart, 0},
        {&TIniFileUnit::DictionaryBlockEnd, 0},
        {&TIniFileUnit::IsWavPlayTangoStart, 0},
        {&TIniFileUnit::IsWavPlayTangoRight, 0},
        {&TIniFileUnit::IsWavPlayTangoWrong, 1},
        {&TIniFileUnit::IsWavPlayMeanStart, 0},
        {&TIniFileUnit::IsWavPlayMeanRight, 0},
        {&TIniFileUnit::IsWavPlayMeanWrong, 1},
        {&TIniFileUnit::IsWavPlayWaveRight, 0},
        {&TIniFileUnit::IsWavPlayWaveWrong, 1},
        {&TIniFileUnit::IsSpeakWithoutWave, 1},
    };
    // The index in the message names the failing entry, since a member pointer cannot be printed.
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_EQ(ini.*defaults[i].first, defaults[i].second) << "field " << i;
    // The constructor alone writes nothing into the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A settings file of another program name beside it is not read.
    dir.Write("vokabo.ini", "[Vokabo]\r\nTimerWait=99\r\n");
    // Only the file named after the program is read: "Drill" keeps TimerWait 10 beside vokabo.ini,
    // while "vokabo" reads 99 from it.
    EXPECT_EQ(TIniFileUnit(dir.Path("Drill")).TimerWait, 10);
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).TimerWait, 99);
}

TEST(TIniFileUnit, ProgramPathsAreSplitAsFolderAndBaseName) {
    // Expected results of splitting one program path; ExeDrive is checked separately and is always
    // empty in these cases.
    struct Case {
        const char* exe;
        const char* exeDir;
        const char* exeName;
        const char* iniFileName;
        const char* dictionaryDir;
    };
    // A program in the root folder has an empty ExeDir; the joined paths then
    // hold "//" and are used as they stand.
    const Case cases[] = {
        {"/vokabo-no-such-root-program", "", "vokabo-no-such-root-program",
         "//vokabo-no-such-root-program.ini", "//Dictionary"},
        {"/opt/tools/vokabo/vokabo", "opt/tools/vokabo", "vokabo", "/opt/tools/vokabo/vokabo.ini",
         "/opt/tools/vokabo/Dictionary"},
        {"/opt/drill.bin", "opt", "drill", "/opt/drill.ini", "/opt/Dictionary"},
        {"/opt/.hidden", "opt", ".hidden", "/opt/.hidden.ini", "/opt/Dictionary"},
    };
    // "/opt/drill.bin" loses its extension, so its ini is "/opt/drill.ini", while "/opt/.hidden"
    // keeps its whole name as ExeName.
    for (const Case& c : cases) {
        TIniFileUnit ini(c.exe);
        EXPECT_EQ(ini.ExeDrive, "") << c.exe;
        EXPECT_EQ(ini.ExeDir, c.exeDir) << c.exe;
        EXPECT_EQ(ini.ExeName, c.exeName) << c.exe;
        EXPECT_EQ(ini.IniFileName, c.iniFileName) << c.exe;
        EXPECT_EQ(ini.DictionaryDir, c.dictionaryDir) << c.exe;
    }
    // The root program's other derived folders carry the same doubled slash.
    TIniFileUnit root("/vokabo-no-such-root-program");
    EXPECT_EQ(root.WaveDir, "//Wave");
    EXPECT_EQ(root.HelpFileName, "//Help/Index.html");
}

TEST(TIniFileUnit, ReadsNumbersFlagsAndTextsByTheFileRules) {
    struct Case {
        const char* line;
        Number field;
        std::int32_t expected;
    };
    // Worked cases: "0x1E" and "$1E" are both hex 30; "abc" and an empty value keep the default
    // 10; spaces and double quotes around a value are dropped; keys match in any case; 99999999999
    // exceeds int32, so AgeinInterval1 keeps its default 3.
    const Case cases[] = {
        {"TimerWait=0x1E", &TIniFileUnit::TimerWait, 30},
        {"TimerWait=$1E", &TIniFileUnit::TimerWait, 30},
        {"TimerWait=abc", &TIniFileUnit::TimerWait, 10},
        {"TimerWait=", &TIniFileUnit::TimerWait, 10},
        {"TimerWait=5000", &TIniFileUnit::TimerWait, 5000},
        {"TimerWait = \"25\" ", &TIniFileUnit::TimerWait, 25},
        {"timerwait=26", &TIniFileUnit::TimerWait, 26},
        {"AgeinInterval1=-4", &TIniFileUnit::AgeinInterval1, -4},
        {"AgeinInterval1=99999999999", &TIniFileUnit::AgeinInterval1, 3},
        // The three booleans: any number but 0 is on, no number is the default.
        {"IsAnserTime=7", &TIniFileUnit::IsAnserTime, 1},
        {"IsAnserTime=x", &TIniFileUnit::IsAnserTime, 1},
        {"IsAnserTime=0", &TIniFileUnit::IsAnserTime, 0},
        {"AutoEnter_4Taku=-1", &TIniFileUnit::AutoEnter_4Taku, 1},
        {"NoAgeinInterval=2", &TIniFileUnit::NoAgeinInterval, 1},
        // Other flags keep the number as it stands.
        {"IsSoundRight=7", &TIniFileUnit::IsSoundRight, 7},
        {"AnserType=12", &TIniFileUnit::AnserType, 12},
    };
    // Each case rewrites the file, with a lower-case section name and LF-only lines, and a fresh
    // unit reads it.
    TempFolder dir;
    for (const Case& c : cases) {
        dir.Write("vokabo.ini", std::string("[vokabo]\n") + c.line + "\n");
        TIniFileUnit ini(dir.Path("vokabo"));
        EXPECT_EQ(ini.*c.field, c.expected) << c.line;
    }

    // A capitalised section is still found; single or double quotes and trailing spaces are
    // stripped, while Shift-JIS bytes and the inner space of " --new" stay as written.
    dir.Write("vokabo.ini", "[VOKABO]\r\n"
                            "DictionaryDir = '/srv/dic' \r\n"
                            "DictionaryFileName=\"/srv/dic/English 1.csv\"\r\n"
                            "EditProgram=" +
                                Sjis("エディタ") +
                                " --new\r\n"
                                "WaveDir=/srv/wave\r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    EXPECT_EQ(ini.DictionaryDir, "/srv/dic");
    EXPECT_EQ(ini.DictionaryFileName, "/srv/dic/English 1.csv");
    EXPECT_EQ(ini.EditProgram, Sjis("エディタ") + " --new");
    EXPECT_EQ(ini.WaveDir, "/srv/wave");
}

// Empty values, an empty quoted "" and a value of spaces all count as empty; the folders and the
// editor fall back to their defaults.
TEST(TIniFileUnit, EmptyFoldersAndEditorAreRepairedOnReading) {
    TempFolder dir;
    dir.Write("vokabo.ini", "[Vokabo]\r\nDictionaryDir=\r\nDictionaryFileName=\r\n"
                            "EditProgram=\"\"\r\nWaveDir=  \r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    EXPECT_EQ(ini.DictionaryDir, dir.Path("Dictionary"));
    EXPECT_EQ(ini.EditProgram, "xdg-open");
    EXPECT_EQ(ini.WaveDir, dir.Path("Wave"));
    // The dictionary file's default is itself empty, so it stays empty rather than being repaired.
    EXPECT_EQ(ini.DictionaryFileName, "");
}

// Empty folders are written as they stand; only the next start repairs them.
TEST(TIniFileUnit, EmptyFoldersAreWrittenEmptyAndRepairedAtTheNextStart) {
    TempFolder dir;
    // Clearing the folders after construction skips the repair done on reading, so the save sees
    // empty values.
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.DictionaryDir.clear();
    ini.WaveDir.clear();
    ini.SaveIniFile();
    // The save leaves the emptied fields empty in memory.
    EXPECT_EQ(ini.DictionaryDir, "");
    EXPECT_EQ(ini.WaveDir, "");
    const std::string content = *dir.Read("vokabo.ini");
    // The leading CR LF makes sure the key begins a line and is not the tail of another key.
    EXPECT_NE(content.find("\r\nDictionaryDir=\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("\r\nWaveDir=\r\n"), std::string::npos) << content;

    // The repair happens only when a new unit reads the file.
    TIniFileUnit next(dir.Path("vokabo"));
    EXPECT_EQ(next.DictionaryDir, dir.Path("Dictionary"));
    EXPECT_EQ(next.WaveDir, dir.Path("Wave"));
}

// Unlike the folders, a cleared editor is put back to "xdg-open" by the save itself and written
// so.
TEST(TIniFileUnit, SaveIniFileOnANewFileWritesEveryKeyInItsOrder) {
    TempFolder dir;
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.EditProgram.clear();
    ini.SaveIniFile();
    EXPECT_EQ(ini.EditProgram, "xdg-open");

    const std::string content = *dir.Read("vokabo.ini");
    // A new file starts with the section header, then DictionaryDir, then SectionCnt.
    EXPECT_TRUE(content.starts_with("[Vokabo]\r\nDictionaryDir=" + dir.Path("Dictionary") +
                                    "\r\nSectionCnt=10\r\n"));
    EXPECT_NE(content.find("\r\nEditProgram=xdg-open\r\n"), std::string::npos);
    // Full key order of a new file: the text keys sit among the numbers, not at the end.
    const std::vector<std::string> expected = {"DictionaryDir",
                                               "SectionCnt",
                                               "AutoEnter_4Taku",
                                               "IsAnserTime",
                                               "TimerWait",
                                               "NoAgeinInterval",
                                               "AgeinInterval1",
                                               "AgeinInterval2",
                                               "AgeinInterval3",
                                               "IsAgeinIntervalLast",
                                               "IsSoundRight",
                                               "IsSoundFailure",
                                               "IsShowMean",
                                               "ShowMeanTime",
                                               "SaveDefaultAnserWay",
                                               "AnserType",
                                               "IsCompareIC",
                                               "NGWaveAction",
                                               "SaveDefaultDictionaryFile",
                                               "DictionaryFileName",
                                               "IsBlockAutoNext",
                                               "IsUseMemoProblem",
                                               "EditProgram",
                                               "WaveDir",
                                               "IsRandomProblem",
                                               "IsDictionaryBlock",
                                               "DictionaryBlockCount",
                                               "DictionaryBlockNo",
                                               "IsWavPlayTangoStart",
                                               "IsWavPlayTangoRight",
                                               "IsWavPlayTangoWrong",
                                               "IsWavPlayMeanStart",
                                               "IsWavPlayMeanRight",
                                               "IsWavPlayMeanWrong",
                                               "IsWavPlayWaveRight",
                                               "IsWavPlayWaveWrong",
                                               "IsSpeakWithoutWave"};
    EXPECT_EQ(KeysInOrder(content), expected);

    // With both flags off, the keys they guard are left out.
    TempFolder other;
    TIniFileUnit off(other.Path("vokabo"));
    // With SaveDefaultAnserWay and SaveDefaultDictionaryFile off, AnserType and DictionaryFileName
    // are left out, but DictionaryBlockNo is still written.
    off.SaveDefaultAnserWay = 0;
    off.SaveDefaultDictionaryFile = 0;
    off.SaveIniFile();
    std::vector<std::string> withoutGuarded = expected;
    std::erase(withoutGuarded, "AnserType");
    std::erase(withoutGuarded, "DictionaryFileName");
    EXPECT_EQ(KeysInOrder(*other.Read("vokabo.ini")), withoutGuarded);
}

TEST(TIniFileUnit, EverySavedFieldReadsBackAsItWasSet) {
    TempFolder dir;
    TIniFileUnit out(dir.Path("vokabo"));
    // Different from every default and from each other.
    std::int32_t value = 100;
    // Values 100 to 132 follow kNumbers order, so a value read back under the wrong key shows up.
    for (const auto& [key, field] : kNumbers)
        out.*field = value++;
    // A negative block number must also survive the write and the read.
    out.DictionaryBlockNo = -7;
    out.AnserType = 6;
    // The three booleans come back as 1 or 0.
    out.IsAnserTime = 0;
    out.AutoEnter_4Taku = 0;
    out.NoAgeinInterval = 1;
    // The guards must be 1 for their keys to be written.
    out.SaveDefaultAnserWay = 1;
    out.SaveDefaultDictionaryFile = 1;
    // Shift-JIS paths, spaces inside paths, and an editor with inner quotes and a trailing space
    // must all come back whole, although reading strips surrounding quotes and trims spaces.
    out.DictionaryDir = Sjis("/home/学生/辞書");
    out.DictionaryFileName = Sjis("/home/学生/辞書/英単語 1.csv");
    out.EditProgram = "\"my editor\" --wait ";
    out.WaveDir = "/srv/wave files";
    out.SaveIniFile();

    TIniFileUnit in(dir.Path("vokabo"));
    for (const auto& [key, field] : kNumbers)
        EXPECT_EQ(in.*field, out.*field) << key;
    for (const auto& [key, field] : kTexts)
        EXPECT_EQ(in.*field, out.*field) << key;
}

// A comment line, other sections, a blank line and an unknown key in the program's section are all
// in the file before the save.
TEST(TIniFileUnit, SaveIniFileKeepsOtherSectionsAndKeys) {
    TempFolder dir;
    dir.Write("vokabo.ini", "; my notes\r\n"
                            "[Window]\r\nLeft=10\r\n\r\n"
                            "[Vokabo]\r\nTimerWait=20\r\nMyOwnKey=kept\r\n\r\n"
                            "[After]\r\nX=1\r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.TimerWait = 21;
    ini.SaveIniFile();
    const std::string content = *dir.Read("vokabo.ini");
    // The changed key is rewritten in place, the unknown key stays after it, and the missing keys
    // follow.
    EXPECT_TRUE(content.starts_with("; my notes\r\n[Window]\r\nLeft=10\r\n\r\n[Vokabo]\r\n"
                                    "TimerWait=21\r\nMyOwnKey=kept\r\nDictionaryDir="))
        << content;
    // The appended keys end the program's section before its blank line, so [After] is untouched.
    EXPECT_TRUE(content.ends_with("IsSpeakWithoutWave=1\r\n\r\n[After]\r\nX=1\r\n")) << content;
}

// The file says SaveDefaultAnserWay=0, so the first call changes memory only.
TEST(TIniFileUnit, SaveAnserTypeWritesOnlyUnderItsFlag) {
    TempFolder dir;
    dir.Write("vokabo.ini", "[Vokabo]\r\nSaveDefaultAnserWay=0\r\nAnserType=2\r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.SaveAnserType(4);
    EXPECT_EQ(ini.AnserType, 4);
    // A fresh read still sees the old value 2.
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).AnserType, 2);

    // Turning the flag on in memory only: the next call writes AnserType in place.
    ini.SaveDefaultAnserWay = 1;
    ini.SaveAnserType(5);
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).AnserType, 5);
    // Only that key changed; SaveDefaultAnserWay=0 stays in the file because memory's flag is not
    // written back by this call.
    EXPECT_EQ(*dir.Read("vokabo.ini"), "[Vokabo]\r\nSaveDefaultAnserWay=0\r\nAnserType=5\r\n");
}

TEST(TIniFileUnit, SaveDictionaryFileNameJoinsBareNamesAndObeysItsFlag) {
    TempFolder dir;
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.DictionaryDir = "/srv/dic";

    // A bare name is joined to DictionaryDir, here "/srv/dic/English1.csv", and written at once.
    ini.SaveDictionaryFileName("English1.csv");
    EXPECT_EQ(ini.DictionaryFileName, "/srv/dic/English1.csv");
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).DictionaryFileName, "/srv/dic/English1.csv");

    ini.SaveDictionaryFileName("/home/me/English2.csv");
    EXPECT_EQ(ini.DictionaryFileName, "/home/me/English2.csv");
    // A name with a folder part is kept as given, not joined.
    ini.SaveDictionaryFileName("sub/English3.csv");
    EXPECT_EQ(ini.DictionaryFileName, "sub/English3.csv");
    // An empty path writes the field as it is.
    ini.SaveDictionaryFileName("");
    EXPECT_EQ(ini.DictionaryFileName, "sub/English3.csv");
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).DictionaryFileName, "sub/English3.csv");

    // With the flag off, neither memory nor the file changes.
    const std::string before = *dir.Read("vokabo.ini");
    ini.SaveDefaultDictionaryFile = 0;
    ini.SaveDictionaryFileName("English4.csv");
    EXPECT_EQ(ini.DictionaryFileName, "sub/English3.csv");
    EXPECT_EQ(dir.Read("vokabo.ini"), before);
}

// Flag off: memory keeps 0 and no file is created.
TEST(TIniFileUnit, SaveDictionaryBlockNoObeysTheDictionaryFlag) {
    TempFolder dir;
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.SaveDefaultDictionaryFile = 0;
    ini.SaveDictionaryBlockNo(2);
    EXPECT_EQ(ini.DictionaryBlockNo, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("vokabo.ini")));

    // Flag on: a new file holds just the section and this one key.
    ini.SaveDefaultDictionaryFile = 1;
    ini.SaveDictionaryBlockNo(3);
    EXPECT_EQ(ini.DictionaryBlockNo, 3);
    EXPECT_EQ(*dir.Read("vokabo.ini"), "[Vokabo]\r\nDictionaryBlockNo=3\r\n");
}

// Each of the four writes must raise with the file's path and the fixed message, while the value
// stays changed in memory.
TEST(TIniFileUnit, EveryRefusedWriteRaisesTheErrorAndKeepsTheSettingsInMemory) {
    // The program's folder lies under a regular file, so no write can succeed,
    // whoever runs the test.
    TempFolder dir;
    // A regular file where the program's folder should be makes every write fail.
    dir.Write("file", "not a folder");
    TIniFileUnit ini(dir.Path("file/vokabo"));
    const std::string message = dir.Path("file/vokabo.ini") + Sjis(" に書き込めません");
    ini.TimerWait = 42;

    // The values given here are the ones checked in memory after the loop.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"SaveIniFile", [&] { ini.SaveIniFile(); }},
        {"SaveAnserType", [&] { ini.SaveAnserType(3); }},
        {"SaveDictionaryFileName", [&] { ini.SaveDictionaryFileName("/srv/English.csv"); }},
        {"SaveDictionaryBlockNo", [&] { ini.SaveDictionaryBlockNo(5); }},
    };
    for (const auto& [name, write] : writes) {
        try {
            write();
            ADD_FAILURE() << name << " raised nothing";
        } catch (const VokaboError& e) {
            EXPECT_EQ(e.Text(), message) << name;
        }
    }
    EXPECT_EQ(ini.TimerWait, 42);
    EXPECT_EQ(ini.AnserType, 3);
    EXPECT_EQ(ini.DictionaryFileName, "/srv/English.csv");
    EXPECT_EQ(ini.DictionaryBlockNo, 5);
    // The blocking file itself is left as it was.
    EXPECT_EQ(dir.Read("file"), "not a folder");
}

// SetDefault resets memory, including the unstored DictionaryBlockStart, but keeps IniFileName and
// leaves the file alone.
TEST(TIniFileUnit, SetDefaultResetsTheSettingsButNotTheFile) {
    TempFolder dir;
    dir.Write("vokabo.ini", "[Vokabo]\r\nTimerWait=20\r\nDictionaryFileName=/a.csv\r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    ini.DictionaryBlockStart = 30;
    ini.SetDefault();
    EXPECT_EQ(ini.TimerWait, 10);
    EXPECT_EQ(ini.DictionaryFileName, "");
    EXPECT_EQ(ini.DictionaryBlockStart, 0);
    EXPECT_EQ(ini.IniFileName, dir.Path("vokabo.ini"));
    // The file still reads TimerWait 20.
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).TimerWait, 20);
}

// A leftover temporary named "<ini>.vokabo-tmp.<suffix>" beside the ini file; "vokabo.ini.backup"
// does not match that form.
TEST(TIniFileUnit, StartRemovesTheTemporariesOfKilledSaves) {
    TempFolder dir;
    dir.Write("vokabo.ini", "[Vokabo]\r\nTimerWait=20\r\n");
    dir.Write("vokabo.ini.vokabo-tmp.k1ll3d", "[Vokabo]\r\nTimer");
    dir.Write("vokabo.ini.backup", "[Vokabo]\r\n");
    const auto path = std::filesystem::path(dir.Path("vokabo.ini.vokabo-tmp.k1ll3d"));
    // The temporary is dated two hours back before the start.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                               std::chrono::hours(2));
    TIniFileUnit ini(dir.Path("vokabo"));
    EXPECT_EQ(ini.TimerWait, 20);
    // The start removes it, reads the real file, and keeps the backup.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(dir.Path("vokabo.ini.backup")));
}

// Two holds, one inside the other, over a folder that cannot be written.
TEST(TIniFileUnit, HeldWriteErrorsLetTheStepFinishAndAreRaisedOnce) {
    TempFolder dir;
    dir.Write("file", "not a folder");
    TIniFileUnit ini(dir.Path("file/vokabo"));
    const std::string message = dir.Path("file/vokabo.ini") + Sjis(" に書き込めません");
    int raised = 0;
    try {
        // While a hold is alive, refused saves record their error instead of raising, and each
        // save still updates memory.
        vokabo::HeldSettingsWriteErrors outer(ini);
        ini.SaveDictionaryFileName("/srv/a.csv");
        {
            vokabo::HeldSettingsWriteErrors inner(ini);
            ini.SaveDictionaryBlockNo(4);
            // Inside an outer hold, the inner Raise raises nothing, so the step goes on to
            // SaveAnserType.
            inner.Raise(); // the outer step goes on
        }
        ini.SaveAnserType(2);
        // The outer Raise throws the single held error, so `raised` ends at 1.
        outer.Raise();
    } catch (const VokaboError& e) {
        ++raised;
        EXPECT_EQ(e.Text(), message);
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ini.DictionaryFileName, "/srv/a.csv");
    EXPECT_EQ(ini.DictionaryBlockNo, 4);
    EXPECT_EQ(ini.AnserType, 2);
    // Without a hold, each refused save raises again.
    EXPECT_THROW(ini.SaveAnserType(3), VokaboError);
    // A hold that raises with nothing refused raises nothing.
    TempFolder writable;
    // A writable folder: nothing is refused, so Raise has nothing to throw.
    TIniFileUnit ok(writable.Path("vokabo"));
    vokabo::HeldSettingsWriteErrors held(ok);
    ok.SaveAnserType(2);
    EXPECT_NO_THROW(held.Raise());
}

TEST(TIniFileUnit, AWaveNameMayNameASubfolderWithABackslash) {
    TempFolder folder;
    TIniFileUnit ini(folder.Path("vokabo"));
    // A relative WaveDir is taken under the program's folder, as the expected `wave` shows.
    ini.WaveDir = "Wave";
    const std::string wave = folder.Path("Wave") + "/";
    // Names in UTF-8 except where bytes are spelt out. 表 is 0x95 0x5C and
    // ソ 0x83 0x5C: their second byte is a backslash's and stays.
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"sub\\apple.wav", "sub/apple.wav"},
        {"a\\b\\c.wav", "a/b/c.wav"},
        {"表.wav", "表.wav"},
        {"表\\ソ.wav", "表/ソ.wav"},
        {"ソ\\表\\能.wav", "ソ/表/能.wav"},
        {"ｱ\\b.wav", "ｱ/b.wav"}, // a half-width kana is one byte
        {"sub/apple.wav", "sub/apple.wav"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each backslash that is not a Shift-JIS trail byte becomes '/'; an empty name gives the
        // folder with its trailing slash.
        EXPECT_EQ(ini.WaveFilePath(Sjis(c.name)), Sjis(wave) + Sjis(c.path));
    }
    // A lead byte with nothing after it is kept as it is.
    EXPECT_EQ(ini.WaveFilePath("x\\\x95"), Sjis(wave) + "x/\x95");

    // The joined path reaches the real files under their subfolders.
    std::filesystem::create_directories(folder.Path("Wave/sub"));
    std::filesystem::create_directories(folder.Path("Wave/表"));
    folder.Write("Wave/sub/apple.wav", "apple");
    folder.Write("Wave/表/ソ.wav", "so");
    // The converted paths open the real files in their subfolders.
    EXPECT_EQ(vokabo::ReadWholeFile(ini.WaveFilePath("sub\\apple.wav")), "apple");
    EXPECT_EQ(vokabo::ReadWholeFile(ini.WaveFilePath(Sjis("表\\ソ.wav"))), "so");
}

// Each name containing CR or LF changes memory, yet the file keeps "/d/old.csv" and no part of the
// new name.
TEST(TIniFileUnit, ANameWithALineBreakIsKeptInMemoryButNeverSavedAsAnotherName) {
    TempFolder dir;
    dir.Write("vokabo.ini", "[Vokabo]\r\nDictionaryFileName=/d/old.csv\r\n");
    TIniFileUnit ini(dir.Path("vokabo"));
    for (const char* name : {"two\nlines.csv", "cr\r.csv", "/d/crlf\r\nnew.csv"}) {
        SCOPED_TRACE(name);
        ini.SaveDictionaryFileName(name);
        EXPECT_NE(ini.DictionaryFileName.find_first_of("\r\n"), std::string::npos);
        ini.SaveIniFile();
        EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).DictionaryFileName, "/d/old.csv");
        const std::string content = *dir.Read("vokabo.ini");
        EXPECT_EQ(content.find("lines"), std::string::npos);
        EXPECT_EQ(content.find("new"), std::string::npos);
    }
    // A plain name saves normally again afterwards.
    ini.SaveDictionaryFileName("/d/next.csv");
    EXPECT_EQ(TIniFileUnit(dir.Path("vokabo")).DictionaryFileName, "/d/next.csv");
}

TEST(TIniFileUnit, TwoCopiesSavingAtOnceKeepEachOthersKeys) {
    // One copy moves on through the blocks while the other changes the mode:
    // each save reads the file and writes it back with its own key changed,
    // and one that read before the other's write must not put the old value
    // back.
    TempFolder dir;
    // Both guard flags are on in the file, so each child's saves write their key.
    dir.Write("vokabo.ini", "[Vokabo]\r\nSaveDefaultAnserWay=1\r\nSaveDefaultDictionaryFile=1\r\n");
    const int saves = 60;
    const std::function<void(TIniFileUnit&, int)> savers[] = {
        [](TIniFileUnit& ini, int i) { ini.SaveAnserType(i); },
        [](TIniFileUnit& ini, int i) { ini.SaveDictionaryBlockNo(i); },
    };
    std::vector<pid_t> children;
    for (const auto& save : savers) {
        // Each child builds its own unit, saves values 1 to 60, and exits 1 if a save raises.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TIniFileUnit ini(dir.Path("vokabo"));
            try {
                for (int i = 1; i <= saves; ++i)
                    save(ini, i);
            } catch (const VokaboError&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // Both children must finish with status 0 before the file is checked.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // If either child's read-modify-write had written over the other's key with an old value, one
    // of these would stay below 60.
    const TIniFileUnit ini(dir.Path("vokabo"));
    EXPECT_EQ(ini.AnserType, saves);
    EXPECT_EQ(ini.DictionaryBlockNo, saves);
}
