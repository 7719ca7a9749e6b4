/*
 * Builds the settings dialog's pages, binds the settings tables' rows to the controls by object
 * name, and moves values between the settings object and the controls through SetEnvValues. The
 * constructor fills the controls from the settings. The check boxes that gate other controls
 * re-run the enable rules when clicked, and Default refills the controls from the defaults without
 * touching the settings. Only OK copies the controls back and writes the file, while Cancel
 * rejects without copying. The folder and program choosers go through SetEnvChoosers, the
 * desktop's by default.
 */
#include "ui/settings/SetEnvForm.h"

#include "io/Files.h"
#include "platform/system/Launcher.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/QtText.h"
#include "ui/look/UpDown.h"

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
    // QFileDialog gives an empty string when cancelled; that becomes nothing, so the caller leaves
    // its field as it is.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> FileDialogChoosers::ChooseFile(QWidget* parent, const QString& title,
                                                      const QStringList& filters,
                                                      const QString& fileName) {
    const QString file =
        QFileDialog::getOpenFileName(parent, title, fileName, filters.join(QStringLiteral(";;")));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

// choosers_ falls back to desktopChoosers_, a member, so the default chooser lives exactly as long
// as the dialog.
TForm_SetEnv::TForm_SetEnv(TIniFileUnit& settings, Launcher& launcher, QWidget* owner,
                           SetEnvChoosers* choosers)
    : QDialog(owner, FixedDialogFlags), settings_(settings), launcher_(launcher),
      choosers_(choosers ? choosers : &desktopChoosers_) {
    setObjectName(QStringLiteral("Form_SetEnv"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(JapaneseFont(12));
    setFixedSize(527, 332);
    // The order matters. The controls must exist before BindControls finds them by name, Wire and
    // SettingsToControls reach them only through the bound arrays, and the labels are fitted once
    // they carry their texts.
    BuildPages();
    BuildButtons();
    BindControls();
    Wire();
    // FormCreate
    SettingsToControls();
    PageControl1->setCurrentIndex(0);
    FitLabelsToText(this);
    CenterOnScreen(this);
}

TForm_SetEnv::~TForm_SetEnv() = default;

void TForm_SetEnv::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base class runs first, so the dialog is on screen, and the flag keeps every later
    // showing from widening it again.
    if (!widened_) {
        widened_ = true;
        WidenForCheckBoxes();
    }
}

void TForm_SetEnv::WidenForCheckBoxes() {
    // The page control has laid out the page it shows; the others take the
    // same size when they are first shown.
    const QSize page = PageControl1->currentWidget()->size();
    // Resizing the hidden pages now means their check boxes are measured against the same width as
    // the shown page's.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->resize(page);
    const int wider = FitCheckBoxesToText(this);
    if (wider <= 0)
        return;
    // A font that sets a check box's text wider than the page (Noto Sans
    // CJK in place of IPA P Gothic) widens the dialog by as much, the page
    // control with it and the buttons at the right with its edge, rather
    // than cut the text off.
    setFixedSize(width() + wider, height());
    // For example, with wider = 30 a dialog 527 wide becomes 557, the page control grows by 30,
    // and OK, Cancel and Help move 30 to the right.
    PageControl1->resize(PageControl1->width() + wider, PageControl1->height());
    for (QWidget* button : {static_cast<QWidget*>(BitBtn_OK), static_cast<QWidget*>(BitBtn_Cancel),
                            static_cast<QWidget*>(BitBtn_Help)})
        button->move(button->x() + wider, button->y());
}

void TForm_SetEnv::Wire() {
    connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_Default, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_DefaultClick);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_SetEnv::BitBtn_HelpClick);
    // These boxes gate other controls, so a click re-applies the enable rules at once rather than
    // when OK is pressed.
    connect(Box(&SetEnvValues::IsAnserTime), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsAnserTimeClick);
    connect(Box(&SetEnvValues::NoAgeinInterval), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_NoAgeinIntervalClick);
    connect(Box(&SetEnvValues::IsShowMean), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsShowMeanClick);
    connect(Box(&SetEnvValues::IsBlockStudy), &QCheckBox::clicked, this,
            &TForm_SetEnv::CheckBox_IsBlockStudyClick);
    connect(Button_DictionaryDir, &QPushButton::clicked, this,
            &TForm_SetEnv::Button_DictionaryDirClick);
    connect(Button_WaveDir, &QPushButton::clicked, this, &TForm_SetEnv::Button_WaveDirClick);
    connect(Button_OpenDictionaryProgramFile, &QPushButton::clicked, this,
            &TForm_SetEnv::Button_OpenDictionaryProgramFileClick);
}

namespace {

template <typename T> T* Bound(const QObject* dialog, const char* name) {
    // findChild searches all descendants by objectName, so a control may sit on any page; a name
    // that no control carries ends the program here, with the name in the message.
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("TForm_SetEnv: no control %s for the settings table", name);
    return control;
}

} // namespace

void TForm_SetEnv::BindControls() {
    // Each array is filled in its table's order, so index i of checkBoxes_, numberFields_ and
    // textFields_ always holds the control of row i of its table; Box, Number and Text rely on
    // that.
    for (std::size_t i = 0; i < SetEnvCheckBoxes.size(); ++i)
        checkBoxes_[i] = Bound<QCheckBox>(this, SetEnvCheckBoxes[i].control);
    for (std::size_t i = 0; i < SetEnvNumberFields.size(); ++i)
        numberFields_[i] = {Bound<QLineEdit>(this, SetEnvNumberFields[i].edit),
                            Bound<TUpDown>(this, SetEnvNumberFields[i].upDown)};
    for (std::size_t i = 0; i < SetEnvTextFields.size(); ++i)
        textFields_[i] = Bound<QLineEdit>(this, SetEnvTextFields[i].edit);
    reviewRetention_ = {Bound<QLineEdit>(this, SetEnvReviewRetentionField.edit),
                        Bound<TUpDown>(this, SetEnvReviewRetentionField.upDown)};
}

QCheckBox* TForm_SetEnv::Box(bool SetEnvValues::*value) const {
    // Compares member pointers along the table and returns the control at the same index; a field
    // the table lacks ends the program, since qFatal does not return.
    for (std::size_t i = 0; i < SetEnvCheckBoxes.size(); ++i)
        if (SetEnvCheckBoxes[i].value == value)
            return checkBoxes_[i];
    qFatal("TForm_SetEnv: a check box the settings table does not list");
}

const TForm_SetEnv::NumberControls& TForm_SetEnv::Number(std::int32_t SetEnvValues::*value) const {
    for (std::size_t i = 0; i < SetEnvNumberFields.size(); ++i)
        if (SetEnvNumberFields[i].value == value)
            return numberFields_[i];
    qFatal("TForm_SetEnv: a number field the settings table does not list");
}

QLineEdit* TForm_SetEnv::Text(std::string SetEnvValues::*value) const {
    for (std::size_t i = 0; i < SetEnvTextFields.size(); ++i)
        if (SetEnvTextFields[i].value == value)
            return textFields_[i];
    qFatal("TForm_SetEnv: a text field the settings table does not list");
}

void TForm_SetEnv::SettingsToControls() {
    ShowValues(SetEnvFromSettings(settings_));
}

void TForm_SetEnv::ShowValues(const SetEnvValues& v) {
    for (std::size_t i = 0; i < SetEnvCheckBoxes.size(); ++i)
        checkBoxes_[i]->setChecked(v.*SetEnvCheckBoxes[i].value);
    for (std::size_t i = 0; i < SetEnvNumberFields.size(); ++i) {
        // Both halves get the value: the edit shows its formatted text and the up-down takes it as
        // its position, so the two agree until the learner changes one.
        const std::int32_t value = v.*SetEnvNumberFields[i].value;
        numberFields_[i].edit->setText(QString::fromStdString(FormatNumberField(value)));
        numberFields_[i].upDown->SetPosition(value);
    }
    for (std::size_t i = 0; i < SetEnvTextFields.size(); ++i)
        textFields_[i]->setText(ToQt(v.*SetEnvTextFields[i].value));
    reviewRetention_.edit->setText(QString::fromStdString(FormatNumberField(v.ReviewRetention)));
    reviewRetention_.upDown->SetPosition(v.ReviewRetention);
    (v.NGWaveNextProblem ? RadioButton_NGWaveNextProblem : RadioButton_NGWaveShowProblem)
        ->setChecked(true);
    // Values reads the radio choice back as "not ShowProblem", so a choice shown here returns
    // unchanged. The enable rules run last so that the enabled states match the boxes just set,
    // also after Default.
    ApplyEnableRules();
}

SetEnvValues TForm_SetEnv::Values() {
    SetEnvValues v;
    for (std::size_t i = 0; i < SetEnvCheckBoxes.size(); ++i)
        v.*SetEnvCheckBoxes[i].value = checkBoxes_[i]->isChecked();
    // A disabled field keeps its value and gives it all the same.
    for (std::size_t i = 0; i < SetEnvNumberFields.size(); ++i)
        v.*SetEnvNumberFields[i].value = numberFields_[i].upDown->TakeFieldValue();
    for (std::size_t i = 0; i < SetEnvTextFields.size(); ++i)
        v.*SetEnvTextFields[i].value = FromQt(textFields_[i]->text());
    v.NGWaveNextProblem = !RadioButton_NGWaveShowProblem->isChecked();
    v.ReviewRetention = reviewRetention_.upDown->TakeFieldValue();
    return v;
}

void TForm_SetEnv::ControlsToSettings() {
    SetEnvToSettings(Values(), settings_);
}

void TForm_SetEnv::ApplyEnableRules() {
    // Only the four gating boxes are read into v; every other field keeps its default, and
    // SetEnvEnableRules gets v as it stands.
    SetEnvValues v;
    v.IsAnserTime = Box(&SetEnvValues::IsAnserTime)->isChecked();
    v.IsShowMean = Box(&SetEnvValues::IsShowMean)->isChecked();
    v.NoAgeinInterval = Box(&SetEnvValues::NoAgeinInterval)->isChecked();
    v.IsBlockStudy = Box(&SetEnvValues::IsBlockStudy)->isChecked();
    const SetEnvEnabled e = SetEnvEnableRules(v);
    // Each number setting has an edit and an up-down, and both change state together.
    const auto enable = [this](std::int32_t SetEnvValues::*field, bool enabled) {
        Number(field).edit->setEnabled(enabled);
        Number(field).upDown->setEnabled(enabled);
    };
    enable(&SetEnvValues::AnserTime, e.AnserTime);
    enable(&SetEnvValues::ShowMeanTime, e.ShowMeanTime);
    for (auto field : {&SetEnvValues::AgeinInterval1, &SetEnvValues::AgeinInterval2,
                       &SetEnvValues::AgeinInterval3})
        enable(field, e.AgeinIntervals);
    // The last-interval box goes with the three intervals, and the auto-next box goes with the
    // block count.
    Box(&SetEnvValues::AgeinIntervalLast)->setEnabled(e.AgeinIntervals);
    enable(&SetEnvValues::BlockCount, e.BlockControls);
    Box(&SetEnvValues::IsBlockAutoNext)->setEnabled(e.BlockControls);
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

void TForm_SetEnv::CheckBox_IsBlockStudyClick() {
    UpdateBlockControls();
}

void TForm_SetEnv::BitBtn_OKClick() {
    // Read before ControlsToSettings overwrites it, so the test below compares old with new: 90
    // left at 90 writes nothing more, while 90 set to 80 writes 80.
    const std::int32_t retention = settings_.ReviewRetention;
    ControlsToSettings();
    // The dialog closes as confirmed even when the file refuses the write:
    // the settings in memory hold what the learner set, and the main window
    // applies them. The error box comes after it has closed.
    struct AcceptAnyway {
        QDialog* dialog;
        ~AcceptAnyway() { dialog->accept(); }
    } accept{this};
    // The guard's destructor accepts when the function is left, normally or by an exception, so an
    // exception from SaveIniFile still closes the dialog but leaves out the retention write.
    settings_.SaveIniFile();
    // Written on its own, and only when changed: a full save writes the
    // keys it always wrote.
    if (settings_.ReviewRetention != retention)
        settings_.SaveReviewRetention(settings_.ReviewRetention);
}

void TForm_SetEnv::BitBtn_DefaultClick() {
    // Only the controls change; the settings object stays as it was until OK, and Cancel leaves it
    // so.
    ShowValues(SetEnvDefaults(settings_));
}

void TForm_SetEnv::BitBtn_HelpClick() {
    launcher_.OpenDocument(settings_.HelpFileName);
}

void TForm_SetEnv::ChooseFolderInto(QLineEdit* field) {
    // A relative folder is the program folder's, as the program reads it,
    // by the name the system knows it by (the program folder's may have no
    // CP932 form).
    const QString named =
        QString::fromStdString(ToSystemPath(settings_.FromProgramDir(FromQt(field->text()))));
    // The chooser starts in the field's folder when that names an existing directory. Otherwise,
    // as with an empty field or a removed folder, it starts in the current directory.
    const QString start =
        !named.isEmpty() && QFileInfo(named).isDir() ? named : QDir::currentPath();
    // A chosen folder is made absolute and cleaned, so "/data/../dict/" becomes "/dict"; a
    // cancelled chooser leaves the field as it was.
    if (std::optional<QString> folder = choosers_->ChooseFolder(this, start))
        field->setText(QDir::cleanPath(QFileInfo(*folder).absoluteFilePath()));
}

void TForm_SetEnv::Button_DictionaryDirClick() {
    ChooseFolderInto(Text(&SetEnvValues::DictionaryDir));
}

void TForm_SetEnv::Button_WaveDirClick() {
    ChooseFolderInto(Text(&SetEnvValues::WaveDir));
}

void TForm_SetEnv::Button_OpenDictionaryProgramFileClick() {
    // OpenDialog_OpenDictionaryPogramFile. Programs here carry no ".exe":
    // the first choice offers every file, as the second does.
    QLineEdit* field = Text(&SetEnvValues::OpenDictionaryProgramFile);
    const QStringList filters = {QStringLiteral("プログラム (*)"), QStringLiteral("全て (*)")};
    // The field's current text is the dialog's starting file name, and the chosen file's absolute
    // path goes through ProgramFieldText before it fills the field.
    if (std::optional<QString> file = choosers_->ChooseFile(
            this, QStringLiteral("プログラムファイルの選択"), filters, field->text()))
        field->setText(ToQt(ProgramFieldText(FromQt(QFileInfo(*file).absoluteFilePath()))));
}

} // namespace vokabo
