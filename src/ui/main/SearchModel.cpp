/*
 * Serves the search results as a flat table. rows_ is the count the view is told: Refresh copies
 * it from the search and Clear sets it to zero, each inside a model reset so the view drops every
 * row it has cached. Cells are fetched from the search only when asked, as display text only, and
 * items can be selected but not edited.
 */
#include "ui/main/SearchModel.h"

#include "search/DictionarySearch.h"
#include "text/Cp932.h"
#include "ui/look/QtText.h"

#include <limits>

namespace vokabo {

SearchModel::SearchModel(const DictionarySearch& search, QObject* parent)
    : QAbstractTableModel(parent), search_(search) {}

void SearchModel::Clear() {
    beginResetModel();
    rows_ = 0;
    endResetModel();
}

void SearchModel::Refresh() {
    beginResetModel();
    rows_ = search_.RowCount();
    endResetModel();
}

int SearchModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // A view counts its rows in int.
    constexpr std::size_t Most = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // The count is clamped rather than narrowed, so a count above the largest int is listed as
    // that many rows instead of wrapping to a negative number.
    return static_cast<int>(rows_ < Most ? rows_ : Most);
}

int SearchModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SearchColumnCount;
}

QVariant SearchModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Both counts are checked: a Refresh can be pending while the results have shrunk, and a row
    // past either count comes back empty.
    if (row >= rows_ || row >= search_.RowCount())
        return {};
    return ToQt(search_.Cell(row, index.column()));
}

QVariant SearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("単語");
    case 1:
        return QStringLiteral("意味");
    case 2:
        return QStringLiteral("音声ファイル名");
    default:
        return {};
    }
}

Qt::ItemFlags SearchModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vokabo
