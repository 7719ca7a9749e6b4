// The settings dialog: seven pages of controls filled from the settings
// object and copied back into it when confirmed, which also writes the
// settings file. Made when the command is chosen and destroyed when closed;
// it always opens on its first page. The rules (which control shows which
// setting, the enable rules, the number fields) are SetEnvRules' in the core.
#pragma once

#include "settings/SetEnvRules.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vokabo {

class Launcher;
class TIniFileUnit;
class TUpDown;

// The folder chooser and the program-file dialog, behind one seam so that
// tests can answer them.
class SetEnvChoosers {
public:
    virtual ~SetEnvChoosers() = default;
    // The folder the learner confirmed, starting in startFolder; nothing when
    // cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& startFolder) = 0;
    // The file the learner confirmed; nothing when cancelled.
    virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& title,
                                              const QStringList& filters,
                                              const QString& fileName) = 0;
};

// The desktop's choosers (QFileDialog).
class FileDialogChoosers : public SetEnvChoosers {
public:
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& startFolder) override;
    std::optional<QString> ChooseFile(QWidget* parent, const QString& title,
                                      const QStringList& filters, const QString& fileName) override;
};

class TForm_SetEnv : public QDialog {
    Q_OBJECT

public:
    // choosers: nothing for the desktop's own.
    TForm_SetEnv(TIniFileUnit& settings, Launcher& launcher, QWidget* owner = nullptr,
                 SetEnvChoosers* choosers = nullptr);
    ~TForm_SetEnv() override;

    void SettingsToControls();
    void ControlsToSettings();
    void UpdateBlockControls();

public slots:
    void BitBtn_OKClick();
    void BitBtn_DefaultClick();
    void BitBtn_HelpClick();
    void CheckBox_IsAnserTimeClick();
    void CheckBox_NoAgeinIntervalClick();
    void CheckBox_IsShowMeanClick();
    void CheckBox_IsBlockStudyClick();
    void Button_DictionaryDirClick();
    void Button_WaveDirClick();
    void Button_OpenDictionaryProgramFileClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    QWidget* BuildPage1();
    QWidget* BuildPage2();
    QWidget* BuildPage3();
    QWidget* BuildPage4();
    QWidget* BuildPage5();
    QWidget* BuildPage6();
    QWidget* BuildPage7();
    void BuildButtons();
    // Widens the dialog where a check box's text is wider than its page;
    // once, at the first showing, when the pages are laid out.
    void WidenForCheckBoxes();
    bool widened_ = false;
    void Wire();

    // The controls' values as the rules see them, and the other way round.
    SetEnvValues Values();
    void ShowValues(const SetEnvValues& values);
    void ApplyEnableRules();
    void ChooseFolderInto(QLineEdit* field);

    // The rules' tables bound to the controls the pages built, once, when
    // the dialog is made: a table row without its control stops the program
    // there. Every later use reaches a control through its setting's field
    // of SetEnvValues, which the compiler checks.
    void BindControls();
    struct NumberControls {
        QLineEdit* edit = nullptr;
        TUpDown* upDown = nullptr;
    };
    QCheckBox* Box(bool SetEnvValues::*value) const;
    const NumberControls& Number(std::int32_t SetEnvValues::*value) const;
    QLineEdit* Text(std::string SetEnvValues::*value) const;

    TIniFileUnit& settings_;
    Launcher& launcher_;
    FileDialogChoosers desktopChoosers_;
    SetEnvChoosers* choosers_;

    std::array<QCheckBox*, std::tuple_size_v<decltype(SetEnvCheckBoxes)>> checkBoxes_{};
    std::array<NumberControls, std::tuple_size_v<decltype(SetEnvNumberFields)>> numberFields_{};
    std::array<QLineEdit*, std::tuple_size_v<decltype(SetEnvTextFields)>> textFields_{};
    NumberControls reviewRetention_{};

    QTabWidget* PageControl1 = nullptr;
    QRadioButton* RadioButton_NGWaveShowProblem = nullptr;
    QRadioButton* RadioButton_NGWaveNextProblem = nullptr;
    QPushButton* Button_DictionaryDir = nullptr;
    QPushButton* Button_OpenDictionaryProgramFile = nullptr;
    QPushButton* Button_WaveDir = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QPushButton* BitBtn_Default = nullptr;
    QPushButton* BitBtn_Help = nullptr;
};

} // namespace vokabo
