// The whole import on real files: a new dictionary and its sounds written,
// a taken name left alone, a cancel or an error of any kind at any step
// leaving nothing behind and a replaced dictionary as it was, a name that
// would put sounds outside their folder refused, a kill's leftovers removed
// at the next start, a file too large refused unread, what is no file
// refused without waiting.
#include "import/ImportError.h"
#include "import/NewDictionary.h"
#include "io/Files.h"
#include "io/TemporariesClock.h"
#include "platform/import/WordImport.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// How a step of the import can stop it: Cancel, or an exception of any kind
// out of the progress sink, which is called between the steps.
enum class Stop { Cancel, ImportFailure, NoMemory, StdException, Other };
constexpr Stop kStops[] = {Stop::Cancel, Stop::ImportFailure, Stop::NoMemory, Stop::StdException,
                           Stop::Other};

// A sink that stops the import at its call number `at` the way `how` says.
ProgressSink StopAt(std::size_t at, Stop how) {
    auto calls = std::make_shared<std::size_t>(0);
    return [=](std::size_t, std::size_t) {
        if ((*calls)++ < at)
            return true;
        switch (how) {
        case Stop::Cancel:
            return false;
        case Stop::ImportFailure:
            throw ImportError(ImportError::Kind::WriteFailed);
        case Stop::NoMemory:
            throw std::bad_alloc();
        case Stop::StdException:
            throw std::runtime_error("disk on fire");
        case Stop::Other:
            throw 42;
        }
        return true;
    };
}

// Runs the import stopped as StopAt says: Cancelled for Cancel, the
// exception let through for the others.
void RunStopped(WordSource& source, const ImportRequest& request, std::size_t at, Stop how) {
    try {
        const ImportOutcome outcome = RunImport(source, request, StopAt(at, how));
        EXPECT_EQ(outcome.result, ImportOutcome::Result::Cancelled);
        EXPECT_EQ(how, Stop::Cancel);
    } catch (...) {
        EXPECT_NE(how, Stop::Cancel);
    }
}

// The progress calls of a whole import of the package into a fresh folder.
std::size_t ProgressCalls() {
    test::TempFolder folder;
    fs::create_directory(folder.Path("Dictionary"));
    auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
    ImportRequest request;
    request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
    request.soundFolder = folder.Path("Wave");
    std::size_t calls = 0;
    RunImport(*source, request, [&](std::size_t, std::size_t) { return ++calls > 0; });
    return calls;
}

// Every file under folder with its bytes, by its path inside it.
std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[fs::relative(e.path(), folder).string()] =
            e.is_regular_file() ? *test::ReadBytes(e.path()) : "(folder)";
    return files;
}

TEST(WordImport, StoppedAnywhereLeavesNothingBehind) {
    const std::size_t calls = ProgressCalls();
    ASSERT_GE(calls, 2u); // the sound copied, before the write (three rows map unreported)
    auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
    for (std::size_t at = 0; at < calls; ++at) {
        for (const Stop how : kStops) {
            SCOPED_TRACE("call " + std::to_string(at) + ", stop " + std::to_string(int(how)));
            test::TempFolder folder;
            fs::create_directory(folder.Path("Dictionary"));
            ImportRequest request;
            request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
            request.soundFolder = folder.Path("Wave");
            RunStopped(*source, request, at, how);
            EXPECT_EQ(FilesUnder(folder.Path()), 0u);
            EXPECT_FALSE(fs::exists(folder.Path("Wave/Fruit")));
        }
    }
}

// A deck brought in again over its dictionary: until the new dictionary is
// written, the old one and every one of its sounds stay as they were,
// whatever stops the import and wherever.
TEST(WordImport, AReplaceKeepsTheOldDictionaryAndItsSoundsUntilTheNewIsWritten) {
    const std::map<std::string, std::string> old = {
        {"Dictionary", "(folder)"},
        {"Dictionary/Fruit.csv", "apple,old\r\n"},
        {"Wave", "(folder)"},
        {"Wave/Fruit", "(folder)"},
        {"Wave/Fruit/apple.wav", "the old apple"},
        {"Wave/Fruit/mine.wav", "the learner's own"},
    };
    const auto setUp = [&](test::TempFolder& folder) {
        for (const auto& [path, bytes] : old)
            if (bytes == "(folder)")
                fs::create_directories(folder.Path(path));
            else
                folder.Write(path, bytes);
    };
    auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
    const std::size_t calls = ProgressCalls();
    for (std::size_t at = 0; at < calls; ++at) {
        for (const Stop how : kStops) {
            SCOPED_TRACE("call " + std::to_string(at) + ", stop " + std::to_string(int(how)));
            test::TempFolder folder;
            setUp(folder);
            ImportRequest request;
            request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
            request.soundFolder = folder.Path("Wave");
            request.replace = true;
            RunStopped(*source, request, at, how);
            EXPECT_EQ(Tree(folder.Path()), old);
        }
    }

    {
        // The write of the dictionary fails (a folder stands at its name).
        test::TempFolder folder;
        setUp(folder);
        fs::remove(folder.Path("Dictionary/Fruit.csv"));
        fs::create_directory(folder.Path("Dictionary/Fruit.csv"));
        std::map<std::string, std::string> before = old;
        before["Dictionary/Fruit.csv"] = "(folder)";
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        request.replace = true;
        EXPECT_THROW(RunImport(*source, request), ImportError);
        EXPECT_EQ(Tree(folder.Path()), before);
    }
    {
        // The copy of the sounds fails (a file stands at the subfolder's name).
        test::TempFolder folder;
        setUp(folder);
        fs::remove_all(folder.Path("Wave/Fruit"));
        folder.Write("Wave/Fruit", "no folder");
        std::map<std::string, std::string> before = {{"Dictionary", "(folder)"},
                                                     {"Dictionary/Fruit.csv", "apple,old\r\n"},
                                                     {"Wave", "(folder)"},
                                                     {"Wave/Fruit", "no folder"}};
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        request.replace = true;
        EXPECT_THROW(RunImport(*source, request), ImportError);
        EXPECT_EQ(Tree(folder.Path()), before);
    }
    {
        // Written: the new dictionary, its sound over the old one of the same
        // name, the subfolder's other files kept, nothing else left.
        test::TempFolder folder;
        setUp(folder);
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        request.replace = true;
        ASSERT_EQ(RunImport(*source, request).result, ImportOutcome::Result::Written);
        const auto now = Tree(folder.Path());
        EXPECT_EQ(now.size(), old.size());
        EXPECT_NE(now.at("Dictionary/Fruit.csv"), old.at("Dictionary/Fruit.csv"));
        EXPECT_EQ(now.at("Wave/Fruit/apple.wav").size(), 844u);
        EXPECT_EQ(now.at("Wave/Fruit/mine.wav"), old.at("Wave/Fruit/mine.wav"));
    }
    {
        // Not replacing, into a subfolder left from before: its own files
        // stay, the new ones move in beside them.
        test::TempFolder folder;
        setUp(folder);
        fs::remove(folder.Path("Dictionary/Fruit.csv"));
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        ASSERT_EQ(RunImport(*source, request).result, ImportOutcome::Result::Written);
        const auto now = Tree(folder.Path());
        EXPECT_EQ(now.size(), old.size());
        EXPECT_EQ(now.at("Wave/Fruit/apple.wav"), old.at("Wave/Fruit/apple.wav"));
    }
}

// A name whose sound subfolder would be ".." (or hidden, or no name) is
// refused before anything is written: nothing lands beside the sound folder.
TEST(WordImport, ANameWhoseSoundsWouldLeaveTheirFolderIsRefused) {
    auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
    for (const char* name : {"...csv", "..csv", ".csv", ".Fruit.csv"}) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        fs::create_directories(folder.Path("Dictionary"));
        fs::create_directories(folder.Path("Wave"));
        folder.Write("apple.wav", "the learner's file beside the sound folder");
        for (const bool replace : {false, true}) {
            ImportRequest request;
            request.dictionaryPath = folder.Path("Dictionary/") + name;
            request.soundFolder = folder.Path("Wave");
            request.replace = replace;
            try {
                RunImport(*source, request);
                ADD_FAILURE() << "written";
            } catch (const ImportError& e) {
                EXPECT_EQ(e.kind(), ImportError::Kind::BadName);
            }
            EXPECT_EQ(Tree(folder.Path()),
                      (std::map<std::string, std::string>{
                          {"Dictionary", "(folder)"},
                          {"Wave", "(folder)"},
                          {"apple.wav", "the learner's file beside the sound folder"}}));
        }
    }
}

// A kill between the copy of the sounds and the write of the dictionary (a
// child process ends itself there) leaves the sounds in a temporary folder
// only, which the next start's clean-up removes.
TEST(WordImport, WhatAKilledImportLeavesGoesAtTheNextStart) {
    test::TempFolder folder;
    fs::create_directory(folder.Path("Dictionary"));
    const std::size_t calls = ProgressCalls();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto source = WordSource::Open(VOKABO_TEST_DATA_DIR "/import/anki/legacy.apkg");
        ImportRequest request;
        request.dictionaryPath = folder.Path("Dictionary/Fruit.csv");
        request.soundFolder = folder.Path("Wave");
        std::size_t call = 0;
        RunImport(*source, request, [&](std::size_t, std::size_t) {
            if (++call == calls)
                ::_exit(0);
            return true;
        });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(folder.Path("Wave/Fruit")));
    EXPECT_EQ(FilesUnder(folder.Path()), 1u); // the sound, in its temporary folder

    // A minute on, the next start takes it away.
    test::TestClock clock;
    const TemporariesClock inUse(clock);
    clock.SetSeconds(std::time(nullptr) + 120);
    RemoveImportLeftovers(folder.Path("Dictionary"), folder.Path("Wave"));
    EXPECT_EQ(Tree(folder.Path()), (std::map<std::string, std::string>{{"Dictionary", "(folder)"},
                                                                       {"Wave", "(folder)"}}));
}

// What is no regular file is refused at once with one message: a named pipe
// (which would hold a plain open for ever), a device, a folder.
TEST(WordImport, OnlyRegularFilesAreOpened) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe.csv").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(folder.Path("pipe.apkg").c_str(), 0600), 0);
    fs::create_directory(folder.Path("folder.csv"));
    for (const std::string& path :
         {folder.Path("pipe.csv"), folder.Path("pipe.apkg"), std::string("/dev/null"),
          std::string("/dev/zero"), folder.Path("folder.csv")}) {
        SCOPED_TRACE(path);
        auto opened = std::async(std::launch::async, [&] {
            try {
                WordSource::Open(path);
            } catch (const ImportError& e) {
                return e.kind();
            }
            return ImportError::Kind::Cancelled; // opened: wrong
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the open hangs";
            // Let it go: a writer comes and goes.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(opened.get(), ImportError::Kind::NotAFile);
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

} // namespace
} // namespace vokabo::import
