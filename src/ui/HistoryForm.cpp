#include "ui/HistoryForm.h"

#include "history/HistoryTable.h"
#include "ui/DialogLook.h"
#include "ui/Fonts.h"
#include "ui/HistoryModel.h"
#include "ui/WidgetHelpers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <array>

namespace vokabo {
namespace {

constexpr int ClientWidth = 657;
constexpr int ClientHeight = 401;
constexpr std::array<int, HistoryColumnCount> ColumnWidths{93, 50, 120, 60, 62, 60, 300};

// The viewer is made at start-up and mostly never opened: while it is hidden
// its list leaves its geometry alone, since the tree view lays out every row
// to size its scroll bars (a history of years is a hundred thousand rows).
// It does so when shown.
class HistoryListView final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void updateGeometries() override {
        if (!isVisible()) {
            geometriesPending_ = true;
            return;
        }
        QTreeView::updateGeometries();
    }

    void showEvent(QShowEvent* event) override {
        QTreeView::showEvent(event);
        if (geometriesPending_) {
            geometriesPending_ = false;
            QTreeView::updateGeometries();
        }
    }

private:
    bool geometriesPending_ = false;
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
    ListView_StudyHistory->setRootIsDecorated(false);
    ListView_StudyHistory->setItemsExpandable(false);
    ListView_StudyHistory->setUniformRowHeights(true);
    ListView_StudyHistory->setAllColumnsShowFocus(true);
    ListView_StudyHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_StudyHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_StudyHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    model_ = new HistoryModel(this);
    ListView_StudyHistory->setModel(model_);
    QHeaderView* header = ListView_StudyHistory->header();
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
