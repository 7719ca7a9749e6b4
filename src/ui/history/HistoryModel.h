// The rows of ListView_StudyHistory as a Qt table model over the core's
// HistoryTable. A row is cut into cells, and a cell turned into display text,
// only when the view asks for it, so a history of a hundred thousand records
// opens at once.
#pragma once

#include "history/HistoryTable.h"

#include <QAbstractTableModel>

namespace vokabo {

class HistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit HistoryModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rows of the history's lines, in the file's order.
    void Load(const LineList& lines);
    // Sorts by the clicked column (its direction turns).
    void ColumnClick(int column);
    // A stored record's row, at the top.
    void AddAtTop(const HistoryRecord& record);

    const HistoryTable& Table() const { return table_; }

private:
    // The cells of the row last asked for: the view asks for a row's cells
    // one after another, so a line is cut once for all of them.
    const HistoryRow& CellsOf(int row) const;
    void ForgetCells() const { cachedRow_ = -1; }

    HistoryTable table_;
    mutable int cachedRow_ = -1;
    mutable HistoryRow cells_;
};

} // namespace vokabo
