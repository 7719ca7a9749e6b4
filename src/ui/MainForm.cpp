/*
 * The main window's behaviour. The constructor builds the controls and connects their signals, and
 * FormCreate must then run once to restore the saved answer mode, the dictionary list, the
 * selected dictionary and the block number into the controls. The handlers for the mode box, the
 * dictionary box, the block field and the File and Help menus change the settings, then refresh
 * what depends on them, such as the highest block label and the weak-word count. The block field
 * and its arrows share settings_.DictionaryBlockNo, which is stored zero-based and shown
 * one-based. Study runs and closing are handed to run_.
 */
#include "ui/MainForm.h"

#include "Random.h"
#include "platform/Launcher.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"
#include "study/ModeLayout.h"
#include "text/Cp932.h"
#include "ui/AboutForm.h"
#include "ui/DialogLook.h"
#include "ui/MnemonicPriority.h"
#include "ui/QtText.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <ctime>

namespace vokabo {
// selector_ takes dictionary_ by reference, and run_ takes dictionary_, selector_ and problems_,
// so those members must stay declared before them. The Wire steps connect controls that
// BuildControls must already have made.
TMainForm::TMainForm(TIniFileUnit& settings, TSound& sound, Prompt& prompt, Launcher& launcher,
                     Clock& clock, StudyHistory& history, QWidget* parent)
    : QMainWindow(parent), settings_(settings), sound_(sound), prompt_(prompt), launcher_(launcher),
      dictionary_(settings, prompt), selector_(settings, dictionary_),
      run_(settings, dictionary_, selector_, problems_, Random(), prompt, clock, history, *this),
      history_(history), clock_(clock) {
    setObjectName(QStringLiteral("MainForm"));
    BuildControls();
    Wire();
    WireStudy();
    WireSettings();
    WireSearch();
    WireWeakWords(); // weak words and the progress chart
    CenterOnScreen(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::Wire() {
    // activated: the learner's choice only; selecting an entry from code
    // does not count as one.
    connect(ComboBox_AnserType, &QComboBox::activated, this, &TMainForm::ComboBox_AnserTypeChange);
    connect(Toolbar_ComboBox_Dictionary, &QComboBox::activated, this,
            &TMainForm::Toolbar_ComboBox_DictionaryChange);
    // Unlike activated, textChanged also fires when code calls setText, so every WriteBlockNumber
    // that changes the text passes through the block rule.
    connect(Edit_BlockNo, &QLineEdit::textChanged, this, &TMainForm::Edit_BlockNoChange);
    // Both exit paths close the window, which reaches closeEvent and so run_.FormClose.
    connect(BitBtn_Exit, &QPushButton::clicked, this, &QWidget::close);
    connect(Menu_File_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Menu_File_NewDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_NewDictionaryClick);
    connect(Menu_File_OpenDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_OpenDictionaryClick);
    connect(Menu_File_ReReadDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_ReReadDictionaryClick);
    connect(Menu_File_ViewSample, &QAction::triggered, this, &TMainForm::Menu_File_ViewSampleClick);
    connect(Menu_Help_Help, &QAction::triggered, this, &TMainForm::Menu_Help_HelpClick);
    connect(Menu_Help_Version, &QAction::triggered, this, &TMainForm::Menu_Help_VersionClick);
    // Parented to the window, so Qt deletes it together with the window.
    auto* priority = new MnemonicPriority(
        {BitBtn_Start, BitBtn_Enter, BitBtn_Pronunciation, BitBtn_Stop, BitBtn_Exit}, this);
    priority->Watch(menuBar());
}

void TMainForm::FormCreate() {
    // A settings file that refuses the saves of these steps must not stop
    // them: its error is shown once, after the last step.
    HeldSettingsWriteErrors held(settings_);
    // Seeds from the current time in seconds.
    Random().Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    // A stored mode outside 0 to AnserTypeCount-1 leaves the box with nothing selected, which is
    // index -1.
    ComboBox_AnserType->setCurrentIndex(
        settings_.AnserType >= 0 && settings_.AnserType < AnserTypeCount ? settings_.AnserType
                                                                         : -1);
    // The layout is read from the box's index, so the index must be set first.
    SetAnserTypeLayout();
    RefreshDictionaryList();
    // Loads after the list is refreshed, because the refresh decides which entry is selected; the
    // highest block label then counts the dictionary just loaded.
    selector_.LoadSelected();
    ShowMaxBlockNo();
    // Only the value 1 enables the block controls; any other stored value disables them.
    if (settings_.IsDictionaryBlock == 1) {
        SetBlockControlsEnabled(true);
        ShowStoredBlockNumber(BlockNumberShown(settings_.DictionaryBlockNo));
    } else {
        SetBlockControlsEnabled(false);
    }
    // Runs after the stored setting, so the mode's rule can override it; when the rule gives no
    // answer, the state set above is kept.
    SetBlockNoEnabled();
    ShowProblemDisplay();
    held.Raise();
}

void TMainForm::ShowStoredBlockNumber(std::int32_t shown) {
    // A stored number the field cannot show (below 1, beyond the blocks)
    // may come out as the text the field already holds, which is no change:
    // take it all the same, or the number would stay outside the blocks.
    if (Edit_BlockNo->text() == QString::number(shown) && settings_.DictionaryBlockNo != shown - 1)
        Edit_BlockNoChange();
    WriteBlockNumber(shown);
}

QWidget* TMainForm::ProblemDisplay() const {
    // A nonzero IsUseMemoProblem picks the multi-line memo; zero picks the single-line box.
    return settings_.IsUseMemoProblem != 0 ? static_cast<QWidget*>(Memo_Problem)
                                           : static_cast<QWidget*>(EditBox_Problem);
}

void TMainForm::ShowProblemDisplay() {
    // Exactly one of the two is visible, chosen by ProblemDisplay.
    Memo_Problem->setVisible(ProblemDisplay() == Memo_Problem);
    EditBox_Problem->setVisible(ProblemDisplay() == EditBox_Problem);
}

void TMainForm::SetAnserTypeLayout() {
    // Everything is hidden first, so a control that the mode's layout leaves out stays off. The
    // answer field and the choices panel are only shown below, never enabled, and the
    // pronunciation button stays disabled here whatever the layout.
    Edit_Anser->setEnabled(false);
    Edit_Anser->hide();
    Panel_English4Taku->setEnabled(false);
    Panel_English4Taku->hide();
    BitBtn_Pronunciation->setEnabled(false);
    const auto layout = LayoutForMode(ComboBox_AnserType->currentIndex());
    // With no layout for the index, the three panels and the start caption keep their previous
    // state.
    if (!layout)
        return;
    Panel_EnglishInput->setEnabled(layout->englishInputPanel);
    Panel_EnglishInput->setVisible(layout->englishInputPanel);
    Panel_Progress->setEnabled(layout->progressPanel);
    Panel_Progress->setVisible(layout->progressPanel);
    Panel_Search->setEnabled(layout->searchPanel);
    Panel_Search->setVisible(layout->searchPanel);
    Edit_Anser->setVisible(layout->answerField);
    Panel_English4Taku->setVisible(layout->choicesPanel);
    BitBtn_Start->setText(ToQt(layout->startCaption));
}

void TMainForm::SetBlockNoEnabled() {
    if (auto enabled = BlockControlsEnabledForMode(settings_.IsDictionaryBlock,
                                                   ComboBox_AnserType->currentIndex()))
        SetBlockControlsEnabled(*enabled);
}

void TMainForm::ComboBox_AnserTypeChange() {
    SetAnserTypeLayout();
    // Index -1, meaning nothing is selected, is not saved.
    if (ComboBox_AnserType->currentIndex() >= 0)
        settings_.SaveAnserType(ComboBox_AnserType->currentIndex());
    SetBlockNoEnabled();
}

void TMainForm::RefreshDictionaryList() {
    selector_.RefreshDictionaryList();
    ShowDictionaryEntries();
}

void TMainForm::ShowDictionaryEntries() {
    // clear and setCurrentIndex do not emit activated, so refilling the box does not run the
    // dictionary handler.
    Toolbar_ComboBox_Dictionary->clear();
    for (const std::string& entry : selector_.Entries())
        Toolbar_ComboBox_Dictionary->addItem(ToQt(entry));
    Toolbar_ComboBox_Dictionary->setCurrentIndex(selector_.Selected());
}

void TMainForm::Toolbar_ComboBox_DictionaryChange() {
    HeldSettingsWriteErrors held(settings_);
    selector_.Select(Toolbar_ComboBox_Dictionary->currentIndex());
    selector_.LoadSelected();
    // A new dictionary restarts at block 1; when the field's text changes, its signal runs the
    // block rule, which stores 0.
    WriteBlockNumber(1);
    ShowMaxBlockNo();
    ShowWeakWordCount(); // weak words
    held.Raise();
}

void TMainForm::ShowMaxBlockNo() {
    Label_MaxBlockNo->setText(ToQt(MaxBlockNoText(selector_, dictionary_, settings_)));
}

std::int32_t TMainForm::GetBlockCount() const {
    return DictionaryBlockCountOf(dictionary_, settings_);
}

void TMainForm::WriteBlockNumber(std::int32_t number) {
    // setText runs Edit_BlockNoChange at once through the direct connection, so by the next line
    // the settings hold the number the rule accepted.
    Edit_BlockNo->setText(QString::number(number));
    // The rule may have held the number within the blocks meanwhile.
    UpDown_BlockNo->SetPosition(settings_.DictionaryBlockNo + 1);
}

void TMainForm::SetBlockControlsEnabled(bool enabled) {
    Edit_BlockNo->setEnabled(enabled);
    UpDown_BlockNo->setEnabled(enabled);
}

void TMainForm::Edit_BlockNoChange() {
    // take false leaves the settings untouched; rewrite means the text is replaced by the number
    // the rule holds.
    const BlockNumberDecision d = DecideBlockNumber(FromQt(Edit_BlockNo->text()), GetBlockCount());
    if (!d.take)
        return;
    if (d.rewrite) {
        // Runs this rule again, nested, for the number that is held.
        WriteBlockNumber(d.number);
        return;
    }
    // The field is one-based and the setting zero-based: a field reading "3" stores 2.
    settings_.DictionaryBlockNo = d.number - 1;
    settings_.SaveDictionaryBlockNo(d.number - 1);
}

void TMainForm::NextBlock() {
    run_.NextBlock();
}

void TMainForm::Menu_File_ReReadDictionaryClick() {
    // Settings write errors from the steps below are held and raised once, after the report has
    // been shown.
    HeldSettingsWriteErrors held(settings_);
    RefreshDictionaryList();
    const bool read = selector_.LoadSelected();
    ShowMaxBlockNo();
    // The block is kept, unless the file has shrunk below it: a block past
    // the end would study nothing but the last line.
    if (auto last = BlockNumberAfterReRead(settings_.DictionaryBlockNo, GetBlockCount()))
        WriteBlockNumber(*last);
    ShowWeakWordCount(); // weak words
    const DictionarySelector::ReReadReport report = selector_.ReReadMessage(read);
    // The report is shown only after the list, the blocks and the weak count are all up to date.
    prompt_.Show(report.kind, report.text);
    held.Raise();
}

void TMainForm::Menu_File_NewDictionaryClick() {
    StartEditor(selector_.NewDictionaryArgument());
}

void TMainForm::Menu_File_OpenDictionaryClick() {
    StartEditor(selector_.OpenDictionaryArgument());
}

void TMainForm::Menu_File_ViewSampleClick() {
    StartEditor(selector_.ViewSampleArgument());
}

void TMainForm::StartEditor(const std::optional<std::string>& argument) {
    // The launcher returns text only when the start fails, and the message is built from that
    // text.
    if (std::optional<std::string> failed = launcher_.StartEditor(settings_.EditProgram, argument))
        prompt_.Show(MessageKind::Error, *failed + Sjis(" を起動できません"));
}

void TMainForm::Menu_Help_HelpClick() {
    launcher_.OpenDocument(settings_.HelpFileName);
}

void TMainForm::Menu_Help_VersionClick() {
    // Modal and on the stack, so the dialog is destroyed when exec returns.
    TForm_About about(this);
    about.exec();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out so the keypad's Enter counts as well; Enter with Shift, Ctrl
    // or Alt goes to the default handling.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // A main window has no default button of its own: Enter presses the
    // focused button, else whichever of start and answer is enabled.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        // A focused button that is disabled swallows Enter: Start and Answer are not tried.
        if (focused->isEnabled())
            focused->click();
    } else if (BitBtn_Start->isEnabled()) {
        BitBtn_Start->click();
    } else if (BitBtn_Enter->isEnabled()) {
        BitBtn_Enter->click();
    }
    // Accepted in every Enter case, so the key does not reach the parent.
    event->accept();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The run is closed before the close is accepted; the close is never refused.
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    run_.FormClose();
}

} // namespace vokabo
