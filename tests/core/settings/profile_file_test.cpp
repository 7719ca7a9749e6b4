/*
 * Tests the settings-file reader and writer through their public calls: the integer forms
 * ParseProfileInteger accepts, how ProfileFile finds sections and keys and cleans values, and how
 * WriteString or WriteInteger followed by Save rewrites a file. Each test builds a file in a
 * TempFolder, opens a ProfileFile on its path, reads, writes and saves, then compares the bytes on
 * disk with Read. The write tests require that lines that were not written keep their bytes and
 * line ends, that new keys go at the end of their section and new sections at the end of the file,
 * and that a failed Save leaves the disk as it was. Other tests cover links, refused writes, a
 * save that changes nothing, and memory use on a large file.
 */
#include "Error.h"
#include "settings/ProfileFile.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using vokabo::ParseProfileInteger;
using vokabo::ProfileFile;
using vokabo::Sjis;
using vokabo::VokaboError;
using vokabo::test::TempFolder;

// Each input is paired with the value it must parse to, or nullopt where it must be rejected. For
// example, "0x1E", "0X1e" and "$1E" all give 30. "2147483648" and "0x80000000" are one past the
// signed 32-bit maximum and are refused rather than wrapped. "-0x10" shows that a sign is accepted
// only before decimal digits.
TEST(ParseProfileInteger, DecimalAndHexWithinSigned32Bits) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // The minimum is spelled -2147483647 - 1 because the literal 2147483648 does not fit in int,
    // so the direct spelling would not be an int32 value.
    const Case cases[] = {
        {"5000", 5000},
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1E", 30},
        {"$7FFFFFFF", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"0x80000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"0x1G", std::nullopt},
        {"-0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    // The input is printed in quotes so that failures on "" or on inputs with spaces can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ProfileFile, ReadsValuesByTheFileRules) {
    TempFolder dir;
    // This file mixes CRLF and LF-only lines, spells the section header in another case, and ends
    // without a line end, so one file exercises every line rule at once.
    dir.Write("a.ini", "[Other]\r\n"
                       "Key=from other section\r\n"
                       "[vOKABO]\n" // LF alone, other case
                       "key =  plain value \t\n"
                       "Double=\"  quoted  \"\r\n"
                       "Single='single'\r\n"
                       "Twice=\"\"inner\"\"\r\n"
                       "Mixed=\"mixed'\r\n"
                       "Equals=a=b\r\n"
                       ";Comment=hidden\r\n"
                       "Empty=\r\n"
                       "Dup=first\r\n"
                       "DUP=second\r\n"
                       "Number = 0x1E\r\n"
                       "Quoted number=\"42\"\r\n"
                       "Japanese=" +
                           Sjis("日本語の値") +
                           "\r\n"
                           "Last=no line end");
    const ProfileFile file(dir.Path("a.ini"));
    struct Case {
        const char* key;
        std::string expected;
    };
    // Key lookup ignores case, and the spaces around a key are trimmed, so "KEY" finds "key ". A
    // value loses its outer spaces and tabs but keeps the spaces inside matching quotes. One pair
    // of matching quotes is removed, so "\"\"inner\"\"" gives "\"inner\"", while unmatched quotes
    // stay. Only the first '=' splits a line, a ';' line is no key, and of two spellings of the
    // same key the first wins.
    const Case cases[] = {
        {"KEY", "plain value"},
        {"Double", "  quoted  "},
        {"Single", "single"},
        {"Twice", "\"inner\""},
        {"Mixed", "\"mixed'"},
        {"Equals", "a=b"},
        {";Comment", "default"},
        {"Comment", "default"},
        {"Empty", ""},
        {"dup", "first"},
        {"Japanese", Sjis("日本語の値")},
        {"Last", "no line end"},
        {"Missing", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.ReadString("Vokabo", c.key, "default"), c.expected) << c.key;
    // Section lookup also ignores case, and keys from another section are not seen from Vokabo.
    EXPECT_EQ(file.ReadString("OTHER", "key", ""), "from other section");
    EXPECT_EQ(file.ReadString("Nowhere", "Key", "default"), "default");

    // ReadInteger applies the same value rules before parsing: hex 0x1E gives 30 and quotes are
    // removed from "42". A value that does not parse, or an empty one, gives the default.
    EXPECT_EQ(file.ReadInteger("Vokabo", "Number", 10), 30);
    EXPECT_EQ(file.ReadInteger("Vokabo", "Quoted number", 10), 42);
    EXPECT_EQ(file.ReadInteger("Vokabo", "Key", 10), 10);
    EXPECT_EQ(file.ReadInteger("Vokabo", "Empty", 10), 10);
    EXPECT_EQ(file.ReadInteger("Vokabo", "Missing", -3), -3);
}

// A file cut short between the CR and the LF of its last line: the CR is
// part of the line end there too (the program's one rule for lines), and
// the value reads as it did with the whole line end.
TEST(ProfileFile, ALastLineCutShortOfItsLfReadsAsAWholeLine) {
    TempFolder dir;
    // The file ends in a lone CR with no LF after it.
    dir.Write("a.ini", "[Vokabo]\r\nFirst=1\r\nLast=5\r");
    ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadInteger("Vokabo", "Last", 10), 5);
    EXPECT_EQ(file.ReadString("Vokabo", "Last", ""), "5");
    file.WriteString("Vokabo", "First", "2");
    file.Save();
    // Only the written line changes; the untouched last line keeps its lone CR through the save.
    EXPECT_EQ(dir.Read("a.ini"), "[Vokabo]\r\nFirst=2\r\nLast=5\r");
}

TEST(ProfileFile, LongValuesAreCutTo2047BytesOnACharacterBoundary) {
    TempFolder dir;
    const std::string ascii(3000, 'a');
    // 2046 ASCII bytes, then a double-byte character across the limit.
    const std::string straddling = std::string(2046, 'b') + Sjis("語") + "tail";
    dir.Write("a.ini", "[S]\r\nAscii=" + ascii + "\r\nKanji=" + straddling + "\r\n");
    const ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadString("S", "Ascii", ""), ascii.substr(0, 2047));
    // The 2046 'b' bytes plus a two-byte character would reach byte 2048, one past the limit. The
    // whole character is therefore dropped rather than leaving its lead byte alone, which gives
    // 2046 bytes.
    EXPECT_EQ(file.ReadString("S", "Kanji", ""), std::string(2046, 'b'));
}

TEST(ProfileFile, KeyMatchingDoesNotFoldTrailBytesOfDoubleByteCharacters) {
    // "ア" is 83 41 and "チ" is 83 60: folding the trail byte 'A' to 'a' would
    // make a different key match.
    TempFolder dir;
    dir.Write("a.ini", "[S]\r\n" + Sjis("ア") + "=katakana a\r\n");
    const ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadString("S", Sjis("ア"), "none"), "katakana a");
    // This key is the same as "ア" except that its trail byte is lower case, and it must not find
    // the "ア" line.
    EXPECT_EQ(file.ReadString("S", std::string("\x83\x61"), "none"), "none");
}

TEST(ProfileFile, MissingFileReadsDefaultsAndIsNotCreatedByReading) {
    TempFolder dir;
    const ProfileFile file(dir.Path("none.ini"));
    EXPECT_EQ(file.ReadString("Vokabo", "Key", "d"), "d");
    EXPECT_EQ(file.ReadInteger("Vokabo", "Key", 7), 7);
    // Neither the constructor nor the reads create the file; only Save writes it, as
    // AMissingFileIsWrittenEvenWithNothingInIt shows.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.ini")));
}

TEST(ProfileFile, WritingChangesOnlyTheKeysWritten) {
    TempFolder dir;
    const std::string before = "; a comment at the top\r\n"
                               "[First]\n"
                               "Keep = as it was  \n"
                               "\n"
                               "[vokabo]\r\n"
                               "timerwait = 5\r\n"
                               "; inside the section\r\n"
                               "Other=x\r\n"
                               "\r\n"
                               "[Last]\r\n"
                               "Tail=end";
    dir.Write("a.ini", before);
    ProfileFile file(dir.Path("a.ini"));
    file.WriteInteger("Vokabo", "TimerWait", 20);
    file.WriteString("VOKABO", "NewKey", "new");
    file.WriteInteger("Last", "Added", -1);
    file.WriteString("Brand new", "K", "v");
    file.Save();
    // The existing "timerwait = 5" line is replaced in place, in the written spelling and without
    // spaces, while the section header keeps its own case. NewKey goes after the section's last
    // key, ahead of the blank line. "Tail=end" gains a CRLF before "Added" is appended, and a new
    // section follows after a blank line. Lines that were not written keep their LF ends and
    // trailing spaces.
    EXPECT_EQ(dir.Read("a.ini"), "; a comment at the top\r\n"
                                 "[First]\n"
                                 "Keep = as it was  \n"
                                 "\n"
                                 "[vokabo]\r\n"
                                 "TimerWait=20\r\n"
                                 "; inside the section\r\n"
                                 "Other=x\r\n"
                                 "NewKey=new\r\n"
                                 "\r\n"
                                 "[Last]\r\n"
                                 "Tail=end\r\n"
                                 "Added=-1\r\n"
                                 "\r\n"
                                 "[Brand new]\r\n"
                                 "K=v\r\n");
}

TEST(ProfileFile, MissingFileIsCreatedWithCrLfLines) {
    TempFolder dir;
    ProfileFile file(dir.Path("new.ini"));
    file.WriteString("Vokabo", "A", "1");
    file.WriteString("Vokabo", "B", "2");
    // The same key in another case replaces the line in place, spelled anew.
    file.WriteString("Vokabo", "a", "3");
    file.Save();
    // Writing "a" after "A" replaces A's line in its first position with the new spelling, so B
    // stays second.
    EXPECT_EQ(dir.Read("new.ini"), "[Vokabo]\r\na=3\r\nB=2\r\n");
}

TEST(ProfileFile, ValuesReadBackAsWritten) {
    TempFolder dir;
    const std::string values[] = {"",           " leading", "trailing\t", "\"quoted\"",
                                  "'single'",   "\"",       "a=b;c",      "C:\\x\\y",
                                  "  ",         "'mixed\"", "x'",         Sjis("辞書/英単語.csv"),
                                  "xdg-open -n"};
    ProfileFile out(dir.Path("a.ini"));
    // These values carry leading and trailing blanks, quote characters, '=', ';' and backslashes.
    // The writer must store each one so that the read rules of trimming and quote removal give
    // back exactly the same bytes.
    for (std::size_t i = 0; i < std::size(values); ++i)
        out.WriteString("S", "K" + std::to_string(i), values[i]);
    out.Save();
    const ProfileFile in(dir.Path("a.ini"));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(in.ReadString("S", "K" + std::to_string(i), "default"), values[i]) << i;
}

TEST(ProfileFile, ALineBreakInAValueCannotAddKeysOrSections) {
    TempFolder dir;
    ProfileFile out(dir.Path("a.ini"));
    out.WriteString("S", "Path", "/tmp/odd\r\nInjected=1\n[Evil]");
    out.Save();
    const ProfileFile in(dir.Path("a.ini"));
    EXPECT_EQ(in.ReadString("S", "Path", ""), "/tmp/odd");
    EXPECT_EQ(in.ReadString("S", "Injected", "none"), "none");
    // Everything from the first line break on is dropped from the value, so the file holds a
    // single key line and the rest can never become a key or a section.
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nPath=/tmp/odd\r\n");
}

TEST(ProfileFile, ARefusedWriteRaisesTheErrorWithThePathAndDestroysNothing) {
    TempFolder dir;
    dir.Write("plain", "a regular file\n");
    std::filesystem::create_directory(dir.Path("folder.ini"));
    dir.Write("folder.ini/inside", "kept");

    // A folder that cannot exist (its parent is a file), a folder where the
    // file should be.
    for (const std::string& path : {dir.Path("plain/vokabo.ini"), dir.Path("folder.ini")}) {
        ProfileFile file(path);
        EXPECT_EQ(file.ReadString("Vokabo", "Key", "d"), "d");
        file.WriteString("Vokabo", "Key", "v");
        try {
            file.Save();
            ADD_FAILURE() << "no error for " << path;
        } catch (const VokaboError& e) {
            EXPECT_EQ(e.Text(), path + Sjis(" に書き込めません"));
        }
    }
    EXPECT_EQ(dir.Read("plain"), "a regular file\n");
    EXPECT_EQ(dir.Read("folder.ini/inside"), "kept");
}

TEST(ProfileFile, AnUnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading";
    TempFolder dir;
    dir.Write("a.ini", "[Vokabo]\r\nTimerWait=20\r\n[Mine]\r\nPrecious=1\r\n");
    // With only write permission the file exists but cannot be read, so ReadInteger gives the
    // default. Save must then throw rather than write a file built from nothing, which would have
    // lost [Mine].
    std::filesystem::permissions(dir.Path("a.ini"), std::filesystem::perms::owner_write);
    ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadInteger("Vokabo", "TimerWait", 10), 10);
    file.WriteInteger("Vokabo", "TimerWait", 30);
    EXPECT_THROW(file.Save(), VokaboError);
    // Read permission is given back so the test can check that the bytes were not touched.
    std::filesystem::permissions(dir.Path("a.ini"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(dir.Read("a.ini"), "[Vokabo]\r\nTimerWait=20\r\n[Mine]\r\nPrecious=1\r\n");
}

TEST(ProfileFile, ALinkToNothingIsRefusedRatherThanReplaced) {
    TempFolder dir;
    // The link points into a folder that does not exist, so Save has to fail and must not put a
    // regular file in the link's place.
    std::filesystem::create_symlink(dir.Path("gone/settings.ini"), dir.Path("link.ini"));
    ProfileFile file(dir.Path("link.ini"));
    file.WriteString("Vokabo", "Key", "v");
    EXPECT_THROW(file.Save(), VokaboError);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.ini")));
}

TEST(ProfileFile, ALinkedSettingsFileStaysALink) {
    TempFolder dir;
    std::filesystem::create_directory(dir.Path("real"));
    dir.Write("real/settings.ini", "[Vokabo]\r\nTimerWait=5\r\n");
    std::filesystem::create_symlink(dir.Path("real/settings.ini"), dir.Path("link.ini"));
    ProfileFile file(dir.Path("link.ini"));
    EXPECT_EQ(file.ReadInteger("Vokabo", "TimerWait", 10), 5);
    file.WriteInteger("Vokabo", "TimerWait", 6);
    file.Save();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.ini")));
    // The new value reaches the linked-to file and the link itself stays a link.
    EXPECT_EQ(dir.Read("real/settings.ini"), "[Vokabo]\r\nTimerWait=6\r\n");
}

// The wave dash U+301C that Linux input methods type reads back from CP932 as
// the full-width tilde U+FF5E: a link into such a folder must still be
// followed, not replaced by a file of its own.
TEST(ProfileFile, ALinkIntoAFolderWithoutACp932NameStaysALink) {
    TempFolder dir;
    // The folder name is in these UTF-8 bytes. As the comment above says, the character reads back
    // from CP932 as a different one, so the test checks that the save still reaches this folder
    // through the link.
    const std::string realFolder = "real\xE3\x80\x9C"; // UTF-8, as the system names it
    std::filesystem::create_directory(dir.Path(realFolder));
    dir.Write(realFolder + "/settings.ini", "[Vokabo]\r\nTimerWait=5\r\n");
    std::filesystem::create_symlink(dir.Path(realFolder + "/settings.ini"), dir.Path("link.ini"));
    ProfileFile file(dir.Path("link.ini"));
    EXPECT_EQ(file.ReadInteger("Vokabo", "TimerWait", 10), 5);
    file.WriteInteger("Vokabo", "TimerWait", 6);
    file.Save();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.ini")));
    EXPECT_EQ(dir.Read(realFolder + "/settings.ini"), "[Vokabo]\r\nTimerWait=6\r\n");
}

TEST(ProfileFile, BrokenFilesReadAndWriteWithoutHarm) {
    TempFolder dir;
    // NUL bytes, stray high bytes, unclosed brackets, lines of only '=', and a "Key" line without
    // '=' none of them form a Key entry under [Vokabo], so the read gives the default.
    const std::string junk = std::string("\0\0[\xFF\x81", 6) + "\n[Vokabo\n=\n===\n]\n[\n\x81" +
                             "\r\r\n[Vokabo]\nKey\n" + std::string(1, '\0') + "=x\n\x82";
    dir.Write("a.ini", junk);
    ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadString("Vokabo", "Key", "d"), "d");
    file.WriteString("Vokabo", "Key", "v");
    file.Save();
    const ProfileFile again(dir.Path("a.ini"));
    EXPECT_EQ(again.ReadString("Vokabo", "Key", "d"), "v");
    // Everything that was there is still there.
    EXPECT_EQ(dir.Read("a.ini"), junk + "\r\nKey=v\r\n");
}

TEST(ProfileFile, AByteOrderMarkDoesNotHideTheFirstSection) {
    TempFolder dir;
    dir.Write("a.ini", "\xEF\xBB\xBF[Vokabo]\r\nTimerWait=12\r\n");
    ProfileFile file(dir.Path("a.ini"));
    EXPECT_EQ(file.ReadInteger("Vokabo", "TimerWait", 10), 12);
    file.WriteInteger("Vokabo", "TimerWait", 13);
    file.Save();
    // The section header after the byte order mark is found, and the mark stays at the front of
    // the file after the save.
    EXPECT_EQ(dir.Read("a.ini"), "\xEF\xBB\xBF[Vokabo]\r\nTimerWait=13\r\n");
}

namespace {

// The file's identity: a save replaces the file by a rename, which gives it
// a new inode, so an unchanged inode and time mean it was left alone.
std::pair<ino_t, std::int64_t> Identity(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The modification time is folded into one count of nanoseconds, so that a rewrite within the
    // same second still shows as a change.
    return {st.st_ino,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace

TEST(ProfileFile, ASaveThatChangesNoByteLeavesTheFileAlone) {
    TempFolder dir;
    const std::string before = "[Vokabo]\r\nTimerWait=12\r\nName=\" x \"\r\nLf=1\n[Other]\r\nK=v";
    dir.Write("a.ini", before);
    const auto identity = Identity(dir.Path("a.ini"));
    {
        // Writing the same value, changing a key's spelling and back, and changing a value and
        // back all end with bytes equal to the file. The save must then leave the inode and the
        // modification time as they were.
        ProfileFile file(dir.Path("a.ini"));
        file.WriteInteger("Vokabo", "TimerWait", 12);
        file.WriteString("vokabo", "name", " x ");    // spelled otherwise: a change
        file.WriteString("Vokabo", "Name", " x ");    // and back
        file.WriteInteger("Vokabo", "TimerWait", 13); // a change undone below
        file.WriteInteger("Vokabo", "TimerWait", 12);
        file.Save();
        // A ProfileFile with no writes at all is saved too, and it must not touch an existing file
        // either.
        ProfileFile(dir.Path("a.ini")).Save();
    }
    EXPECT_EQ(Identity(dir.Path("a.ini")), identity);
    EXPECT_EQ(dir.Read("a.ini"), before);

    // A line that only differs in its line end, or a key in another case, is
    // written.
    const std::pair<const char*, const char*> changes[][2] = {
        {{"Vokabo", "Lf"},
         {"1", "[Vokabo]\r\nTimerWait=12\r\nName=\" x \"\r\nLf=1\r\n[Other]\r\nK=v"}},
        {{"Other", "K"},
         {"v", "[Vokabo]\r\nTimerWait=12\r\nName=\" x \"\r\nLf=1\n[Other]\r\nK=v\r\n"}},
        {{"Vokabo", "timerwait"},
         {"12", "[Vokabo]\r\ntimerwait=12\r\nName=\" x \"\r\nLf=1\n[Other]\r\nK=v"}},
    };
    for (const auto& change : changes) {
        // The file is written afresh before each case so each change is checked alone.
        dir.Write("a.ini", before);
        ProfileFile file(dir.Path("a.ini"));
        file.WriteString(change[0].first, change[0].second, change[1].first);
        file.Save();
        EXPECT_EQ(dir.Read("a.ini"), change[1].second) << change[0].second;
    }
}

TEST(ProfileFile, AMissingFileIsWrittenEvenWithNothingInIt) {
    TempFolder dir;
    ProfileFile(dir.Path("a.ini")).Save();
    // Save creates a missing file even with no keys, and the result is empty.
    EXPECT_EQ(dir.Read("a.ini"), "");
}

namespace {

// Reads the file, checks two keys, changes one and saves, all within an
// address space of `allowance` bytes above what the process holds: 0 when
// that went well.
int ReadAndWriteWithin(const std::string& path, std::size_t allowance, const std::string& a) {
    // The first field of /proc/self/statm is the process's total size in pages. A return of 2
    // means the limit could not be set up, 1 means wrong values, and 0 means success.
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1)
        return 2;
    std::fclose(statm);
    // For example, 5000 pages of 4096 bytes plus the allowance of 93,554,432 bytes gives a limit
    // of 114,034,432 bytes of address space.
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + allowance;
    const rlimit as{limit, limit};
    // Once RLIMIT_AS is set, any allocation past the limit fails, so a reader or writer needing
    // more memory ends the process with something other than a return of 0.
    if (::setrlimit(RLIMIT_AS, &as) != 0)
        return 2;
    ProfileFile file(path);
    if (file.ReadInteger("Vokabo", "TimerWait", 10) != 12 ||
        file.ReadString("Vokabo", "a", "") != a)
        return 1;
    file.WriteInteger("Vokabo", "TimerWait", 13);
    file.Save();
    return ProfileFile(path).ReadInteger("Vokabo", "TimerWait", 10) == 13 ? 0 : 1;
}

} // namespace

TEST(ProfileFile, AHugeFileIsReadAndWrittenInMemoryOfAFewTimesItsSize) {
    // Twenty megabytes of blank lines and of one repeated key, within an
    // address space that allows three times the file (and some room) above
    // what the process holds.
    constexpr std::size_t kSize = 20'000'000;
    for (const std::string unit : {"\r\n", "a=1\r\n"}) {
        TempFolder dir;
        std::string text = "[Vokabo]\r\n";
        text.reserve(kSize + 64);
        while (text.size() < kSize)
            text += unit;
        text += "TimerWait=12\r\n";
        dir.Write("a.ini", text);
        // The 20 MB copy is dropped before the child starts, so it does not count toward the
        // process's size.
        text = {};
        // With blank-line units there is no key "a", so the read gives "". With "a=1" units the
        // first of the many duplicates gives "1".
        const std::string a = unit == "\r\n" ? "" : "1";
        // EXPECT_EXIT runs the statement in a child process, so the address-space limit never
        // applies to the other tests. _Exit hands back the result as the exit code, and the
        // allowance is 3 × 20,000,000 bytes plus 32 MiB.
        EXPECT_EXIT(std::_Exit(ReadAndWriteWithin(dir.Path("a.ini"), 3 * kSize + (32u << 20), a)),
                    ::testing::ExitedWithCode(0), "")
            << unit.size();
    }
}
