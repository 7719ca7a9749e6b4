// The rows of ListView_Search as a Qt table model over the core's search
// results: a row is made into text only when the list paints it, so a
// million rows are listed as fast as a dozen.
#pragma once

#include <QAbstractTableModel>
#include <cstddef>

namespace vokabo {

class DictionarySearch;

class SearchModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SearchModel(const DictionarySearch& search, QObject* parent = nullptr);

    // Empties the list before the results change under it.
    void Clear();
    // Shows the results as they are now.
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const DictionarySearch& search_;
    // The rows the view knows of; the results may hold others while a
    // search runs (its error boxes let the list repaint meanwhile).
    std::size_t rows_ = 0;
};

} // namespace vokabo
