#include "ui/history/HistoryForm.h"

#include "history/HistoryTable.h"
#include "ui/history/HistoryModel.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/WidgetHelpers.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <array>

namespace vokabo {
namespace {

constexpr int ClientWidth = 657;
constexpr int ClientHeight = 401;
constexpr std::array<int, HistoryColumnCount> ColumnWidths{93, 50, 120, 60, 62, 60, 300};

// A cell of the list never shows the focus by itself: the list frames the
// current row whole.
class RowFocusDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// The list of runs, as a report list shows them. A table view with rows of
// one fixed height finds a row by arithmetic, where a tree view makes an
// entry for every row at its first layout, whatever its row heights (a
// history of years is a hundred thousand rows). The little left row by row,
// the hidden row header's few bytes a row, waits for the first opening, as
// do the rows' height and the scroll bars: the viewer is made at every start
// and mostly never opened. The keys keep a report list's meaning: Home and
// End go to the first and the last run, Page Up a page up from the current
// row's top, Left and Right scroll sideways, Tab leaves the list.
class HistoryListView final : public QTableView {
public:
    explicit HistoryListView(QWidget* parent) : QTableView(parent) {
        setShowGrid(false);
        setWordWrap(false);
        setTabKeyNavigation(false);
        setCornerButtonEnabled(false);
        setHorizontalScrollMode(ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItemDelegate(new RowFocusDelegate(this));
    }

    void setModel(QAbstractItemModel* model) override {
        QTableView::setModel(model);
        if (!shown_)
            verticalHeader()->setModel(nullptr);
    }

protected:
    void showEvent(QShowEvent* event) override {
        if (!shown_) {
            shown_ = true;
            FitRowHeight();
            verticalHeader()->setModel(model());
            // The header made a selection of its own with the model.
            verticalHeader()->setSelectionModel(selectionModel());
        }
        QTableView::showEvent(event);
        if (geometriesPending_) {
            geometriesPending_ = false;
            updateGeometries();
        }
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        const int column = current.isValid() ? current.column() : 0;
        switch (action) {
        case MoveHome:
            return model()->index(0, column);
        case MoveEnd:
            return model()->index(model()->rowCount() - 1, column);
        case MovePageUp: {
            // A page above the current row's top edge, not its bottom one.
            const int row = rowAt(visualRect(current).top() - viewport()->height());
            return model()->index(std::max(row, 0), column);
        }
        case MoveLeft:
        case MoveRight: {
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value() +
                          (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
            return current;
        }
        default:
            return QTableView::moveCursor(action, modifiers);
        }
    }

    // The focus frame goes round the current row, across every column, in the
    // colour of its selection, as a report list draws it.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        const QModelIndex current = currentIndex();
        if (!hasFocus() || !current.isValid())
            return;
        QStyleOptionViewItem view;
        initViewItemOption(&view);
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(view);
        frame.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group =
            view.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const bool selected = selectionModel()->isSelected(current.siblingAtColumn(0));
        frame.backgroundColor =
            view.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        const QHeaderView* columns = horizontalHeader();
        frame.rect = QRect(-columns->offset(), rowViewportPosition(current.row()),
                           columns->length(), rowHeight(current.row()));
        QPainter painter(viewport());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }

    // Scrolled to the end, a table view shows its last row at the bottom edge
    // and a part of a row at the top; a report list keeps the top row whole
    // and leaves room under the last one.
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        KeepTopRowWhole();
    }

    void updateGeometries() override {
        if (!isVisible()) {
            geometriesPending_ = true;
            return;
        }
        QTableView::updateGeometries();
        KeepTopRowWhole();
    }

    void changeEvent(QEvent* event) override {
        QTableView::changeEvent(event);
        if (shown_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            FitRowHeight();
    }

private:
    bool shown_ = false;
    bool geometriesPending_ = false;

    void KeepTopRowWhole() {
        QHeaderView* rows = verticalHeader();
        const int top = verticalScrollBar()->value();
        if (verticalScrollMode() != ScrollPerItem || top >= rows->count())
            return;
        const int offset = rows->sectionPosition(top);
        if (rows->offset() != offset) {
            rows->setOffset(offset);
            viewport()->update();
        }
    }

    // The height the item delegate asks for a line of the list's text, kanji
    // and Latin letters alike, in this font and style.
    void FitRowHeight() {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("日時 Ag 09");
        const int height =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
        verticalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setDefaultSectionSize(height);
    }
};

} // namespace

TForm_StudyHistory::TForm_StudyHistory(StudyHistory& history, QWidget* parent)
    : QDialog(parent, FixedDialogFlags), history_(history) {
    setObjectName(QStringLiteral("Form_StudyHistory"));
    setWindowTitle(QStringLiteral("学習履歴"));
    setFont(JapaneseFont(12));
    setFixedSize(ClientWidth, ClientHeight);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("学習を行うと自動で履歴が保存されます。"),
                       {16, 10, 625, 16});
    Label2 = MakeLabel(this, "Label2",
                       QStringLiteral("※下記リストのカラムをクリックするとソートできます。"),
                       {16, 30, 625, 16});

    // Made before the list so that the list, made later, lies above it: Esc
    // reaches it through the dialog, the mouse and Tab never do.
    BitBtn1 = Make<QPushButton>(this, "BitBtn1", {20, 60, 8, 8});
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    BitBtn1->setAutoDefault(false);
    BitBtn1->setAccessibleName(QStringLiteral("閉じる"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    ListView_StudyHistory =
        Make<HistoryListView>(this, "ListView_StudyHistory", {16, 52, 625, 290});
    ListView_StudyHistory->setAccessibleName(QStringLiteral("学習履歴"));
    ListView_StudyHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_StudyHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_StudyHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    model_ = new HistoryModel(this);
    ListView_StudyHistory->setModel(model_);
    QHeaderView* header = ListView_StudyHistory->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (std::size_t c = 0; c < ColumnWidths.size(); ++c)
        ListView_StudyHistory->setColumnWidth(static_cast<int>(c), ColumnWidths[c]);
    // The widths were chosen for another desktop's font; a start time cut
    // short is useless, so the first column is widened to hold one whole.
    const int cellMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    const int dateWidth =
        ListView_StudyHistory->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00 00:00")) +
        cellMargins;
    ListView_StudyHistory->setColumnWidth(0, std::max(ColumnWidths[0], dateWidth));
    connect(header, &QHeaderView::sectionClicked, this,
            &TForm_StudyHistory::ListView_StudyHistoryColumnClick);

    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral(" OK"), {284, 352, 89, 37},
                         QStyle::SP_DialogOkButton);
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    LoadStudyHistory();
}

void TForm_StudyHistory::LoadStudyHistory() {
    history_.LoadStudyHistory();
    model_->Load(history_.Lines());
}

void TForm_StudyHistory::AddRecord(const HistoryRecord& record) {
    model_->AddAtTop(record);
}

void TForm_StudyHistory::ShowHistory() {
    ListView_StudyHistory->setFocus();
    CenterOnScreen(this);
    exec();
}

const HistoryTable& TForm_StudyHistory::Table() const {
    return model_->Table();
}

void TForm_StudyHistory::ListView_StudyHistoryColumnClick(int column) {
    model_->ColumnClick(column);
}

} // namespace vokabo
