/*
 * Lists the study history's rows to a Qt view as a flat table over HistoryTable, with column
 * captions and alignment taken from kColumns. The view asks for a cell's text through data, which
 * cuts the row into cells through CellsOf and keeps one row's cells cached. Each change to the
 * table (Load, ColumnClick, AddAtTop) happens between Qt's begin and end notifications and clears
 * that cache, because afterwards a row number may stand for a different line.
 */
#include "ui/history/HistoryModel.h"

#include "text/Cp932.h"
#include "ui/look/QtText.h"

#include <array>

namespace vokabo {
namespace {

// A column's header caption and whether its cells are centred.
struct Column {
    const char16_t* caption;
    bool centred;
};

// Captions in the order of a record's fields; the counts are centred.
constexpr std::array<Column, HistoryColumnCount> kColumns{{
    {u"日時", false},
    {u"状態", false},
    {u"学習方法", false},
    {u"単語数", true},
    {u"不正解数", true},
    {u"ブロック", true},
    {u"辞書ファイル名", false},
}};

// The column must lie in 0..HistoryColumnCount-1. Both callers check this before calling.
QVariant Alignment(int column) {
    const bool centred = kColumns[static_cast<std::size_t>(column)].centred;
    return QVariant::fromValue(
        Qt::Alignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
}

} // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no cell has children.
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(HistoryColumnCount);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // The bounds are checked before the column indexes kColumns and the row reaches the cache.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return Alignment(index.column());
    // The tooltip gives the same text as the cell, so a cell cut short can be read whole by
    // hovering.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const HistoryRow& row = CellsOf(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // A missing cell shows nothing, as an absent sub-item does.
    if (column >= row.size())
        return {};
    return ToQt(row[column]);
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return Alignment(section);
    if (role != Qt::DisplayRole)
        return {};
    return QString::fromUtf16(kColumns[static_cast<std::size_t>(section)].caption);
}

// The cache is keyed by the row number alone and refilled in place. After any change that can move
// rows it must be forgotten, or a number would return another line's cells.
const HistoryRow& HistoryModel::CellsOf(int row) const {
    if (row != cachedRow_) {
        table_.CellsOf(static_cast<std::size_t>(row), cells_);
        cachedRow_ = row;
    }
    return cells_;
}

void HistoryModel::Load(const LineList& lines) {
    beginResetModel();
    table_.Load(lines);
    ForgetCells();
    endResetModel();
}

void HistoryModel::ColumnClick(int column) {
    // A negative section is ignored.
    if (column < 0)
        return;
    // Every row may move: the view forgets its rows rather than keeping a
    // hundred thousand persistent places up to date.
    beginResetModel();
    table_.ColumnClick(static_cast<std::size_t>(column));
    ForgetCells();
    endResetModel();
}

void HistoryModel::AddAtTop(const HistoryRecord& record) {
    // Inserting at row 0 moves every row down by one, so a cached row 3 would now hold the cells
    // that belong to row 4. That is why the cache is forgotten here too.
    beginInsertRows(QModelIndex(), 0, 0);
    table_.AddAtTop(record);
    ForgetCells();
    endInsertRows();
}

} // namespace vokabo
