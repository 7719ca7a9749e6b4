// The history viewer: every recorded study run, newest first, sortable by any
// column. Made once at start-up, hidden, after the other dialogs; it reads the
// history file then and keeps its rows, their order and the directions of the
// columns from one opening to the next.
#pragma once

#include "history/StudyHistory.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace vokabo {

class HistoryModel;
class HistoryTable;

class TForm_StudyHistory : public QDialog {
    Q_OBJECT

public:
    // Reads the history file through the store (LoadStudyHistory).
    explicit TForm_StudyHistory(StudyHistory& history, QWidget* parent = nullptr);

    // Reads the history file and lists its records in the file's order.
    void LoadStudyHistory();
    // A record the store has just saved: its row goes in at the top.
    void AddRecord(const HistoryRecord& record);
    // Shows the dialog and returns when it has been closed.
    void ShowHistory();

    const HistoryTable& Table() const;

public slots:
    void ListView_StudyHistoryColumnClick(int column);

private:
    StudyHistory& history_;
    HistoryModel* model_ = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTableView* ListView_StudyHistory = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace vokabo
