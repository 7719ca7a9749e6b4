/*
 * The environment-settings dialog: the constructor builds its pages and buttons, connects them,
 * then fills the controls from the stored settings. Values travel between the controls and the
 * settings as one SetEnvValues. ShowValues spreads a value set over the controls and Values
 * gathers it back, both driven by the SetEnvCheckBoxes, SetEnvNumberFields and SetEnvTextFields
 * tables, which pair each control's object name with a member. ApplyEnableRules enables or
 * disables dependent fields from four check boxes after every fill and every click. OK writes and
 * saves the settings, Default only shows the defaults, and folder and file choices go through a
 * chooser the caller may supply.
 */
#include "ui/SetEnvForm.h"

#include "io/Files.h"
#include "platform/Launcher.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/DialogLook.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/UpDown.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace vokabo {
std::optional<QString> FileDialogChoosers::ChooseFolder(QWidget* parent,
                                                        const QString& startFolder) {
    // ReadOnly: no offer to make a new folder.
    const QString folder =
        QFileDialog::getExistingDirectory(parent, QStringLiteral("フォルダの選択"), startFolder,
                                          QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    // The folder dialog gives an empty string when the learner cancels, so empty means no choice.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

// Filters are joined with ";;", the separator Qt's file dialog expects between choices. The
// field's current text is the starting name. A cancel gives an empty name and so nullopt.
std::optional<QString> FileDialogChoosers::ChooseFile(QWidget* parent, const QString& title,
                                                      const QStringList& filters,
                                                      const QString& fileName) {
    const QString file =
        QFileDialog::getOpenFileName(parent, title, fileName, filters.join(QStringLiteral(";;")));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

// With no chooser given, the dialog's own desktopChoosers_ serves, so choosers_ is never null.
TForm_SetEnv::TForm_SetEnv(TIniFileUnit& settings, Launcher& launcher, QWidget* owner,
                           SetEnvChoosers* choosers)
    : QDialog(owner, FixedDialogFlags), settings_(settings), launcher_(launcher),
      choosers_(choosers ? choosers : &desktopChoosers_) {
    setObjectName(QStringLiteral("Form_SetEnv"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(JapaneseFont(12));
    setFixedSize(527, 332);
    // Wire and ShowValues find controls by object name, so every control must exist before they
    // run.
    BuildPages();
    BuildButtons();
    Wire();
    // FormCreate
    SettingsToControls();
    // The dialog always opens on its first page.
    PageControl1->setCurrentIndex(0);
    CenterOnScreen(this);
}

TForm_SetEnv::~TForm_SetEnv() = default;

// The check boxes use clicked, which only a user's click emits and setChecked does not. ShowValues
// applies the enable rules itself instead.
void TForm_SetEnv::Wire() {
    connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_Default, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_DefaultClick);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_HelpClick);
    connect(CheckBox("CheckBox_IsAnserTime"), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsAnserTimeClick);
    connect(CheckBox("CheckBox_NoAgeinInterval"), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_NoAgeinIntervalClick);
    connect(CheckBox("CheckBox_IsShowMean"), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsShowMeanClick);
    connect(CheckBox("CheckBox_IsBlockStudy"), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsBlockStudyClick);
    connect(Button_DictionaryDir, &QPushButton::clicked, this,
            &TForm_SetEnv::Button_DictionaryDirClick);
    connect(Button_WaveDir, &QPushButton::clicked, this, &TForm_SetEnv::Button_WaveDirClick);
    connect(Button_OpenDictionaryProgramFile, &QPushButton::clicked, this,
            &TForm_SetEnv::Button_OpenDictionaryProgramFileClick);
}

// These look a child up by object name and give null if none has that name and type. Callers use
// the result at once, so each name in the tables must match a built control.
QCheckBox* TForm_SetEnv::CheckBox(const char* name) const {
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QLineEdit* TForm_SetEnv::Edit(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

TUpDown* TForm_SetEnv::UpDown(const char* name) const {
    return findChild<TUpDown*>(QString::fromLatin1(name));
}

void TForm_SetEnv::SettingsToControls() {
    ShowValues(SetEnvFromSettings(settings_));
}

// A number field gets both its text, formatted by FormatNumberField, and the position of its
// arrows, so that stepping starts from the shown number.
void TForm_SetEnv::ShowValues(const SetEnvValues& v) {
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
        CheckBox(c.control)->setChecked(v.*c.value);
    for (const SetEnvNumberField& f : SetEnvNumberFields) {
        Edit(f.edit)->setText(QString::fromStdString(FormatNumberField(v.*f.value)));
        UpDown(f.upDown)->SetPosition(v.*f.value);
    }
    for (const SetEnvTextField& t : SetEnvTextFields)
        Edit(t.edit)->setText(ToQt(v.*t.value));
    (v.NGWaveNextProblem ? RadioButton_NGWaveNextProblem : RadioButton_NGWaveShowProblem)
        ->setChecked(true);
    // The enable rules read the check boxes, so they run last, once those hold the new values.
    ApplyEnableRules();
}

// Starts from a default SetEnvValues and overwrites every member the tables name, plus the radio
// choice.
SetEnvValues TForm_SetEnv::Values() {
    SetEnvValues v;
    for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
        v.*c.value = CheckBox(c.control)->isChecked();
    // A disabled field keeps its value and gives it all the same.
    for (const SetEnvNumberField& f : SetEnvNumberFields)
        v.*f.value = UpDown(f.upDown)->TakeFieldValue();
    for (const SetEnvTextField& t : SetEnvTextFields)
        v.*t.value = FromQt(Edit(t.edit)->text());
    // Anything but "show problem" counts as "next problem", so with neither button checked the
    // value is true.
    v.NGWaveNextProblem = !RadioButton_NGWaveShowProblem->isChecked();
    return v;
}

void TForm_SetEnv::ControlsToSettings() {
    SetEnvToSettings(Values(), settings_);
}

// Only the four check boxes that drive the rules are filled in, and every other member keeps its
// default, so SetEnvEnableRules may depend on those four alone. Each edit is switched together
// with its up-down arrows.
void TForm_SetEnv::ApplyEnableRules() {
    SetEnvValues v;
    v.IsAnserTime = CheckBox("CheckBox_IsAnserTime")->isChecked();
    v.IsShowMean = CheckBox("CheckBox_IsShowMean")->isChecked();
    v.NoAgeinInterval = CheckBox("CheckBox_NoAgeinInterval")->isChecked();
    v.IsBlockStudy = CheckBox("CheckBox_IsBlockStudy")->isChecked();
    const SetEnvEnabled e = SetEnvEnableRules(v);
    for (const char* name : {"Edit_AnserTime", "UpDown_AnserTime"})
        findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(e.AnserTime);
    for (const char* name : {"Edit_ShowMeanTime", "UpDown_ShowMeanTime"})
        findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(e.ShowMeanTime);
    for (const char* name : {"Edit_AgeinInterval1", "UpDown_AgeinInterval1", "Edit_AgeinInterval2",
                             "UpDown_AgeinInterval2", "Edit_AgeinInterval3",
                             "UpDown_AgeinInterval3", "CheckBox_AgeinIntervalLast"})
        findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(e.AgeinIntervals);
    for (const char* name : {"Edit_BlockCount", "UpDown_BlockCount", "CheckBox_IsBlockAutoNext"})
        findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(e.BlockControls);
}

void TForm_SetEnv::UpdateBlockControls() {
    ApplyEnableRules();
}

void TForm_SetEnv::CheckBox_IsAnserTimeClick() {
    ApplyEnableRules();
}

void TForm_SetEnv::CheckBox_NoAgeinIntervalClick() {
    ApplyEnableRules();
}

void TForm_SetEnv::CheckBox_IsShowMeanClick() {
    ApplyEnableRules();
}

// Goes through UpdateBlockControls, which reapplies every rule, not only the block ones.
void TForm_SetEnv::CheckBox_IsBlockStudyClick() {
    UpdateBlockControls();
}

// The controls are copied into the settings before the save, so the file receives the new values.
void TForm_SetEnv::BitBtn_OKClick() {
    ControlsToSettings();
    // The dialog closes as confirmed even when the file refuses the write:
    // the settings in memory hold what the learner set, and the main window
    // applies them. The error box comes after it has closed.
    struct AcceptAnyway {
        QDialog* dialog;
        ~AcceptAnyway() { dialog->accept(); }
    } accept{this};
    // If the save throws, the guard's destructor still accepts the dialog while the exception
    // leaves this method.
    settings_.SaveIniFile();
}

// Only the controls change. The settings keep their values until OK copies the controls into them.
void TForm_SetEnv::BitBtn_DefaultClick() {
    ShowValues(SetEnvDefaults(settings_));
}

// Opens the help file named in the settings through the launcher.
void TForm_SetEnv::BitBtn_HelpClick() {
    launcher_.OpenDocument(settings_.HelpFileName);
}

// The field's text is resolved against the program folder and turned into a system path. The
// dialog starts there if that is an existing folder, otherwise in the current directory. The
// chosen folder is stored absolute and cleaned, so "/a/b/../c/" becomes "/a/c".
void TForm_SetEnv::ChooseFolderInto(QLineEdit* field) {
    // A relative folder is the program folder's, as the program reads it,
    // by the name the system knows it by (the program folder's may have no
    // CP932 form).
    const QString named =
        QString::fromStdString(ToSystemPath(settings_.FromProgramDir(FromQt(field->text()))));
    const QString start =
        !named.isEmpty() && QFileInfo(named).isDir() ? named : QDir::currentPath();
    // A cancel leaves the field as it was.
    if (std::optional<QString> folder = choosers_->ChooseFolder(this, start))
        field->setText(QDir::cleanPath(QFileInfo(*folder).absoluteFilePath()));
}

void TForm_SetEnv::Button_DictionaryDirClick() {
    ChooseFolderInto(Edit("Edit_DictionaryDir"));
}

void TForm_SetEnv::Button_WaveDirClick() {
    ChooseFolderInto(Edit("Edit_WaveDir"));
}

void TForm_SetEnv::Button_OpenDictionaryProgramFileClick() {
    // OpenDialog_OpenDictionaryPogramFile. Programs here carry no ".exe":
    // the first choice offers every file, as the second does.
    QLineEdit* field = Edit("Edit_OpenDictionaryProgramFile");
    // Both filters match every file name.
    const QStringList filters = {QStringLiteral("プログラム (*)"), QStringLiteral("全て (*)")};
    // The chosen path is made absolute and passed through ProgramFieldText before it is shown. A
    // cancel leaves the field unchanged.
    if (std::optional<QString> file = choosers_->ChooseFile(
            this, QStringLiteral("プログラムファイルの選択"), filters, field->text()))
        field->setText(ToQt(ProgramFieldText(FromQt(QFileInfo(*file).absoluteFilePath()))));
}

} // namespace vokabo
