// The main window's search mode: the start button searches, a click on a
// column's header sorts, the pronunciation button follows the row selected
// last and plays it. The rules are DictionarySearch's; the list shows them
// through SearchModel.
#include "platform/Sound.h"
#include "settings/IniFileUnit.h"
#include "study/ModeLayout.h"
#include "text/Cp932.h"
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
    searchModel_ = new SearchModel(search_, this);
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
    // The selected row stays marked while another control has the focus.
    QPalette palette = ListView_Search->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView_Search->setPalette(palette);
}

void TMainForm::WireSearch() {
    connect(ListView_Search->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainForm::ListView_SearchColumnClick);
    connect(ListView_Search->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::ListView_SearchChange);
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
    search_.SearchDictionary(FromQt(Edit_Search->text()), fields);
    searchModel_->Refresh();
    ListView_Search->horizontalHeader()->setSortIndicatorShown(false);
    if (search_.RowCount() == 0) {
        // Nothing is left to play.
        BitBtn_Pronunciation->setEnabled(false);
        return;
    }
    const QModelIndex first = searchModel_->index(0, 0);
    ListView_Search->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    ListView_Search->scrollToTop();
}

void TMainForm::ListView_SearchColumnClick(int column) {
    if (column < 0 || column >= SearchColumnCount)
        return;
    WaitCursor wait;
    // The selected entry stays selected wherever the sort puts it.
    const QModelIndex current = ListView_Search->selectionModel()->currentIndex();
    const bool selected =
        current.isValid() && ListView_Search->selectionModel()->isRowSelected(current.row());
    std::size_t follow = selected ? static_cast<std::size_t>(current.row()) : 0;
    search_.ListView_SearchColumnClick(column, &follow);
    searchModel_->Refresh();

    QHeaderView* header = ListView_Search->horizontalHeader();
    header->setSortIndicator(column, search_.SearchSortOrder[static_cast<std::size_t>(column)] == 1
                                         ? Qt::AscendingOrder
                                         : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    if (search_.RowCount() == 0)
        return;
    if (selected)
        ListView_Search->selectionModel()->setCurrentIndex(
            searchModel_->index(static_cast<int>(follow), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    const auto row = static_cast<std::size_t>(rows.first().row());
    if (row < search_.RowCount())
        BitBtn_Pronunciation->setEnabled(search_.PronunciationEnabled(row));
}

void TMainForm::PlaySearchSelection() {
    const QModelIndexList rows = ListView_Search->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const auto row = static_cast<std::size_t>(rows.first().row());
    if (row < search_.RowCount())
        sound_.PlayAsync(search_.PronunciationPath(row, settings_));
}

} // namespace vokabo
