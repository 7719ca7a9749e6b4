// The main window's side of a study run: its handlers hand each event to the
// session, and the run shows what it decides through these StudyView
// operations.
#include "ui/history/HistoryForm.h"
#include "ui/look/QtText.h"
#include "ui/look/WidgetHelpers.h"
#include "ui/main/MainForm.h"
#include "ui/main/SearchPanel.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

namespace vokabo {
// Either form may be null; ShowWrong and ShowFinish then skip it.
void TMainForm::SetDialogs(TForm_Finish* finish, TForm_Wrong* wrong) {
    finishForm_ = finish;
    wrongForm_ = wrong;
}

// Must run once, after the widgets and timers exist; the four digit shortcuts are made here but
// stay disabled until ApplyControls enables them for a choice answer.
void TMainForm::WireStudy() {
    connect(BitBtn_Start, &QPushButton::clicked, this, &TMainForm::BitBtn_StartClick);
    connect(BitBtn_Enter, &QPushButton::clicked, this, &TMainForm::BitBtn_EnterClick);
    connect(BitBtn_Stop, &QPushButton::clicked, this, &TMainForm::BitBtn_StopClick);
    connect(BitBtn_Pronunciation, &QPushButton::clicked, this,
            &TMainForm::BitBtn_PronunciationClick);
    connect(Timer_Wait, &QTimer::timeout, this, &TMainForm::Timer_WaitTimer);
    connect(Timer_WaitNextWaveStudy, &QTimer::timeout, this,
            &TMainForm::Timer_WaitNextWaveStudyTimer);
    for (int k = 0; k < 4; ++k) {
        connect(RadioButton_English4Taku[k], &QRadioButton::clicked, this,
                &TMainForm::RadioButton_English4TakuClick);
        // The digits pick a choice with or without Alt, whatever has the
        // focus; a text field that takes digits keeps the plain ones (it
        // overrides shortcuts). Alt+digit is the hidden labels' "(&1)" to
        // "(&4)", whose own mnemonics a hidden label does not take.
        const auto digit = static_cast<Qt::Key>(Qt::Key_1 + k);
        // Parented to the window, which deletes it; Key_1 + k gives the keys 1 to 4, so k = 2
        // binds both 3 and Alt+3.
        choiceKeys_[k] = new QShortcut(this);
        choiceKeys_[k]->setKeys({QKeySequence(digit), QKeySequence(Qt::ALT | digit)});
        // WindowShortcut fires wherever the focus is inside this window, not only in the choices
        // panel.
        choiceKeys_[k]->setContext(Qt::WindowShortcut);
        choiceKeys_[k]->setEnabled(false);
        connect(choiceKeys_[k], &QShortcut::activated, this, [this, k] { PickChoice(k); });
    }
}

// These handlers only forward: session_ decides what follows and answers through the StudyView
// operations below, so session_ must be set before any of these signals fire.
void TMainForm::BitBtn_StartClick() {
    session_->BitBtn_StartClick();
}

void TMainForm::BitBtn_EnterClick() {
    session_->BitBtn_EnterClick();
}

void TMainForm::BitBtn_StopClick() {
    session_->BitBtn_StopClick();
}

void TMainForm::RadioButton_English4TakuClick() {
    session_->RadioButton_English4TakuClick();
}

void TMainForm::Timer_WaitTimer() {
    session_->Timer_WaitTimer();
}

void TMainForm::Timer_WaitNextWaveStudyTimer() {
    session_->Timer_WaitNextWaveStudyTimer();
}

void TMainForm::BitBtn_PronunciationClick() {
    // The result row selected, for the search mode.
    session_->BitBtn_PronunciationClick(Panel_Search->SelectedRow());
}

// Ignored unless the choices panel is both enabled and visible. click() checks the button and
// emits clicked, which reaches RadioButton_English4TakuClick and so the session, as a mouse click
// would.
void TMainForm::PickChoice(int k) {
    QRadioButton* choice = RadioButton_English4Taku[static_cast<std::size_t>(k)];
    if (!Panel_English4Taku->isEnabled() || !Panel_English4Taku->isVisible())
        return;
    choice->setFocus(Qt::ShortcutFocusReason);
    choice->click();
}

// --- StudyView ------------------------------------------------------------

void TMainForm::ApplyControls(const RunControls& c) {
    // Each flag of c drives a group of controls; every menu item that could change the dictionary
    // or open another view follows c.menus, so they lock together during a run.
    BitBtn_Start->setEnabled(c.start);
    BitBtn_Enter->setEnabled(c.enter);
    BitBtn_Stop->setEnabled(c.stop);
    Toolbar_ComboBox_Dictionary->setEnabled(c.selectors);
    ComboBox_AnserType->setEnabled(c.selectors);
    EnableBlockControls(c.blockSelectors);
    for (QAction* item : {Menu_File_NewDictionary, Menu_File_OpenDictionary,
                          Menu_File_ReReadDictionary, Menu_SetEnv, Menu_Study_History})
        item->setEnabled(c.menus);
    // Weak words and the progress chart: locked like the history viewer.
    Menu_Study_WeakWords->setEnabled(c.menus);
    Menu_Study_ProgressChart->setEnabled(c.menus);
    // The import adds a dictionary and selects it: locked like re-reading.
    Menu_File_ImportWordList->setEnabled(c.menus);
    Menu_Study_Review->setEnabled(c.menus);
    ProblemDisplay()->setEnabled(c.problemDisplay);

    // Unless the answer is typed, the field is disabled and read-only, and its base colour
    // switches from the palette's normal base to FieldColor.
    const bool typed = c.answer == AnswerInput::Typed;
    Edit_Anser->setEnabled(typed);
    Edit_Anser->setReadOnly(!typed);
    // While it takes the answer the field has the colour of any text field.
    SetColor(Edit_Anser, QPalette::Base,
             typed ? QApplication::palette(Edit_Anser).color(QPalette::Active, QPalette::Base)
                   : FieldColor(Edit_Anser->palette()));
    // The digit shortcuts follow the choices panel, so the keys 1 to 4 work only while the answer
    // is a choice.
    const bool choices = c.answer == AnswerInput::Choices;
    Panel_English4Taku->setEnabled(choices);
    for (QShortcut* key : choiceKeys_)
        key->setEnabled(choices);
}

void TMainForm::EnablePronunciation(bool enabled) {
    BitBtn_Pronunciation->setEnabled(enabled);
}

void TMainForm::Focus(FocusTarget target) {
    switch (target) {
    case FocusTarget::Answer:
        Edit_Anser->setFocus();
        break;
    case FocusTarget::Enter:
        BitBtn_Enter->setFocus();
        break;
    case FocusTarget::Start:
        BitBtn_Start->setFocus();
        break;
    }
}

void TMainForm::ShowQuestion(const std::string& text) {
    EditBox_Problem->setText(ToQt(text));
    EditBox_Problem->setCursorPosition(0);
    // ShowProblemMemo: the same text as the memo's one line, from its top.
    Memo_Problem->setPlainText(EditBox_Problem->text());
    QTextCursor cursor = Memo_Problem->textCursor();
    cursor.movePosition(QTextCursor::Start);
    Memo_Problem->setTextCursor(cursor);
}

void TMainForm::RepaintNow() {
    // repaint() paints at once instead of queueing as update() does, so the change is on screen
    // before this call returns.
    repaint();
}

void TMainForm::ShowChoices(const FourChoices& captions) {
    for (std::size_t k = 0; k < 4; ++k) {
        // With the caption "apple" at k = 0, the accessible name becomes "1 apple", matching key
        // 1.
        RadioButton_English4Taku[k]->setText(ToQt(captions[k]));
        // The number first: it is the key that picks the choice.
        RadioButton_English4Taku[k]->setAccessibleName(
            QStringLiteral("%1 %2").arg(k + 1).arg(RadioButton_English4Taku[k]->text()));
    }
}

std::string TMainForm::AnswerText() const {
    return FromQt(Edit_Anser->text());
}

std::optional<std::string> TMainForm::SelectedChoice() const {
    // Returns the caption of the first checked choice, not its index; nullopt when none of the
    // four is checked.
    for (QRadioButton* choice : RadioButton_English4Taku)
        if (choice->isChecked())
            return FromQt(choice->text());
    return std::nullopt;
}

void TMainForm::ClearTypedAnswer() {
    Edit_Anser->clear();
}

void TMainForm::ClearChoiceSelection() {
    // The selection is reset by checking RadioButton_First, not by unchecking a choice;
    // SelectedChoice reads only the four choice buttons.
    RadioButton_First->setChecked(true);
}

void TMainForm::ShowProgress(ProgressDisplay display, std::int32_t maximum, std::int32_t position,
                             const std::string& label) {
    QProgressBar* bar = nullptr;
    QLabel* text = nullptr;
    // Each display names a bar and its label; with maximum 20 and position 5 the bar shows a
    // quarter full.
    switch (display) {
    case ProgressDisplay::TimerWait:
        bar = ProgressBar_TimerWait;
        text = Label_TimerWait;
        break;
    case ProgressDisplay::Section:
        bar = ProgressBar_Section;
        text = Label_ProgressSection;
        break;
    case ProgressDisplay::RightAnserRate:
        bar = ProgressBar_RightAnserRate;
        text = Label_ProgressRightAnserRate;
        break;
    }
    bar->setRange(0, maximum);
    bar->setValue(position);
    text->setText(ToQt(label));
    // The accessible description repeats the label, so a screen reader hears the same words as are
    // shown.
    bar->setAccessibleDescription(text->text());
}

void TMainForm::SetTimerWait(bool enabled) {
    // start() uses the interval set elsewhere and, on a running timer, restarts its count.
    if (enabled)
        Timer_Wait->start();
    else
        Timer_Wait->stop();
}

void TMainForm::SetWaitNextWaveStudy(std::optional<std::int32_t> intervalMs) {
    // A value starts the timer with that many milliseconds, e.g. 1500 for 1.5 s; nullopt stops it.
    if (intervalMs)
        Timer_WaitNextWaveStudy->start(*intervalMs);
    else
        Timer_WaitNextWaveStudy->stop();
}

void TMainForm::ShowWrong(const std::optional<WrongAnswerShown>& shown) {
    // Without the form nothing is shown; without shown, the form keeps the answer and sound it was
    // given last.
    if (!wrongForm_)
        return;
    if (shown) {
        wrongForm_->SetAnser(shown->answer);
        wrongForm_->SetLineSound(shown->sound);
    }
    wrongForm_->ShowWrong();
}

void TMainForm::ShowFinish(bool lastBlock) {
    if (finishForm_)
        finishForm_->ShowFinished(lastBlock);
}

void TMainForm::HistoryRecordAdded(const HistoryRecord& record) {
    if (historyForm_)
        historyForm_->AddRecord(record);
}

} // namespace vokabo
