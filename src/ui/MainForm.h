// The main window: the tool bar's mode, dictionary and block selectors, the
// study area for each mode, the search panel, the button column and the menu.
// It builds and wires its controls; each handler makes one call into a rule
// of the core.
#pragma once

#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "study/ProblemList.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
class QTreeView;

namespace vokabo {

class Launcher;
class Prompt;
class TIniFileUnit;
class TSound;
class TUpDown;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    TMainForm(TIniFileUnit& settings, TSound& sound, Prompt& prompt, Launcher& launcher,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The creation steps: mode, layout, dictionary list and its loading,
    // block controls, problem display. An error ends them where it occurs.
    void FormCreate();

    // Layout rules of the study modes.
    void SetAnserTypeLayout();
    void SetBlockNoEnabled();

    // The dictionary list and the block count.
    void RefreshDictionaryList();
    void ShowMaxBlockNo();
    std::int32_t GetBlockCount() const;
    // Moves to the next block after a finished run.
    void NextBlock();

    const Dictionary& DictionaryData() const { return dictionary_; }
    const DictionarySelector& Selector() const { return selector_; }

public slots:
    void ComboBox_AnserTypeChange();
    void Toolbar_ComboBox_DictionaryChange();
    void Edit_BlockNoChange();
    void Menu_File_NewDictionaryClick();
    void Menu_File_OpenDictionaryClick();
    void Menu_File_ReReadDictionaryClick();
    void Menu_File_ViewSampleClick();
    void Menu_Help_HelpClick();
    void Menu_Help_VersionClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildToolBar(QWidget* client);
    void BuildStudyArea(QWidget* client);
    void BuildSearchPanel(QWidget* client);
    void BuildButtons(QWidget* client);
    void BuildMenus();
    void Wire();
    void FormClose();

    // Writes the block field and the arrows' position, as the steps that set
    // the block number do.
    void SetBlockNumber(std::int32_t number);
    void SetBlockControlsEnabled(bool enabled);
    void ShowDictionaryEntries();
    // Starts the editor with the argument; says which program failed to start.
    void StartEditor(const std::optional<std::string>& argument);

    TIniFileUnit& settings_;
    TSound& sound_;
    Prompt& prompt_;
    Launcher& launcher_;

    // The hidden lists: the loaded dictionary with its split fields, the
    // problem list of a run, and the dictionary folder's listing.
    Dictionary dictionary_;
    ProblemList problems_;
    DictionarySelector selector_;

    // Run state, all empty until a run starts.
    std::int32_t ProblemNo = 0;
    bool IsWrongCounted = false;
    std::int32_t TimerWaitCount = 0;
    std::int32_t WrongAnserCount = 0;
    std::string StudyStartTime;
    std::int32_t StartProblemCount = 0;
    std::array<std::int32_t, 10> SearchSortOrder{};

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

    QFrame* Panel_Progress = nullptr;
    QProgressBar* ProgressBar_TimerWait = nullptr;
    QLabel* Label_TimerWait = nullptr;
    QProgressBar* ProgressBar_Section = nullptr;
    QLabel* Label_ProgressSection = nullptr;
    QProgressBar* ProgressBar_RightAnserRate = nullptr;
    QLabel* Label_ProgressRightAnserRate = nullptr;

    QFrame* Panel_Search = nullptr;
    QLineEdit* Edit_Search = nullptr;
    QRadioButton* RadioButton_SearchAll = nullptr;
    QRadioButton* RadioButton_SearchWord = nullptr;
    QRadioButton* RadioButton_SearchMean = nullptr;
    QTreeView* ListView_Search = nullptr;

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
    QAction* Menu_File_Exit = nullptr;
    QAction* Menu_Study_History = nullptr;
    QAction* Menu_SetEnv = nullptr;
    QAction* Menu_Help_Help = nullptr;
    QAction* Menu_Help_Version = nullptr;
};

} // namespace vokabo
