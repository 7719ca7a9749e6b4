// The main window's search mode: the start button searches, a click on a
// column's header sorts, the pronunciation button follows the row selected
// last. The rules are the session's (StudySession, DictionarySearch); the list
// shows them through SearchModel.
#include "ui/MainForm.h"
#include "ui/QtText.h"
#include "ui/SearchModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace vokabo {
namespace {

// A wait cursor while a step over a million rows runs; it goes with the step,
// however it ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TMainForm::SetUpSearchList() {
    // A table view rather than a tree view: a tree view keeps an item of its
    // own for every row, which for a million rows costs more time and memory
    // than the rows themselves. Without grid and row numbers it looks as a
    // list in report style does.
    ListView_Search->setShowGrid(false);
    ListView_Search->setWordWrap(false);
    ListView_Search->setCornerButtonEnabled(false);
    ListView_Search->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_Search->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Search->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_Search->setTabKeyNavigation(false);
    QHeaderView* rows = ListView_Search->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ListView_Search->fontMetrics().height() + 4);
    // The selected row stays marked while another control has the focus.
    QPalette palette = ListView_Search->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView_Search->setPalette(palette);
}

void TMainForm::WireSearch() {
    // The columns exist once the model over the session's search is set.
    searchModel_ = new SearchModel(session_->Search(), this);
    ListView_Search->setModel(searchModel_);
    QHeaderView* header = ListView_Search->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    // The widths stay as they are: measuring the contents of a million rows
    // would read them all.
    header->setSectionResizeMode(QHeaderView::Interactive);
    ListView_Search->setColumnWidth(0, 150);
    ListView_Search->setColumnWidth(1, 600);
    ListView_Search->setColumnWidth(2, 200);
    connect(ListView_Search->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainForm::ListView_SearchColumnClick);
    connect(ListView_Search->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::ListView_SearchChange);
}

void TMainForm::SearchRequested() {
    SearchDictionary();
}

void TMainForm::SearchDictionary() {
    WaitCursor wait;
    SearchFields fields = SearchFields::WordAndMeaning;
    if (!RadioButton_SearchAll->isChecked()) {
        if (RadioButton_SearchWord->isChecked())
            fields = SearchFields::Word;
        else if (RadioButton_SearchMean->isChecked())
            fields = SearchFields::Meaning;
    }
    // The list is emptied first: the error boxes of malformed lines may let
    // it repaint while the search runs.
    searchModel_->Clear();
    const bool found = session_->SearchDictionary(FromQt(Edit_Search->text()), fields);
    searchModel_->Refresh();
    ListView_Search->horizontalHeader()->setSortIndicatorShown(false);
    if (!found)
        return;
    // The first row selected sets the pronunciation button.
    const QModelIndex first = searchModel_->index(0, 0);
    ListView_Search->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    ListView_Search->scrollToTop();
}

std::optional<std::size_t> TMainForm::SelectedSearchRow() const {
    const QModelIndex current = ListView_Search->selectionModel()->currentIndex();
    if (current.isValid() && ListView_Search->selectionModel()->isRowSelected(current.row()))
        return static_cast<std::size_t>(current.row());
    return std::nullopt;
}

void TMainForm::ListView_SearchColumnClick(int column) {
    WaitCursor wait;
    const std::optional<SearchSortShown> shown = session_->SortSearch(column, SelectedSearchRow());
    if (!shown)
        return;
    searchModel_->Refresh();

    QHeaderView* header = ListView_Search->horizontalHeader();
    header->setSortIndicator(column, shown->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    if (shown->select)
        ListView_Search->selectionModel()->setCurrentIndex(
            searchModel_->index(static_cast<int>(*shown->select), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (session_->Search().RowCount() == 0)
        return;
    // The sorted list is shown from its top, whose rows the click has chosen.
    ListView_Search->scrollToTop();
}

void TMainForm::ListView_SearchChange(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    // A row that becomes selected, or else one that stops being so, sets the
    // button from its wave-file name.
    const QModelIndexList rows = !selected.isEmpty() ? selected.indexes() : deselected.indexes();
    if (rows.isEmpty())
        return;
    session_->SearchRowChanged(static_cast<std::size_t>(rows.first().row()));
}

} // namespace vokabo
