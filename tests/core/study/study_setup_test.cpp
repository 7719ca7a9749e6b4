// The tool bar's and the start-up's rules without a window: a real program
// folder in a temporary directory (settings file, dictionary folder), and a
// recording view that stands in for the main window's tool bar.
#include "Error.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudySetupView.h"
#include "settings/IniFileUnit.h"
#include "settings/SetEnvRules.h"
#include "study/ModeLayout.h"
#include "study/StudySetup.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace vokabo {
namespace {

using testing::FakePrompt;
using testing::FakeStudySetupView;
using Strings = std::vector<std::string>;

// Each test gets a fresh temporary program folder in which the real settings, dictionary, selector
// and StudySetup objects are built. Only the prompt and the tool-bar view are fakes, and they
// record what the code showed.
class StudySetupTest : public ::testing::Test {
protected:
    // The dictionary folder exists but is empty at the start, so a test that writes no dictionary
    // sees an empty list rather than a missing folder.
    StudySetupTest() { std::filesystem::create_directory(folder_.Path("Dictionary")); }

    // Settings lines in UTF-8, as the file would hold them.
    void WriteSettings(const Strings& lines) {
        // The section header and every line end in CRLF, and each line is converted to CP932, so
        // the file is byte for byte what the settings reader expects on disk.
        std::string text = "[Vokabo]\r\n";
        for (const std::string& line : lines)
            text += Utf8ToCp932(line) + "\r\n";
        folder_.Write("vokabo.ini", text);
    }
    // A missing file reads as empty. The text comes back as UTF-8 so tests can search for lines
    // such as "DictionaryBlockNo=1\r\n".
    std::string SettingsFile() { return Cp932ToUtf8(folder_.Read("vokabo.ini").value_or("")); }
    // A dictionary of `entries` entries under a comment line.
    void WriteDictionary(const std::string& rel, int entries) {
        // Entry i is written as "word<i>,<meaning><i>", so WriteDictionary(rel, 3) writes the
        // comment line and three entries. The tests expect Lines() to equal `entries`, so the
        // comment line is not counted.
        std::string text = Sjis("# コメント\r\n");
        for (int i = 0; i < entries; ++i)
            text += "word" + std::to_string(i) + "," + Sjis("意味") + std::to_string(i) + "\r\n";
        folder_.Write(rel, text);
    }

    // The objects as the main window holds them, before its creation steps.
    StudySetup& Make() {
        // The settings object is given the folder path plus "vokabo", and the tests read and write
        // vokabo.ini beside it. The objects are built in dependency order because each constructor
        // takes references to the ones before it.
        settings_ = std::make_unique<TIniFileUnit>(folder_.Path("vokabo"));
        dictionary_ = std::make_unique<Dictionary>(*settings_, prompt_);
        selector_ = std::make_unique<DictionarySelector>(*settings_, *dictionary_);
        setup_ = std::make_unique<StudySetup>(*settings_, *dictionary_, *selector_, prompt_, view_);
        // The view is passed twice: once as the view the setup draws on, and once as the receiver
        // of its events.
        setup_->SetEvents(&view_);
        return *setup_;
    }
    // Make without Start lets a test call FormCreate itself, as the refused-save test does so it
    // can catch the error.
    StudySetup& Start() {
        Make().FormCreate();
        return *setup_;
    }
    // This is zero when no dictionary is loaded or the last read failed.
    std::size_t Lines() const { return dictionary_->Lines().size(); }

    // The settings dialog confirmed: its values copied into the settings and
    // written, then taken over by the window.
    template <typename Edit> void ConfirmSettings(Edit edit) {
        // This follows the dialog's OK in order: values are read from the settings, edited, copied
        // back and written to the file, and only then taken over by ApplySetEnv.
        SetEnvValues values = SetEnvFromSettings(*settings_);
        edit(values);
        SetEnvToSettings(values, *settings_);
        settings_->SaveIniFile();
        setup_->ApplySetEnv();
    }

    // The folder is declared first and the unique_ptrs last. Members are destroyed in reverse
    // order, so setup_ and the others go before the prompt, the view and the folder they refer to.
    test::TempFolder folder_;
    FakePrompt prompt_;
    FakeStudySetupView view_;
    std::unique_ptr<TIniFileUnit> settings_;
    std::unique_ptr<Dictionary> dictionary_;
    std::unique_ptr<DictionarySelector> selector_;
    std::unique_ptr<StudySetup> setup_;
};

// --- Start-up ---------------------------------------------------------------

TEST_F(StudySetupTest, EmptyFolderAndNoSettingSelectNothing) {
    // With no dictionary and no settings file, nothing is selected (-1), there are no blocks
    // ("0"), the field shows "1", the mode is atTangoInput, and no message box appears.
    Start();
    EXPECT_TRUE(view_.entries.empty());
    EXPECT_EQ(view_.selected, -1);
    EXPECT_EQ(view_.maxBlockNo, "0");
    EXPECT_EQ(view_.blockText, "1");
    EXPECT_EQ(view_.mode, atTangoInput);
    EXPECT_EQ(view_.memo, false);
    EXPECT_TRUE(prompt_.messages.empty());
}

// The saved mode and block settings as the start lays the tool bar out.
struct StartLayoutCase {
    const char* name;
    Strings settings;
    // nullopt means the saved number names no mode.
    std::optional<StudyMode> mode;
    // This is whether the view received a layout at all; searchPanel is only checked when it did.
    bool hasLayout;
    bool searchPanel;
    // This is the start button's caption, which is empty when no mode is laid out.
    const char* startCaption;
    bool blockEnabled;
    bool memo;
};

class StartLayoutTest : public StudySetupTest,
                        public ::testing::WithParamInterface<StartLayoutCase> {};

// Every case reads the same 40-entry dictionary, so only the settings differ.
TEST_P(StartLayoutTest, SavedModeAndBlockSettingsLayTheWindowOut) {
    const StartLayoutCase& c = GetParam();
    WriteDictionary("Dictionary/a.csv", 40);
    WriteSettings(c.settings);
    StudySetup& setup = Start();
    EXPECT_EQ(view_.mode, c.mode);
    EXPECT_EQ(setup.Mode(), c.mode);
    ASSERT_EQ(view_.layout.has_value(), c.hasLayout);
    if (c.hasLayout) {
        EXPECT_EQ(view_.layout->searchPanel, c.searchPanel);
    }
    EXPECT_EQ(view_.StartCaption(), c.startCaption);
    EXPECT_EQ(view_.blockEnabled, c.blockEnabled);
    EXPECT_EQ(view_.memo, c.memo);
    EXPECT_EQ(view_.blockText, "1");
    // A later mode change leaves block controls that block study turned off
    // as they are.
    setup.ComboBox_AnserTypeChange(atTango4Taku);
    // Switching to atTango4Taku enables the block controls exactly when block study is on in the
    // settings, whatever the start left.
    EXPECT_EQ(view_.blockEnabled, settings_->IsDictionaryBlock == 1);
}

// "AnserType=7" starts in the search mode with block controls locked. "AnserType=12" names no
// mode, so there is no layout and no caption, and the block stays enabled. In blockStudyOff the
// saved block 2 still shows "1", the block controls are off, and the memo display is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartLayoutTest,
    ::testing::Values(
        StartLayoutCase{"search", {"AnserType=7"}, atSearch, true, true, "検 索(&S)", false, false},
        StartLayoutCase{
            "outOfRange", {"AnserType=12"}, std::nullopt, false, false, "", true, false},
        StartLayoutCase{"blockStudyOff",
                        {"IsDictionaryBlock=0", "DictionaryBlockNo=2", "IsUseMemoProblem=1"},
                        atTangoInput,
                        true,
                        false,
                        "スタート(&S)",
                        false,
                        true}),
    [](const auto& p) { return std::string(p.param.name); });

// A saved block number, against a dictionary of 40 entries (3 blocks) or one
// that cannot be read.
struct SavedBlockCase {
    const char* name;
    bool readable;
    // The raw settings value, which is zero-based: the test expects the stored number to be the
    // shown number minus one.
    const char* saved;
    // The one-based text of the block field after the start.
    const char* shown;
};

class SavedBlockTest : public StudySetupTest,
                       public ::testing::WithParamInterface<SavedBlockCase> {};

TEST_P(SavedBlockTest, IsHeldWithinTheBlocksAndSaved) {
    const SavedBlockCase& c = GetParam();
    WriteDictionary("Dictionary/a.csv", 40);
    Strings settings = {std::string("DictionaryBlockNo=") + c.saved};
    if (!c.readable)
        settings.push_back("DictionaryFileName=" + folder_.Path("gone.csv"));
    WriteSettings(settings);
    Start();
    // The field, the view's position, the stored zero-based number and the rewritten settings file
    // must all agree. For example, saved "8" means block 9 of 3, so it shows "3" and stores 2.
    const int shown = std::stoi(c.shown);
    EXPECT_EQ(view_.blockText, c.shown);
    EXPECT_EQ(view_.position, shown);
    EXPECT_EQ(settings_->DictionaryBlockNo, shown - 1);
    EXPECT_NE(SettingsFile().find("DictionaryBlockNo=" + std::to_string(shown - 1) + "\r\n"),
              std::string::npos);
}

// Against 3 blocks, "-5" rises to 1 and any number above 2 falls to 3. Saved "1" is the second
// block, so it shows "2". With nothing readable, saved "4" is shown as "5" and kept.
INSTANTIATE_TEST_SUITE_P(Cases, SavedBlockTest,
                         ::testing::Values(SavedBlockCase{"beyondTheLast", true, "8", "3"},
                                           SavedBlockCase{"belowTheFirst", true, "-5", "1"},
                                           SavedBlockCase{"largestNumber", true, "2147483647", "3"},
                                           SavedBlockCase{"moreThanFourDigits", true, "99999", "3"},
                                           SavedBlockCase{"withinTheBlocks", true, "1", "2"},
                                           // Nothing to hold it against: kept, not lowered to an
                                           // impossible block.
                                           SavedBlockCase{"dictionaryUnreadable", false, "4", "5"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A dictionary named in the settings but lying outside the folder is listed by its full path after
// the folder's files, selected and loaded. Its 20 entries make 2 blocks.
TEST_F(StudySetupTest, DictionaryOutsideTheFolderIsAppendedAndLoaded) {
    WriteDictionary("Dictionary/a.csv", 3);
    WriteDictionary("elsewhere.csv", 20);
    const std::string outside = folder_.Path("elsewhere.csv");
    WriteSettings({"DictionaryFileName=" + outside});
    Start();
    EXPECT_EQ(view_.entries, (Strings{"a.csv", outside}));
    EXPECT_EQ(view_.selected, 1);
    EXPECT_EQ(Lines(), 20u);
    EXPECT_EQ(view_.maxBlockNo, "2");
}

// The saved name differs from the listed file only in case, and still selects and loads it.
TEST_F(StudySetupTest, SavedNameInOtherCaseFindsTheListedFile) {
    WriteDictionary("Dictionary/a.csv", 3);
    WriteDictionary("Dictionary/Words.csv", 20);
    WriteSettings({"DictionaryFileName=" + folder_.Path("Dictionary/WORDS.CSV")});
    Start();
    EXPECT_EQ(view_.entries, (Strings{"a.csv", "Words.csv"}));
    EXPECT_EQ(view_.selected, 1);
    EXPECT_EQ(Lines(), 20u);
}

// --- The block field ----------------------------------------------------------

TEST_F(StudySetupTest, BlockRuleTakesDigitsAndHoldsTheNumberInRange) {
    // Steps run in order against one setup, so each starts from the block number the previous step
    // left. An empty field leaves the number as it was. "02" is in range and is not rewritten, so
    // its leading zero stays.
    WriteDictionary("Dictionary/a.csv", 40); // 3 blocks
    StudySetup& setup = Start();
    const struct {
        const char* typed;
        const char* field; // what the field shows afterwards
        std::int32_t blockNo;
        int writes; // writes of the field by the rule
    } steps[] = {
        {"", "", 0, 0},   // an empty field waits
        {"2", "2", 1, 0}, // taken as it stands
        {"9", "3", 2, 1}, // beyond the blocks: brought down, once
        {"0", "1", 0, 1}, // below the first
        {"02", "02", 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        const int before = view_.blockWrites;
        // The view's text is set before the change event, as an edit control would hold the typed
        // text, so a rewrite by the rule shows in blockText.
        view_.blockText = s.typed; // the learner's edit
        setup.Edit_BlockNoChange(s.typed);
        EXPECT_EQ(view_.blockText, s.field);
        EXPECT_EQ(setup.BlockText(), s.field);
        EXPECT_EQ(settings_->DictionaryBlockNo, s.blockNo);
        EXPECT_EQ(view_.blockWrites - before, s.writes);
        if (s.writes) {
            // When the rule rewrites the field it also moves the position to the one-based block,
            // e.g. "9" gives block 2, position 3.
            EXPECT_EQ(view_.position, s.blockNo + 1);
        }
    }
    // The last accepted number, 1 from "02", reached the file, so each change is saved.
    EXPECT_NE(SettingsFile().find("DictionaryBlockNo=1\r\n"), std::string::npos);
    EXPECT_TRUE(prompt_.messages.empty());
}

// --- Choosing and re-reading ----------------------------------------------------

TEST_F(StudySetupTest, ReReadingAShorterDictionaryHoldsTheBlockWithinIt) {
    WriteDictionary("Dictionary/a.csv", 60); // 4 blocks
    WriteSettings({"DictionaryBlockNo=3"});
    StudySetup& setup = Start();
    // A saved 3 is the fourth of the 4 blocks.
    EXPECT_EQ(view_.blockText, "4");
    WriteDictionary("Dictionary/a.csv", 20); // 2 blocks
    setup.Menu_File_ReReadDictionaryClick();
    EXPECT_EQ(view_.loads, 1);
    EXPECT_EQ(view_.maxBlockNo, "2");
    // After the re-read only 2 blocks remain, so the field falls to "2" and 1 is stored and saved.
    EXPECT_EQ(view_.blockText, "2");
    EXPECT_EQ(view_.position, 2);
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
    EXPECT_NE(SettingsFile().find("DictionaryBlockNo=1\r\n"), std::string::npos);
}

// Each pass resets the folder and deletes the settings file, so the second pass starts exactly as
// the first did.
TEST_F(StudySetupTest, ReReadingAFileThatIsGoneSaysSo) {
    // Deleted; and its folder replaced by a file.
    for (bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone);
        prompt_.messages.clear();
        // The folder is rebuilt because the previous pass may have left a file named Dictionary in
        // its place.
        std::filesystem::remove_all(folder_.Path("Dictionary"));
        std::filesystem::create_directory(folder_.Path("Dictionary"));
        std::filesystem::remove(folder_.Path("vokabo.ini"));
        WriteDictionary("Dictionary/a.csv", 40);
        StudySetup& setup = Start();
        if (folderGone) {
            std::filesystem::remove_all(folder_.Path("Dictionary"));
            folder_.Write("Dictionary", "");
        } else {
            std::filesystem::remove(folder_.Path("Dictionary/a.csv"));
        }
        setup.Menu_File_ReReadDictionaryClick();
        ASSERT_EQ(prompt_.messages.size(), 1u);
        EXPECT_EQ(prompt_.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(prompt_.LastUtf8(), "辞書ファイル( a.csv )\nを読み込めません。");
        // A failed re-read leaves no lines and no blocks, rather than keeping the old text.
        EXPECT_EQ(Lines(), 0u);
        EXPECT_EQ(view_.maxBlockNo, "0");
    }
}

TEST_F(StudySetupTest, ReReadingWithNothingSelected) {
    StudySetup& setup = Start();
    setup.Menu_File_ReReadDictionaryClick();
    // With nothing selected the re-read reports completion, with an empty name between the
    // parentheses.
    EXPECT_EQ(prompt_.LastUtf8(), "辞書ファイル(  )\nの再読込みが完了しました。");
    EXPECT_EQ(view_.maxBlockNo, "0");
}

// A folder in the settings file's place refuses every save: the start, the
// re-read and a choice still run to their end, and each says so once.
TEST_F(StudySetupTest, RefusedSettingsSavesDoNotStopTheLoadOrTheStart) {
    WriteDictionary("Dictionary/a.csv", 40);
    // A directory named vokabo.ini makes every write of the settings file fail.
    std::filesystem::create_directory(folder_.Path("vokabo.ini"));
    StudySetup& setup = Make();
    int errors = 0;
    try {
        setup.FormCreate();
    } catch (const VokaboError& e) {
        ++errors;
        EXPECT_TRUE(Cp932ToUtf8(e.Text()).ends_with(" に書き込めません"));
    }
    // FormCreate throws once, yet the dictionary is loaded and laid out: 40 lines, 3 blocks, block
    // 1, enabled.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Lines(), 40u);
    EXPECT_EQ(view_.maxBlockNo, "3");
    EXPECT_EQ(view_.blockText, "1");
    EXPECT_EQ(view_.position, 1);
    EXPECT_TRUE(view_.blockEnabled);

    // Each step may throw at most once, and neither step may lose the loaded dictionary.
    const std::function<void()> steps[] = {[&] { setup.Menu_File_ReReadDictionaryClick(); },
                                           [&] { setup.Toolbar_ComboBox_DictionaryChange(0); }};
    for (const auto& step : steps) {
        prompt_.messages.clear();
        errors = 0;
        try {
            step();
        } catch (const VokaboError&) {
            ++errors;
        }
        EXPECT_LE(errors, 1);
        EXPECT_EQ(Lines(), 40u);
        EXPECT_EQ(view_.maxBlockNo, "3");
    }
    // Messages are cleared before each step, so this checks only the choice, the last step.
    EXPECT_TRUE(prompt_.messages.empty()); // choosing shows no box of its own
    // The directory is still there, so no save replaced it.
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path("vokabo.ini")));
}

// --- The mode -------------------------------------------------------------------

TEST_F(StudySetupTest, ModeChangeLaysOutSavesAndLocksTheBlockInTheSearchMode) {
    WriteDictionary("Dictionary/a.csv", 40);
    StudySetup& setup = Start();
    setup.ComboBox_AnserTypeChange(atSearch);
    ASSERT_TRUE(view_.layout);
    EXPECT_TRUE(view_.layout->searchPanel);
    EXPECT_FALSE(view_.blockEnabled);
    // The mode is stored as AnserType and written at once; the search mode is saved as 7.
    EXPECT_EQ(ModeOrNone(settings_->AnserType), atSearch);
    EXPECT_NE(SettingsFile().find("AnserType=7\r\n"), std::string::npos);
    setup.ComboBox_AnserTypeChange(atTango4Taku);
    EXPECT_TRUE(view_.layout->choicesPanel);
    EXPECT_TRUE(view_.blockEnabled);
    // No item: the answer controls are hidden, nothing is saved.
    setup.ComboBox_AnserTypeChange(std::nullopt);
    EXPECT_FALSE(view_.layout);
    // The settings keep the last real mode.
    EXPECT_EQ(ModeOrNone(settings_->AnserType), atTango4Taku);
}

// --- After the settings dialog's OK -----------------------------------------------

TEST_F(StudySetupTest, ProblemDisplayFollowsTheSettings) {
    WriteDictionary("Dictionary/a.csv", 5);
    Start();
    for (bool memo : {true, false}) {
        // The dialog's IsPluralProblem becomes the IsUseMemoProblem setting and the view's memo
        // state, both on and off.
        ConfirmSettings([memo](SetEnvValues& v) { v.IsPluralProblem = memo; });
        EXPECT_EQ(view_.memo, memo);
        EXPECT_EQ(settings_->IsUseMemoProblem, memo ? 1 : 0);
    }
}

TEST_F(StudySetupTest, AChangedBlockSizeShowsAtOnce) {
    WriteDictionary("Dictionary/a.csv", 40);
    WriteSettings({"DictionaryBlockNo=2"});
    Start();
    EXPECT_EQ(view_.maxBlockNo, "3");
    // BlockCount is entries per block here: 40 entries at 5 each make 8 blocks, and the saved
    // block 2 still fits, so it shows "3".
    ConfirmSettings([](SetEnvValues& v) { v.BlockCount = 5; });
    EXPECT_EQ(view_.maxBlockNo, "8");
    EXPECT_EQ(view_.blockText, "3");
    // A larger size: the block number falls within the fewer blocks.
    ConfirmSettings([](SetEnvValues& v) { v.BlockCount = 30; });
    EXPECT_EQ(view_.maxBlockNo, "2");
    EXPECT_EQ(view_.blockText, "2");
    EXPECT_EQ(settings_->DictionaryBlockNo, 1);
}

TEST_F(StudySetupTest, AChangedDictionaryFolderShowsInTheListWithoutLoading) {
    WriteDictionary("Dictionary/a.csv", 5);
    std::filesystem::create_directory(folder_.Path("Other"));
    WriteDictionary("Other/y.csv", 3);
    WriteDictionary("Other/x.csv", 2);
    StudySetup& setup = Start();
    EXPECT_EQ(view_.entries, Strings{"a.csv"});
    ConfirmSettings([this](SetEnvValues& v) { v.DictionaryDir = folder_.Path("Other"); });
    const std::string old = folder_.Path("Dictionary/a.csv");
    // The new folder's files are listed sorted, though y was written before x. The dictionary in
    // use is kept by its full path and stays selected at index 2.
    EXPECT_EQ(view_.entries, (Strings{"x.csv", "y.csv", old}));
    EXPECT_EQ(view_.selected, 2);
    EXPECT_EQ(Lines(), 5u); // the lines of a.csv stay
    // The dictionary is not reloaded, so a.csv's lines stay in use until an entry is chosen.
    EXPECT_EQ(view_.loads, 0);
    // Choosing an entry reads it from the new folder.
    setup.Toolbar_ComboBox_DictionaryChange(1);
    EXPECT_EQ(view_.loads, 1);
    EXPECT_EQ(Lines(), 3u);
    EXPECT_EQ(settings_->DictionaryFileName, folder_.Path("Other/y.csv"));
}

TEST_F(StudySetupTest, DefaultsThenOkSelectTheFirstEntryWithoutLoading) {
    WriteDictionary("Dictionary/a.csv", 5);
    WriteDictionary("Dictionary/b.csv", 7);
    // AnserType=3 with SaveDefaultAnserWay=0 sets up the case where the defaults change the mode
    // the window shows.
    WriteSettings({"DictionaryFileName=" + folder_.Path("Dictionary/b.csv"), "AnserType=3",
                   "SaveDefaultAnserWay=0"});
    Start();
    EXPECT_EQ(view_.entries[static_cast<std::size_t>(view_.selected)], "b.csv");
    settings_->SetDefault(); // "初期に戻す", then OK
    ConfirmSettings([](SetEnvValues&) {});
    // After the defaults the first entry is selected, but b.csv's 7 lines stay loaded.
    EXPECT_EQ(view_.entries[static_cast<std::size_t>(view_.selected)], "a.csv");
    EXPECT_EQ(Lines(), 7u);
    // The mode written is the one the window shows.
    const TIniFileUnit reread(folder_.Path("vokabo"));
    EXPECT_EQ(ModeOrNone(reread.AnserType), atMeanInput);
    EXPECT_EQ(reread.DictionaryFileName, "");
}

TEST_F(StudySetupTest, ABareEntryIsReadFromTheListedFolder) {
    WriteDictionary("Dictionary/a.csv", 6);
    StudySetup& setup = Start();
    // A folder that cannot be entered leaves the listing of the old one, and
    // the dictionary in use stays a bare entry of it.
    ConfirmSettings([](SetEnvValues& v) { v.DictionaryDir = "/no/such/folder"; });
    // The unreachable folder leaves the old listing in place.
    EXPECT_EQ(view_.entries, Strings{"a.csv"});
    setup.Menu_File_ReReadDictionaryClick();
    // The bare entry is resolved against the listed folder, and its full path is stored
    // afterwards.
    EXPECT_EQ(prompt_.LastUtf8(), "辞書ファイル( a.csv )\nの再読込みが完了しました。");
    EXPECT_EQ(Lines(), 6u);
    EXPECT_EQ(settings_->DictionaryFileName, folder_.Path("Dictionary/a.csv"));
}

TEST_F(StudySetupTest, RelativeFoldersAreTheProgramFoldersNotTheWorkingFolders) {
    WriteDictionary("Dictionary/a.csv", 4);
    std::filesystem::create_directory(folder_.Path("Other"));
    WriteDictionary("Other/x.csv", 9);
    const std::filesystem::path working = std::filesystem::current_path();
    test::TempFolder elsewhere;
    std::filesystem::create_directory(elsewhere.Path("Other"));
    // The working folder moves to another temporary folder that holds an empty "Other", so a
    // lookup relative to it would list no x.csv.
    std::filesystem::current_path(elsewhere.Path());
    StudySetup& setup = Start();
    ConfirmSettings([](SetEnvValues& v) { v.DictionaryDir = "Other"; });
    // The working folder is restored before the checks, so later tests run from the original
    // folder.
    std::filesystem::current_path(working);
    // "Other" was taken relative to the program folder: x.csv is listed, followed by the old
    // dictionary's full path.
    EXPECT_EQ(view_.entries, (Strings{"x.csv", folder_.Path("Dictionary/a.csv")}));
    setup.Toolbar_ComboBox_DictionaryChange(0);
    EXPECT_EQ(Lines(), 9u);
}

} // namespace
} // namespace vokabo
