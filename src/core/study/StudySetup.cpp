#include "study/StudySetup.h"

#include "dictionary/DictionarySelector.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"
#include "study/ModeLayout.h"
#include "study/StudyMode.h"
#include "study/StudySetupView.h"

namespace vokabo {

StudySetup::StudySetup(TIniFileUnit& settings, Dictionary& dictionary, DictionarySelector& selector,
                       Prompt& prompt, StudySetupView& view)
    : settings_(settings), dictionary_(dictionary), selector_(selector), prompt_(prompt),
      view_(view) {}

void StudySetup::FormCreate() {
    HeldSettingsWriteErrors held(settings_);
    mode_ = ModeOrNone(settings_.AnserType);
    view_.ShowMode(mode_);
    SetAnserTypeLayout();
    RefreshDictionaryList();
    selector_.LoadSelected();
    ShowMaxBlockNo();
    if (settings_.IsDictionaryBlock == 1) {
        view_.EnableBlockControls(true);
        ShowStoredBlockNumber(BlockNumberShown(settings_.DictionaryBlockNo));
    } else {
        view_.EnableBlockControls(false);
    }
    SetBlockNoEnabled();
    view_.ShowProblemDisplay(settings_.IsUseMemoProblem != 0);
    held.Raise();
}

void StudySetup::SetAnserTypeLayout() {
    view_.ShowModeLayout(LayoutForMode(mode_));
}

void StudySetup::SetBlockNoEnabled() {
    if (auto enabled = BlockControlsEnabledForMode(settings_.IsDictionaryBlock, mode_))
        view_.EnableBlockControls(*enabled);
}

void StudySetup::ComboBox_AnserTypeChange(std::optional<StudyMode> mode) {
    mode_ = mode;
    SetAnserTypeLayout();
    if (mode_)
        settings_.SaveAnserType(ModeIndex(*mode_));
    SetBlockNoEnabled();
}

void StudySetup::RefreshDictionaryList() {
    selector_.RefreshDictionaryList();
    view_.ShowDictionaryEntries(selector_.Entries(), selector_.Selected());
}

void StudySetup::Toolbar_ComboBox_DictionaryChange(int index) {
    HeldSettingsWriteErrors held(settings_);
    selector_.Select(index);
    selector_.LoadSelected();
    WriteBlockNumber(1);
    ShowMaxBlockNo();
    if (events_)
        events_->DictionaryLoaded();
    held.Raise();
}

void StudySetup::Menu_File_ReReadDictionaryClick() {
    HeldSettingsWriteErrors held(settings_);
    RefreshDictionaryList();
    const bool read = selector_.LoadSelected();
    ShowMaxBlockNo();
    // The block is kept, unless the file has shrunk below it: a block past
    // the end would study nothing but the last line.
    if (auto last = BlockNumberAfterReRead(settings_.DictionaryBlockNo, GetBlockCount()))
        WriteBlockNumber(*last);
    if (events_)
        events_->DictionaryLoaded();
    const DictionarySelector::ReReadReport report = selector_.ReReadMessage(read);
    prompt_.Show(report.kind, report.text);
    held.Raise();
}

void StudySetup::ShowMaxBlockNo() {
    view_.ShowMaxBlockNo(MaxBlockNoText(selector_, dictionary_, settings_));
}

std::int32_t StudySetup::GetBlockCount() const {
    return DictionaryBlockCountOf(dictionary_, settings_);
}

void StudySetup::Edit_BlockNoChange(const std::string& text) {
    blockText_ = text;
    BlockNumberRule();
}

void StudySetup::BlockNumberRule() {
    const BlockNumberDecision d = DecideBlockNumber(blockText_, GetBlockCount());
    if (!d.take)
        return;
    settings_.DictionaryBlockNo = d.number - 1;
    if (d.rewrite) {
        // The field is brought to the number held; for that text the rule
        // takes the same number, so it is not run again.
        blockText_ = std::to_string(d.number);
        view_.ShowBlockNumber(blockText_);
        view_.ShowBlockPosition(d.number);
    }
    settings_.SaveDictionaryBlockNo(d.number - 1);
}

void StudySetup::WriteBlockNumber(std::int32_t number) {
    // Writing the text the field already holds is no change.
    std::string text = std::to_string(number);
    if (text != blockText_) {
        blockText_ = std::move(text);
        view_.ShowBlockNumber(blockText_);
        BlockNumberRule();
    }
    view_.ShowBlockPosition(settings_.DictionaryBlockNo + 1);
}

void StudySetup::ShowStoredBlockNumber(std::int32_t shown) {
    // A stored number the field cannot show (below 1, beyond the blocks)
    // may come out as the text the field already holds, which is no change:
    // take it all the same, or the number would stay outside the blocks.
    if (blockText_ == std::to_string(shown) && settings_.DictionaryBlockNo != shown - 1)
        BlockNumberRule();
    WriteBlockNumber(shown);
}

void StudySetup::SetBlockNumber(std::int32_t number) {
    WriteBlockNumber(number);
}

void StudySetup::ApplySetEnv() {
    // Every step is taken even when the settings file refuses a save; its
    // error is shown once, at the end.
    HeldSettingsWriteErrors held(settings_);
    view_.ShowProblemDisplay(settings_.IsUseMemoProblem != 0);

    // A changed dictionary folder shows in the list; nothing is loaded.
    RefreshDictionaryList();
    settings_.SaveDictionaryFileName(settings_.DictionaryFileName);
    if (mode_)
        settings_.SaveAnserType(ModeIndex(*mode_));

    // A changed block size shows at once, and the block number stays within
    // the blocks it makes: the count and the field must agree with the run
    // that the next start builds.
    ShowMaxBlockNo();
    if (settings_.IsDictionaryBlock == 1) {
        view_.EnableBlockControls(true);
        std::int32_t shown = BlockNumberShown(settings_.DictionaryBlockNo);
        if (auto last = BlockNumberAfterReRead(settings_.DictionaryBlockNo, GetBlockCount()))
            shown = *last;
        ShowStoredBlockNumber(shown);
    } else {
        view_.EnableBlockControls(false);
        // Takes block 1 when the field read another number.
        WriteBlockNumber(1);
    }
    // The search mode keeps them disabled whatever the setting.
    SetBlockNoEnabled();
    held.Raise();
}

} // namespace vokabo
