#include "ui/main/SearchPanel.h"

#include "session/StudySession.h"
#include "ui/look/QtText.h"
#include "ui/look/WidgetHelpers.h"
#include "ui/main/SearchModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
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

SearchPanel::SearchPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel_Search"));
    setGeometry(0, 44, 565, 373);
    setFrameStyle(QFrame::NoFrame);

    auto* label3 = MakeLabel(this, "Label3", QStringLiteral("検索文字列(&M):"), {16, 14, 96, 16});
    Edit_Search = Make<QLineEdit>(this, "Edit_Search", {112, 10, 300, 24});
    label3->setBuddy(Edit_Search);
    RadioButton_SearchAll = Make<QRadioButton>(this, "RadioButton_SearchAll", {16, 42, 150, 20});
    RadioButton_SearchAll->setText(QStringLiteral("単語と意味で検索(&A)"));
    RadioButton_SearchAll->setChecked(true);
    RadioButton_SearchWord = Make<QRadioButton>(this, "RadioButton_SearchWord", {176, 42, 120, 20});
    RadioButton_SearchWord->setText(QStringLiteral("単語の検索(&B)"));
    RadioButton_SearchMean = Make<QRadioButton>(this, "RadioButton_SearchMean", {306, 42, 120, 20});
    RadioButton_SearchMean->setText(QStringLiteral("意味の検索(&C)"));
    MakeLabel(this, "Label15",
              QStringLiteral("※検索文字列を空で検索すると全ての単語が検索結果に表示されます。"),
              {16, 70, 540, 16});
    auto* label6 = MakeLabel(this, "Label6", QStringLiteral("検索結果(&N):"), {16, 98, 90, 16});
    MakeLabel(this, "Label9",
              QStringLiteral("※下記リストのカラム部分をクリックするとソートできます。"),
              {112, 98, 440, 16});
    ListView_Search = Make<QTableView>(this, "ListView_Search", {16, 118, 533, 247});
    ListView_Search->setAccessibleName(QStringLiteral("検索結果"));
    SetUpList();
    label6->setBuddy(ListView_Search);
    hide();
    setEnabled(false);
}

SearchPanel::~SearchPanel() = default;

void SearchPanel::SetUpList() {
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

void SearchPanel::SetSession(StudySession& session) {
    session_ = &session;
    WireList();
}

void SearchPanel::WireList() {
    // The columns exist once the model over the session's search is set.
    model_ = new SearchModel(session_->Search(), this);
    ListView_Search->setModel(model_);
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
    connect(header, &QHeaderView::sectionClicked, this, &SearchPanel::ListView_SearchColumnClick);
    connect(ListView_Search->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SearchPanel::ListView_SearchChange);
}

void SearchPanel::SearchDictionary() {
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
    model_->Clear();
    const std::optional<std::size_t> select =
        session_->SearchDictionary(FromQt(Edit_Search->text()), fields);
    model_->Refresh();
    ListView_Search->horizontalHeader()->setSortIndicatorShown(false);
    if (!select)
        return;
    Select(*select);
    ListView_Search->scrollToTop();
}

void SearchPanel::ListView_SearchColumnClick(int column) {
    WaitCursor wait;
    const std::optional<SearchSortShown> shown = session_->SortSearch(column, CurrentSelectedRow());
    if (!shown)
        return;
    model_->Refresh();

    QHeaderView* header = ListView_Search->horizontalHeader();
    header->setSortIndicator(column, shown->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    if (shown->select)
        Select(*shown->select);
    if (session_->Search().RowCount() == 0)
        return;
    // The sorted list is shown from its top, whose rows the click has chosen.
    ListView_Search->scrollToTop();
}

void SearchPanel::ListView_SearchChange(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
    // A row that becomes selected, or else one that stops being so, sets the
    // button from its wave-file name.
    const QModelIndexList rows = !selected.isEmpty() ? selected.indexes() : deselected.indexes();
    if (rows.isEmpty())
        return;
    session_->SearchRowChanged(static_cast<std::size_t>(rows.first().row()));
}

std::optional<std::size_t> SearchPanel::SelectedRow() const {
    const QModelIndexList rows = ListView_Search->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(rows.first().row());
}

std::optional<std::size_t> SearchPanel::CurrentSelectedRow() const {
    const QModelIndex current = ListView_Search->selectionModel()->currentIndex();
    if (current.isValid() && ListView_Search->selectionModel()->isRowSelected(current.row()))
        return static_cast<std::size_t>(current.row());
    return std::nullopt;
}

void SearchPanel::Select(std::size_t row) {
    ListView_Search->selectionModel()->setCurrentIndex(model_->index(static_cast<int>(row), 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
}

} // namespace vokabo
