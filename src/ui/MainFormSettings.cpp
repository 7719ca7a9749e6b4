// The main window's side of the settings dialog: the command that opens it,
// and what the window takes over from settings the learner confirmed.
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"
#include "ui/MainForm.h"
#include "ui/SetEnvForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vokabo {

void TMainForm::WireSettings() {
    connect(Menu_SetEnv, &QAction::triggered, this, &TMainForm::Menu_SetEnvClick);
}

void TMainForm::Menu_SetEnvClick() {
    // Made for this use and gone when it closes, so it always opens on its
    // first page with the settings as they are now.
    TForm_SetEnv dialog(settings_, launcher_, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplySetEnv();
}

void TMainForm::ApplySetEnv() {
    // Every step is taken even when the settings file refuses a save; its
    // error is shown once, at the end.
    HeldSettingsWriteErrors held(settings_);

    // Both only display: they stay disabled until a run starts.
    ShowProblemDisplay();
    Memo_Problem->setEnabled(false);
    EditBox_Problem->setEnabled(false);

    // A changed dictionary folder shows in the list; nothing is loaded.
    RefreshDictionaryList();
    settings_.SaveDictionaryFileName(settings_.DictionaryFileName);
    if (ComboBox_AnserType->currentIndex() >= 0)
        settings_.SaveAnserType(ComboBox_AnserType->currentIndex());

    // A changed block size shows at once, and the block number stays within
    // the blocks it makes: the count and the field must agree with the run
    // that the next start builds.
    ShowMaxBlockNo();
    if (settings_.IsDictionaryBlock == 1) {
        SetBlockControlsEnabled(true);
        std::int32_t shown = BlockNumberShown(settings_.DictionaryBlockNo);
        if (auto last = BlockNumberAfterReRead(settings_.DictionaryBlockNo, GetBlockCount()))
            shown = *last;
        ShowStoredBlockNumber(shown);
    } else {
        SetBlockControlsEnabled(false);
        // Runs the block-number rule when the field read another number.
        WriteBlockNumber(1);
    }
    // The search mode keeps them disabled whatever the setting.
    SetBlockNoEnabled();
    held.Raise();
}

} // namespace vokabo
