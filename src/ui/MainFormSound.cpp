// The main window's pronunciation button: the word of the current problem,
// or in the search mode the word of the selected result row.
#include "platform/Sound.h"
#include "settings/IniFileUnit.h"
#include "study/ModeLayout.h"
#include "text/Cp932.h"
#include "ui/MainForm.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTreeView>

namespace vokabo {

void TMainForm::BitBtn_PronunciationClick() {
    const int mode = ComboBox_AnserType->currentIndex();
    if (mode >= atTangoInput && mode <= atWave) {
        if (SplitProblemLine(dictionary_, problems_, run_.ProblemNo) < 0)
            return;
        const std::vector<std::string>& fields = dictionary_.Fields();
        if (fields.size() < 4)
            return;
        // An empty name leaves the folder itself, which plays nothing.
        sound_.PlayAsync(settings_.WaveDir + "/" + fields[3]);
    } else if (mode == atSearch) {
        QItemSelectionModel* selection = ListView_Search->selectionModel();
        if (!selection || !ListView_Search->model())
            return;
        const QModelIndexList rows = selection->selectedRows();
        if (rows.isEmpty())
            return;
        // The third column holds the wave-file name.
        const QString name = rows.first().siblingAtColumn(2).data().toString();
        sound_.PlayAsync(settings_.WaveDir + "/" + Utf16ToCp932(name.toStdU16String()));
    }
}

} // namespace vokabo
