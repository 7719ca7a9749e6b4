// The main window's side of bringing a word list in: the file menu's command,
// the file dialog (through the choosers' seam, which tests answer), then the
// import dialog; what follows a written dictionary is the session's
// (StudySession::DictionaryImported).
#include "settings/IniFileUnit.h"
#include "ui/import/ImportDialog.h"
#include "ui/main/MainForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QAction>
#include <QDir>

namespace vokabo {

void TMainForm::SetFileChoosers(SetEnvChoosers* choosers) {
    choosers_ = choosers;
}

void TMainForm::Menu_File_ImportWordListClick() {
    FileDialogChoosers desktop;
    SetEnvChoosers& choosers = choosers_ ? *choosers_ : desktop;
    const std::optional<QString> source = choosers.ChooseFile(
        this, QStringLiteral("単語リストの取り込み"),
        {QStringLiteral("単語リスト (*.csv *.tsv *.txt *.kvtml *.apkg *.colpkg)"),
         QStringLiteral("すべてのファイル (*)")},
        QDir::homePath());
    if (!source)
        return;
    const ImportPlaces places{settings_.FromProgramDir(settings_.DictionaryDir),
                              settings_.FromProgramDir(settings_.WaveDir)};
    std::unique_ptr<ImportDialog> dialog =
        ImportDialog::Create(*source, places, MessageBoxPrompts(this), this);
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    session_->DictionaryImported(dialog->writtenDictionary());
}

} // namespace vokabo
