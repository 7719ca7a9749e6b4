// The tool bar and the start-up steps of the main window: the study mode, the
// dictionary in use, the block number and its rule, re-reading, and what the
// window takes over from confirmed settings. It owns these steps and drives a
// passive window through StudySetupView, as StudyRun does through StudyView;
// the window's handlers only hand their events to it.
//
// Each step that may save settings holds the settings file's write errors
// until its last step and then raises the first one, once, so that a settings
// file that refuses saves never stops a load or the start.
#pragma once

#include "study/StudyMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokabo {

class Dictionary;
class DictionarySelector;
class Prompt;
class SetupEvents;
class StudySetupView;
class TIniFileUnit;

class StudySetup {
public:
    StudySetup(TIniFileUnit& settings, Dictionary& dictionary, DictionarySelector& selector,
               Prompt& prompt, StudySetupView& view);

    // Who hears that a dictionary was loaded (nothing when none is set).
    void SetEvents(SetupEvents* events) { events_ = events; }

    // The creation steps of the main window, in their order (after the
    // session has seeded the random source from the clock): the saved mode
    // selected and laid out, the dictionary
    // list filled and the selected dictionary loaded, the block count and
    // the block controls, the problem display.
    void FormCreate();

    // Handlers of the tool bar and the file menu's re-read command.
    // mode: the mode the learner chose (nothing: no item); index: the
    // dictionary list's item (-1: none).
    void ComboBox_AnserTypeChange(std::optional<StudyMode> mode);
    void Toolbar_ComboBox_DictionaryChange(int index);
    // The learner changed Edit_BlockNo's text (typing or the arrows).
    void Edit_BlockNoChange(const std::string& text);
    void Menu_File_ReReadDictionaryClick();

    // What the window takes over after the settings dialog's OK: the problem
    // display, the dictionary list (nothing is loaded), the dictionary and
    // mode saved, the block count and the block controls.
    void ApplySetEnv();

    // The block number (from 1) a finished run moved on to.
    void SetBlockNumber(std::int32_t number);

    // The steps the handlers are made of.
    void SetAnserTypeLayout();
    void SetBlockNoEnabled();
    void RefreshDictionaryList();
    void ShowMaxBlockNo();
    std::int32_t GetBlockCount() const;

    // The selected study mode (nothing: none) and the block field's text.
    std::optional<StudyMode> Mode() const { return mode_; }
    const std::string& BlockText() const { return blockText_; }

private:
    // The block-number rule on the field's text as it stands.
    void BlockNumberRule();
    // Writes the block field; a text other than the one it holds runs the
    // rule, and the arrows then stand at the block taken.
    void WriteBlockNumber(std::int32_t number);
    // Shows a stored block number (from 1) and takes it.
    void ShowStoredBlockNumber(std::int32_t shown);

    TIniFileUnit& settings_;
    Dictionary& dictionary_;
    DictionarySelector& selector_;
    Prompt& prompt_;
    StudySetupView& view_;
    SetupEvents* events_ = nullptr;

    std::optional<StudyMode> mode_;
    // Edit_BlockNo's text, as the window was made with it.
    std::string blockText_ = "1";
};

} // namespace vokabo
