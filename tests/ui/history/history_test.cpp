// The history viewer against a real history file in a temporary program
// folder: its controls, the rows it reads, sorting by a click on a column
// heading, OK and Esc, and, in the real main window, Ctrl+G, the menu item
// locked during a run, and a new record at the top of a sorted list.
#include "fakes/FakePrompt.h"
#include "history/HistoryTable.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/history/HistoryForm.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakePrompt;

namespace {

constexpr int kDate = 0;
constexpr int kStatus = 1;
constexpr int kWords = 3;
constexpr int kDictionary = 6;

using vokabo::test::Find;
using vokabo::test::WhileShown;

// A record's line in the file: date, status, words; the rest fixed.
std::string Line(const char* date, const char* status, const char* words) {
    return "\"" + std::string(date) + "\"," + Sjis(status) + "," + Sjis("単語の入力") + "," +
           words + ",2,1,Sample.csv\r\n";
}

class HistoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TIniFileUnit> settings_;
    FakePrompt prompt_;
    std::unique_ptr<StudyHistory> history_;

    QString Path(const QString& rel) const { return dir_->path() + "/" + rel; }
    void Write(const QString& rel, const std::string& bytes) const {
        QFile f(Path(rel));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::unique_ptr<TForm_StudyHistory> MakeForm(const std::string& historyFile) {
        if (!historyFile.empty())
            Write("vokabo.his", historyFile);
        settings_ = std::make_unique<TIniFileUnit>(Path("vokabo").toStdString());
        history_ = std::make_unique<StudyHistory>(*settings_, prompt_);
        return std::make_unique<TForm_StudyHistory>(*history_);
    }
    static QTableView* List(QWidget* form) {
        return Find<QTableView>(form, "ListView_StudyHistory");
    }
    // Column c of every row as shown, top to bottom.
    static QStringList Column(QWidget* form, int c) {
        QAbstractItemModel* model = List(form)->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }
    // A click on the heading of column c, as the learner makes it.
    static void ClickHeading(QWidget* form, int c) {
        QHeaderView* header = List(form)->horizontalHeader();
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        prompt_.messages.clear();
    }
    void cleanup() {
        history_.reset();
        settings_.reset();
        dir_.reset();
    }

    void formHasItsControls() {
        auto form = MakeForm({});
        QCOMPARE(form->windowTitle(), QStringLiteral("学習履歴"));
        QCOMPARE(form->size(), QSize(657, 401));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(Find<QLabel>(form.get(), "Label1")->text(),
                 QStringLiteral("学習を行うと自動で履歴が保存されます。"));
        QCOMPARE(Find<QLabel>(form.get(), "Label2")->text(),
                 QStringLiteral("※下記リストのカラムをクリックするとソートできます。"));

        QTableView* list = List(form.get());
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        const struct {
            const char* caption;
            int width;
            bool centred;
        } columns[] = {{"日時", 93, false},           {"状態", 50, false},
                       {"学習方法", 120, false},      {"単語数", 60, true},
                       {"不正解数", 62, true},        {"ブロック", 60, true},
                       {"辞書ファイル名", 300, false}};
        QCOMPARE(list->model()->columnCount(), 7);
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(),
                     QString::fromUtf8(columns[c].caption));
            // The start time is never cut short: its column may be wider.
            if (c == kDate)
                QVERIFY(list->columnWidth(c) >= columns[c].width);
            else
                QCOMPARE(list->columnWidth(c), columns[c].width);
            const auto align = list->model()
                                   ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                                   .value<Qt::Alignment>();
            QCOMPARE(bool(align & Qt::AlignHCenter), columns[c].centred);
        }

        auto* ok = Find<QPushButton>(form.get(), "BitBtn2");
        QCOMPARE(ok->text(), QStringLiteral(" OK"));
        QVERIFY(ok->isDefault());
        auto* cancel = Find<QPushButton>(form.get(), "BitBtn1");
        QCOMPARE(cancel->focusPolicy(), Qt::NoFocus);
        QVERIFY(list->geometry().contains(cancel->geometry()));
        for (int c = 0; c < 7; ++c)
            QCOMPARE(form->Table().SortOrder()[static_cast<std::size_t>(c)], 0);
    }

    void readsTheFileNewestFirstAndSkipsEmptyLines() {
        auto form = MakeForm(Line("04/01/02 10:00", "完了", "15") + "\r\n" + "  \r\n" +
                             "\"03/12/20 08:00\",x,y\r\n" + Line("03/12/14 08:56", "中止", "9"));
        QCOMPARE(Column(form.get(), kDate),
                 (QStringList{"04/01/02 10:00", "03/12/20 08:00", "03/12/14 08:56"}));
        QCOMPARE(Column(form.get(), kStatus), (QStringList{"完了", "x", "中止"}));
        // The short line shows three cells, the rest absent.
        QAbstractItemModel* model = List(form.get())->model();
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("y"));
        QVERIFY(!model->index(1, kWords).data().isValid());
        QVERIFY(!model->index(1, kDictionary).data().isValid());
        QCOMPARE(model->index(0, kDictionary).data().toString(), QStringLiteral("Sample.csv"));
    }

    void noHistoryFileOpensEmpty() {
        auto form = MakeForm({});
        QCOMPARE(List(form.get())->model()->rowCount(), 0);
        QVERIFY(prompt_.messages.empty());
    }

    void aClickOnAHeadingSortsAndTheNextTurnsIt() {
        auto form =
            MakeForm(Line("03/12/14 08:56", "完了", "9") + Line("03/12/15 08:56", "完了", "15") +
                     Line("03/12/16 08:56", "完了", "10"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ClickHeading(form.get(), kWords);
        // Numbers compare as text.
        QCOMPARE(Column(form.get(), kWords), (QStringList{"10", "15", "9"}));
        ClickHeading(form.get(), kWords);
        QCOMPARE(Column(form.get(), kWords), (QStringList{"9", "15", "10"}));
        ClickHeading(form.get(), kDate);
        QCOMPARE(Column(form.get(), kDate),
                 (QStringList{"03/12/14 08:56", "03/12/15 08:56", "03/12/16 08:56"}));
        QCOMPARE(form->Table().SortOrder()[kWords], -1);
        QCOMPARE(form->Table().SortOrder()[kDate], 1);
        form->hide();
    }

    void okEnterAndEscCloseIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Enter in the list") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("OK (Space on it)") << int(Qt::Key_Space) << true;
    }
    void okEnterAndEscCloseIt() {
        QFETCH(int, key);
        QFETCH(bool, accepted);
        auto form = MakeForm(Line("03/12/14 08:56", "完了", "9"));
        TForm_StudyHistory* f = form.get();
        bool listHadFocus = false;
        WhileShown(*f, [&] {
            listHadFocus = f->focusWidget() == List(f);
            QWidget* target = key == Qt::Key_Space
                                  ? static_cast<QWidget*>(Find<QPushButton>(f, "BitBtn2"))
                                  : List(f);
            QTest::keyClick(target, Qt::Key(key));
        });
        form->ShowHistory();
        QVERIFY(listHadFocus);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // The keys move through the list as they always have, on a hundred
    // records of which 19 rows fit: whole rows selected, Home and End to the
    // first and last record, the top row always whole, Left and Right
    // scrolling sideways, Tab on to OK.
    void keysMoveAsInAReportList_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("scrolledSideways");
        QTest::addColumn<QString>("focus");
        const QString list = QStringLiteral("ListView_StudyHistory");
        const int down = Qt::Key_Down, up = Qt::Key_Up, home = Qt::Key_Home, end = Qt::Key_End;
        const int pageDown = Qt::Key_PageDown, pageUp = Qt::Key_PageUp;
        const int left = Qt::Key_Left, right = Qt::Key_Right, tab = Qt::Key_Tab;
        const struct {
            const char* name;
            QList<int> keys;
            int current;
            bool selected;
            int top;
            bool scrolledSideways;
            QString focus;
        } cases[] = {
            {"none", {}, 0, false, 0, false, list},
            {"Up on the first row", {up}, 0, false, 0, false, list},
            {"Down", {down}, 1, true, 0, false, list},
            {"Down Up", {down, up}, 0, true, 0, false, list},
            {"End", {end}, 99, true, 81, false, list},
            {"End Home", {end, home}, 0, true, 0, false, list},
            {"Page Down", {pageDown}, 19, true, 1, false, list},
            {"Page Down twice", {pageDown, pageDown}, 38, true, 20, false, list},
            {"End Page Up", {end, pageUp}, 79, true, 79, false, list},
            {"Right", {right}, 0, false, 0, true, list},
            {"Right Left", {right, left}, 0, false, 0, false, list},
            {"Down Right", {down, right}, 1, true, 0, true, list},
            {"Tab", {tab}, 0, false, 0, false, QStringLiteral("BitBtn2")},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.keys << c.current << c.selected << c.top
                                  << c.scrolledSideways << c.focus;
    }
    void keysMoveAsInAReportList() {
        QFETCH(QList<int>, keys);
        QFETCH(int, current);
        QFETCH(bool, selected);
        QFETCH(int, top);
        QFETCH(bool, scrolledSideways);
        QFETCH(QString, focus);
        std::string file;
        for (int i = 0; i < 100; ++i)
            file += Line("03/12/14 08:56", "完了", std::to_string(i).c_str());
        auto form = MakeForm(file);
        auto* list = List(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        list->setFocus();
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(list->currentIndex().row(), current);
        QCOMPARE(list->currentIndex().column(), kDate);
        const QModelIndex topLeft = list->indexAt(QPoint(1, 1));
        QCOMPARE(topLeft.row(), top);
        QCOMPARE(list->visualRect(topLeft).top(), 0);
        QCOMPARE(list->horizontalScrollBar()->value() > 0, scrolledSideways);
        // A row the keys moved to is selected whole; the rest are not.
        const QModelIndexList cells = list->selectionModel()->selectedIndexes();
        QCOMPARE(cells.size(), selected ? int(HistoryColumnCount) : 0);
        for (const QModelIndex& index : cells)
            QCOMPARE(index.row(), current);
        form->hide();
    }

    // Rows as tall as a line of the list's font needs, as the delegate
    // measures it: no taller, and no line cut.
    void rowsAreOneLineHigh() {
        auto form =
            MakeForm(Line("03/12/14 08:56", "完了", "9") + Line("03/12/13 08:56", "中止", "8"));
        auto* list = List(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        int wanted = 0;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            wanted = std::max(
                wanted,
                list->itemDelegate()->sizeHint(option, list->model()->index(0, c)).height());
        QVERIFY(wanted > 0);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(list->visualRect(list->model()->index(r, kDate)).height(), wanted);
        QCOMPARE(list->visualRect(list->model()->index(1, kDate)).top(), wanted);
        form->hide();
    }

    // The list takes in the rows it holds when it first opens: a record
    // stored before then, a sort after, and the keys reach every row.
    void recordsStoredBeforeTheFirstOpeningAreListed() {
        auto form =
            MakeForm(Line("03/12/14 08:56", "完了", "9") + Line("03/12/13 08:56", "中止", "8"));
        form->AddRecord(
            {"03/12/15 09:00", Sjis("中止"), Sjis("単語の入力"), "5", "0", "1", "d.csv"});
        auto* list = List(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        list->setFocus();
        QCOMPARE(list->indexAt(QPoint(1, 1)).data().toString(), QStringLiteral("03/12/15 09:00"));
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(list->indexAt(list->visualRect(list->currentIndex()).center()).data().toString(),
                 QStringLiteral("03/12/13 08:56"));

        ClickHeading(form.get(), kWords);
        QCOMPARE(Column(form.get(), kWords), (QStringList{"5", "8", "9"}));
        form->AddRecord(
            {"03/12/16 09:00", Sjis("完了"), Sjis("単語の入力"), "7", "0", "1", "d.csv"});
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), 3);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->indexAt(QPoint(1, 1)).data().toString(), QStringLiteral("03/12/16 09:00"));
        form->hide();
    }

    // The focused list frames its current row across every column, not only
    // the cell the keys or the mouse last reached.
    void theFocusFramesTheWholeRow() {
        auto form =
            MakeForm(Line("03/12/14 08:56", "完了", "9") + Line("03/12/13 08:56", "中止", "8") +
                     Line("03/12/12 08:56", "完了", "7"));
        auto* list = List(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_VERIFY(list->hasFocus());
        const QImage focused = list->viewport()->grab().toImage();
        Find<QPushButton>(form.get(), "BitBtn2")->setFocus();
        QTRY_VERIFY(!list->hasFocus());
        const QImage unfocused = list->viewport()->grab().toImage();
        const qreal ratio = focused.devicePixelRatio();
        auto differs = [&](int row, int column) {
            const QRect r = list->visualRect(list->model()->index(row, column));
            const QRect cell((QPointF(r.topLeft()) * ratio).toPoint(), r.size() * ratio);
            return focused.copy(cell) != unfocused.copy(cell);
        };
        for (int c : {kStatus, kWords, kDictionary}) {
            QVERIFY2(differs(1, c), qPrintable(QString("column %1").arg(c)));
            QVERIFY(!differs(0, c));
        }
        form->hide();
    }

    void aHundredThousandRecordsAreListed() {
        std::string file;
        for (int i = 0; i < 100'000; ++i)
            file += Line("03/12/14 08:56", i % 2 ? "完了" : "中止", std::to_string(i).c_str());
        auto form = MakeForm(file);
        QCOMPARE(List(form.get())->model()->rowCount(), 100'000);
        QCOMPARE(List(form.get())->model()->index(99'999, kWords).data().toString(),
                 QStringLiteral("99999"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ClickHeading(form.get(), kWords);
        QCOMPARE(List(form.get())->model()->index(0, kWords).data().toString(),
                 QStringLiteral("0"));
        QCOMPARE(List(form.get())->model()->index(1, kWords).data().toString(),
                 QStringLiteral("1"));
        QCOMPARE(List(form.get())->model()->index(2, kWords).data().toString(),
                 QStringLiteral("10"));
        form->hide();
    }
};

// The viewer as the main window uses it: Ctrl+G, locked during a run, the
// record of a run at the top of a sorted list, the sort kept between openings.
class HistoryInMainWindowTest : public QObject {
    Q_OBJECT

    ProgramFolder folder_;
    ProgramHarness harness_;
    FakePrompt& prompt_ = harness_.prompt;
    TMainForm* form_ = nullptr;
    TForm_StudyHistory* viewer_ = nullptr;

    void Write(const QString& rel, const std::string& bytes) const { folder_.Write(rel, bytes); }
    // Offscreen, no window manager gives the activation back when a dialog
    // closes; the closed dialog, a child of the window, stays the active
    // window (and isActiveWindow() of the main window says true meanwhile).
    void Activate() {
        if (QApplication::activeWindow() != form_) {
            form_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form_));
            // The window system already counts the window active, so Qt
            // does not hear of it again: say it as a window manager would.
            QApplication::setActiveWindow(form_);
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Activate();
        QWidget* target = form_->focusWidget() ? form_->focusWidget() : form_;
        QTest::keyClick(target, key, modifiers);
    }
    // Ctrl+G; returns the status column as the opened viewer shows it, or
    // nothing when no viewer opened. The viewer is closed with Esc, after
    // whileOpen has run in it.
    std::optional<QStringList> OpenWithCtrlG(std::function<void()> whileOpen = {}) {
        std::optional<QStringList> shown;
        // Before the timer: waiting for the activation runs the event loop.
        Activate();
        QTimer::singleShot(0, this, [&] {
            if (QApplication::activeModalWidget() != viewer_)
                return;
            if (whileOpen)
                whileOpen();
            QStringList statuses;
            QAbstractItemModel* model = Find<QTableView>(viewer_, "ListView_StudyHistory")->model();
            for (int r = 0; r < model->rowCount(); ++r)
                statuses << model->index(r, kStatus).data().toString();
            shown = statuses;
            QTest::keyClick(viewer_->focusWidget(), Qt::Key_Escape);
        });
        Key(Qt::Key_G, Qt::ControlModifier);
        // A viewer that did not open leaves the timer's check to run here.
        QTest::qWait(50);
        return shown;
    }

private slots:
    void init() {
        Write("Dictionary/d.csv", "word0," + Sjis("意味0") + "\r\nword1," + Sjis("意味1") + "\r\n");
        Write("vokabo.ini", "[Vokabo]\r\nDictionaryFileName=d.csv\r\nIsAnserTime=0\r\n"
                            "IsDictionaryBlock=0\r\nIsRandomProblem=0\r\n");
        Write("vokabo.his", Line("03/12/14 08:56", "完了", "9") +
                                Line("03/12/13 08:56", "中止", "8") +
                                Line("03/12/12 08:56", "完了", "7"));
        form_ = &harness_.StartShown(folder_);
        viewer_ = harness_.program->historyForm.get();
    }

    void sortKeptAndANewRecordAtTheTop() {
        QDialog* viewer = viewer_;
        const QString stop = QStringLiteral("中止");
        const QString done = QStringLiteral("完了");
        const bool stopFirst = CompareLocaleIgnoreCase(Sjis("中止"), Sjis("完了")) < 0;
        const QStringList sorted =
            stopFirst ? QStringList{stop, done, done} : QStringList{done, done, stop};

        // Sorted by 状態 and closed.
        auto shown = OpenWithCtrlG([&] {
            QHeaderView* header =
                Find<QTableView>(viewer, "ListView_StudyHistory")->horizontalHeader();
            const int x = header->sectionViewportPosition(kStatus) + 10;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        });
        QVERIFY(shown);
        QCOMPARE(*shown, sorted);

        // Opened again: still sorted, nothing read again.
        shown = OpenWithCtrlG();
        QVERIFY(shown);
        QCOMPARE(*shown, sorted);

        // A run stopped in between: its record stands at the top, the rest
        // keep their order.
        Key(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(form_->Run().IsStudying());
        // Locked during the run: Ctrl+G opens nothing.
        QVERIFY(!form_->findChild<QAction*>("Menu_Study_History")->isEnabled());
        QVERIFY(!OpenWithCtrlG());
        Key(Qt::Key_T, Qt::AltModifier); // 中 止(&T)
        QTRY_VERIFY(!form_->Run().IsStudying());
        QVERIFY(form_->findChild<QAction*>("Menu_Study_History")->isEnabled());

        shown = OpenWithCtrlG();
        QVERIFY(shown);
        QCOMPARE(*shown, QStringList{stop} + sorted);
        QCOMPARE(viewer_->Table().SortOrder()[kStatus], 1);
        QCOMPARE(viewer_->Table().Row(0)[kWords], std::string("2"));
        QVERIFY(prompt_.messages.empty());
    }

    void cleanupTestCase() {
        harness_.Stop();
        form_ = nullptr;
        viewer_ = nullptr;
    }
};

} // namespace

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    HistoryTest viewer;
    HistoryInMainWindowTest inWindow;
    int failed = QTest::qExec(&viewer, argc, argv);
    failed += QTest::qExec(&inWindow, argc, argv);
    return failed;
}

#include "history_test.moc"
