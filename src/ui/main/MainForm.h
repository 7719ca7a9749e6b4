// The main window: the tool bar's mode, dictionary and block selectors, the
// study area for each mode, the search panel (SearchPanel), the button column
// and the menu. It builds and wires its controls; each handler hands its
// event to the one session it is given (StudySession), which shows what it
// decides through SessionView.
#pragma once

#include "session/SessionView.h"
#include "session/StudySession.h"
#include "study/StudySetupView.h"
#include "study/StudyView.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QShortcut;

namespace vokabo {

class Launcher;
class Prompt;
class SearchPanel;
class SetEnvChoosers;
class StudyHistory;
class TForm_Finish;
class TForm_StudyHistory;
class TForm_Wrong;
class TIniFileUnit;
class TUpDown;

class TMainForm : public QMainWindow,
                  private StudySetupView,
                  private StudyView,
                  private SessionView {
    Q_OBJECT

public:
    TMainForm(TIniFileUnit& settings, Prompt& prompt, Launcher& launcher, StudyHistory& history,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The session the window's events go to, made after the window (it shows
    // through it); set once, before the creation steps.
    void SetSession(StudySession& session);
    // The window as the session shows through it.
    SessionViews Views() { return {*this, *this, *this}; }

    // The dialogs of a run, made hidden after the window.
    void SetDialogs(TForm_Finish* finish, TForm_Wrong* wrong);

    // The history viewer, made hidden after the dialogs of a run; wires
    // Menu_Study_History to it.
    void SetHistoryForm(TForm_StudyHistory* history);

    // The file dialog of the import command; nothing for the desktop's own
    // (MainFormImport.cpp).
    void SetFileChoosers(SetEnvChoosers* choosers);

    const StudySession& Session() const { return *session_; }
    const Dictionary& DictionaryData() const { return session_->DictionaryData(); }
    const StudyRun& Run() const { return session_->Run(); }
    const DictionarySelector& Selector() const { return session_->Selector(); }
    const StudySetup& Setup() const { return session_->Setup(); }
    const DictionarySearch& Search() const { return session_->Search(); }

public slots:
    void ComboBox_AnserTypeChange();
    void Toolbar_ComboBox_DictionaryChange();
    void Edit_BlockNoChange();
    void Menu_File_NewDictionaryClick();
    void Menu_File_OpenDictionaryClick();
    void Menu_File_ReReadDictionaryClick();
    void Menu_File_ViewSampleClick();
    // Brings a word list in as a new dictionary (MainFormImport.cpp).
    void Menu_File_ImportWordListClick();
    void Menu_Help_HelpClick();
    void Menu_Help_VersionClick();
    void BitBtn_StartClick();
    void BitBtn_EnterClick();
    void BitBtn_StopClick();
    void RadioButton_English4TakuClick();
    void Timer_WaitTimer();
    void Timer_WaitNextWaveStudyTimer();
    // Speaks the current problem's word, or the selected search result's.
    void BitBtn_PronunciationClick();

    // Opens the history viewer.
    void Menu_Study_HistoryClick();

    // The settings dialog.
    void Menu_SetEnvClick();

    // Weak words and the progress chart (MainFormWeak.cpp).
    void Menu_Study_WeakWordsClick();
    void Menu_Study_ProgressChartClick();

    // The daily review (MainFormReview.cpp).
    void Menu_Study_ReviewClick();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildToolBar(QWidget* client);
    void BuildStudyArea(QWidget* client);
    void BuildButtons(QWidget* client);
    void BuildMenus();
    void Wire();

    // The one of EditBox_Problem and Memo_Problem shown.
    QWidget* ProblemDisplay() const;
    // Starts the editor the session names; the session says which program
    // failed to start.
    void StartEditor(const EditorCommand& command);
    // A digit key picks choice k (0..3) as a click does.
    void PickChoice(int k);
    void WireStudy();

    // What the tool bar and the creation steps show, through StudySetupView.
    void ShowMode(std::optional<StudyMode> mode) override;
    void ShowModeLayout(const std::optional<ModeLayout>& layout) override;
    void ShowDictionaryEntries(const std::vector<std::string>& entries, int selected) override;
    void ShowBlockNumber(const std::string& text) override;
    void ShowBlockPosition(std::int32_t position) override;
    void EnableBlockControls(bool enabled) override;
    void ShowMaxBlockNo(const std::string& text) override;
    void ShowProblemDisplay(bool memo) override;

    // The session's own displays, through SessionView.
    void ShowWeakWordCount(const std::optional<std::string>& text) override;
    void ShowReviewCount(const std::optional<std::string>& text) override;
    // Once the window has painted, when the session asks: the next run's
    // problem list is built while the window is idle, not when the start
    // button is pressed.
    void ListAheadWanted() override;
    void SearchRequested() override;

    // Weak words and the progress chart (MainFormWeak.cpp).
    void WireWeakWords();
    // The daily review (MainFormReview.cpp).
    void WireReview();

    // What a run shows, through StudyView.
    void ApplyControls(const RunControls& controls) override;
    void EnablePronunciation(bool enabled) override;
    void Focus(FocusTarget target) override;
    void ShowQuestion(const std::string& text) override;
    void RepaintNow() override;
    void ShowChoices(const FourChoices& captions) override;
    std::string AnswerText() const override;
    std::optional<std::string> SelectedChoice() const override;
    void ClearTypedAnswer() override;
    void ClearChoiceSelection() override;
    void ShowProgress(ProgressDisplay display, std::int32_t maximum, std::int32_t position,
                      const std::string& label) override;
    void SetTimerWait(bool enabled) override;
    void SetWaitNextWaveStudy(std::optional<std::int32_t> intervalMs) override;
    void ShowWrong(const std::optional<WrongAnswerShown>& shown) override;
    void ShowFinish(bool lastBlock) override;
    void HistoryRecordAdded(const HistoryRecord& record) override;

    TIniFileUnit& settings_;
    Prompt& prompt_;
    Launcher& launcher_;
    StudyHistory& history_;

    StudySession* session_ = nullptr;
    // Which of EditBox_Problem and Memo_Problem the session showed.
    bool memoShown_ = false;
    TForm_Finish* finishForm_ = nullptr;
    TForm_Wrong* wrongForm_ = nullptr;
    TForm_StudyHistory* historyForm_ = nullptr;
    SetEnvChoosers* choosers_ = nullptr;
    bool painted_ = false;
    QTimer* prepareTimer_ = nullptr;

    // Controls, named as their objectName.
    QFrame* ToolBarPanel = nullptr;
    QLabel* Label8 = nullptr;
    QComboBox* ComboBox_AnserType = nullptr;
    QLabel* Toolbar_Label_Dictionary = nullptr;
    QComboBox* Toolbar_ComboBox_Dictionary = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit_BlockNo = nullptr;
    TUpDown* UpDown_BlockNo = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label_MaxBlockNo = nullptr;

    QFrame* Panel_EnglishInput = nullptr;
    QLabel* Label123 = nullptr;
    QLineEdit* EditBox_Problem = nullptr;
    QPlainTextEdit* Memo_Problem = nullptr;
    QLabel* Label_Anser = nullptr;
    QLineEdit* Edit_Anser = nullptr;

    QFrame* Panel_English4Taku = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 4> ChoiceNumberLabels{};
    std::array<QRadioButton*, 4> RadioButton_English4Taku{};
    QRadioButton* RadioButton_First = nullptr;
    std::array<QLabel*, 4> Label_SetFocusRadioButton{};
    std::array<QShortcut*, 4> choiceKeys_{};

    QFrame* Panel_Progress = nullptr;
    QProgressBar* ProgressBar_TimerWait = nullptr;
    QLabel* Label_TimerWait = nullptr;
    QProgressBar* ProgressBar_Section = nullptr;
    QLabel* Label_ProgressSection = nullptr;
    QProgressBar* ProgressBar_RightAnserRate = nullptr;
    QLabel* Label_ProgressRightAnserRate = nullptr;

    // The search mode's controls, and its side of the session.
    SearchPanel* Panel_Search = nullptr;

    QPushButton* BitBtn_Start = nullptr;
    QPushButton* BitBtn_Enter = nullptr;
    QPushButton* BitBtn_Pronunciation = nullptr;
    QPushButton* BitBtn_Stop = nullptr;
    QPushButton* BitBtn_Exit = nullptr;

    QTimer* Timer_Wait = nullptr;
    QTimer* Timer_WaitNextWaveStudy = nullptr;

    QAction* Menu_File_NewDictionary = nullptr;
    QAction* Menu_File_OpenDictionary = nullptr;
    QAction* Menu_File_ReReadDictionary = nullptr;
    QAction* Menu_File_ViewSample = nullptr;
    QAction* Menu_File_ImportWordList = nullptr;
    QAction* Menu_File_Exit = nullptr;
    QAction* Menu_Study_History = nullptr;
    QAction* Menu_Study_WeakWords = nullptr;
    QAction* Menu_Study_ProgressChart = nullptr;
    QLabel* Label_WeakWordCount = nullptr;
    QAction* Menu_Study_Review = nullptr;
    QLabel* Label_ReviewCount = nullptr;
    QTimer* Timer_Day = nullptr;
    QAction* Menu_SetEnv = nullptr;
    QAction* Menu_Help_Help = nullptr;
    QAction* Menu_Help_Version = nullptr;
};

} // namespace vokabo
