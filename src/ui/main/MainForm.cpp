#include "ui/main/MainForm.h"

#include "platform/system/Launcher.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/history/HistoryForm.h"
#include "ui/look/DialogLook.h"
#include "ui/look/QtText.h"
#include "ui/look/UpDown.h"
#include "ui/main/AboutForm.h"
#include "ui/main/MnemonicPriority.h"
#include "ui/main/SearchPanel.h"
#include "ui/settings/SetEnvForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace vokabo {
TMainForm::TMainForm(TIniFileUnit& settings, Prompt& prompt, Launcher& launcher,
                     StudyHistory& history, QWidget* parent)
    : QMainWindow(parent), settings_(settings), prompt_(prompt), launcher_(launcher),
      history_(history) {
    setObjectName(QStringLiteral("MainForm"));
    BuildControls();
    Wire();
    WireStudy();
    WireWeakWords(); // weak words and the progress chart
    WireReview();    // the daily review
    CenterOnScreen(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetSession(StudySession& session) {
    session_ = &session;
    Panel_Search->SetSession(session);
}

void TMainForm::Wire() {
    // activated: the learner's choice only; selecting an entry from code
    // does not count as one.
    connect(ComboBox_AnserType, &QComboBox::activated, this, &TMainForm::ComboBox_AnserTypeChange);
    connect(Toolbar_ComboBox_Dictionary, &QComboBox::activated, this,
            &TMainForm::Toolbar_ComboBox_DictionaryChange);
    connect(Edit_BlockNo, &QLineEdit::textChanged, this, &TMainForm::Edit_BlockNoChange);
    connect(BitBtn_Exit, &QPushButton::clicked, this, &QWidget::close);
    connect(Menu_File_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Menu_File_NewDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_NewDictionaryClick);
    connect(Menu_File_OpenDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_OpenDictionaryClick);
    connect(Menu_File_ReReadDictionary, &QAction::triggered, this,
            &TMainForm::Menu_File_ReReadDictionaryClick);
    connect(Menu_File_ViewSample, &QAction::triggered, this, &TMainForm::Menu_File_ViewSampleClick);
    connect(Menu_File_ImportWordList, &QAction::triggered, this,
            &TMainForm::Menu_File_ImportWordListClick);
    connect(Menu_Help_Help, &QAction::triggered, this, &TMainForm::Menu_Help_HelpClick);
    connect(Menu_Help_Version, &QAction::triggered, this, &TMainForm::Menu_Help_VersionClick);
    connect(Menu_SetEnv, &QAction::triggered, this, &TMainForm::Menu_SetEnvClick);
    auto* priority = new MnemonicPriority(
        {BitBtn_Start, BitBtn_Enter, BitBtn_Pronunciation, BitBtn_Stop, BitBtn_Exit}, this);
    priority->Watch(menuBar());
}

QWidget* TMainForm::ProblemDisplay() const {
    return memoShown_ ? static_cast<QWidget*>(Memo_Problem)
                      : static_cast<QWidget*>(EditBox_Problem);
}

void TMainForm::ComboBox_AnserTypeChange() {
    session_->ComboBox_AnserTypeChange(ModeOrNone(ComboBox_AnserType->currentIndex()));
}

void TMainForm::Toolbar_ComboBox_DictionaryChange() {
    session_->Toolbar_ComboBox_DictionaryChange(Toolbar_ComboBox_Dictionary->currentIndex());
}

void TMainForm::Edit_BlockNoChange() {
    session_->Edit_BlockNoChange(FromQt(Edit_BlockNo->text()));
}

void TMainForm::Menu_File_ReReadDictionaryClick() {
    session_->Menu_File_ReReadDictionaryClick();
}

void TMainForm::Menu_SetEnvClick() {
    // Made for this use and gone when it closes, so it always opens on its
    // first page with the settings as they are now.
    TForm_SetEnv dialog(settings_, launcher_, this);
    if (dialog.exec() == QDialog::Accepted)
        session_->SettingsConfirmed();
}

void TMainForm::SetHistoryForm(TForm_StudyHistory* history) {
    historyForm_ = history;
    connect(Menu_Study_History, &QAction::triggered, this, &TMainForm::Menu_Study_HistoryClick,
            Qt::UniqueConnection);
}

void TMainForm::Menu_Study_HistoryClick() {
    // The rows it already holds, those of this session's runs included: the
    // file is not read again.
    if (historyForm_)
        historyForm_->ShowHistory();
}

// --- What StudySetup shows --------------------------------------------------

void TMainForm::ShowMode(std::optional<StudyMode> mode) {
    ComboBox_AnserType->setCurrentIndex(ItemIndex(mode));
}

void TMainForm::ShowModeLayout(const std::optional<ModeLayout>& layout) {
    Edit_Anser->setEnabled(false);
    Edit_Anser->hide();
    Panel_English4Taku->setEnabled(false);
    Panel_English4Taku->hide();
    BitBtn_Pronunciation->setEnabled(false);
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
    NameAfterCaption(BitBtn_Start);
}

void TMainForm::ShowDictionaryEntries(const std::vector<std::string>& entries, int selected) {
    Toolbar_ComboBox_Dictionary->clear();
    for (const std::string& entry : entries)
        Toolbar_ComboBox_Dictionary->addItem(ToQt(entry));
    Toolbar_ComboBox_Dictionary->setCurrentIndex(selected);
}

void TMainForm::ShowBlockNumber(const std::string& text) {
    // Written by the core, which has already taken it: not the learner's change.
    const QSignalBlocker quiet(Edit_BlockNo);
    Edit_BlockNo->setText(ToQt(text));
}

void TMainForm::ShowBlockPosition(std::int32_t position) {
    UpDown_BlockNo->SetPosition(position);
}

void TMainForm::EnableBlockControls(bool enabled) {
    Edit_BlockNo->setEnabled(enabled);
    UpDown_BlockNo->setEnabled(enabled);
}

void TMainForm::ShowMaxBlockNo(const std::string& text) {
    Label_MaxBlockNo->setText(ToQt(text));
}

void TMainForm::ShowProblemDisplay(bool memo) {
    memoShown_ = memo;
    Memo_Problem->setVisible(memo);
    EditBox_Problem->setVisible(!memo);
    Memo_Problem->setEnabled(false);
    EditBox_Problem->setEnabled(false);
}

void TMainForm::Menu_File_NewDictionaryClick() {
    StartEditor(session_->Menu_File_NewDictionaryClick());
}

void TMainForm::Menu_File_OpenDictionaryClick() {
    StartEditor(session_->Menu_File_OpenDictionaryClick());
}

void TMainForm::Menu_File_ViewSampleClick() {
    StartEditor(session_->Menu_File_ViewSampleClick());
}

void TMainForm::StartEditor(const EditorCommand& command) {
    if (std::optional<std::string> failed =
            launcher_.StartEditor(command.program, command.argument))
        session_->EditorNotStarted(*failed);
}

void TMainForm::Menu_Help_HelpClick() {
    launcher_.OpenDocument(session_->Menu_Help_HelpClick());
}

void TMainForm::Menu_Help_VersionClick() {
    TForm_About about(this);
    about.exec();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        ListAheadWanted();
    }
    return QMainWindow::event(event);
}

void TMainForm::SearchRequested() {
    Panel_Search->SearchDictionary();
}

void TMainForm::ListAheadWanted() {
    // Before the first frame the start would wait for it: that frame asks.
    if (!painted_)
        return;
    // A tenth of a second on, when the window has painted what changed and
    // before the learner can have read it and pressed a key; asked again
    // meanwhile (a block number typed digit by digit), it waits anew. A key
    // pressed sooner finds no list and the run builds its own, as always.
    if (!prepareTimer_) {
        prepareTimer_ = new QTimer(this);
        prepareTimer_->setSingleShot(true);
        prepareTimer_->setInterval(100);
        connect(prepareTimer_, &QTimer::timeout, this, [this] { session_->BuildListAhead(); });
    }
    prepareTimer_->start();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // A main window has no default button of its own: Enter presses the
    // focused button, else whichever of start and answer is enabled.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        if (focused->isEnabled())
            focused->click();
    } else if (BitBtn_Start->isEnabled()) {
        BitBtn_Start->click();
    } else if (BitBtn_Enter->isEnabled()) {
        BitBtn_Enter->click();
    }
    event->accept();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    session_->FormClose();
    event->accept();
}

} // namespace vokabo
