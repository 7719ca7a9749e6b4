// The main window's side of the history viewer: the menu command that opens
// it. New records reach it through HistoryRecordAdded (MainFormStudy.cpp).
#include "ui/HistoryForm.h"
#include "ui/MainForm.h"

#include <QAction>

namespace vokabo {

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

} // namespace vokabo
