// The daily review in the real main window, offscreen, with real files in a
// temporary program folder: the menu item and its key, the count and when it
// changes, the item locked during a run, the box when nothing is due, and
// the chart's forecast. With VOKABO_SCREENSHOT_DIR set, the window and the
// forecast are saved there as pictures to look at.
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "review/ReviewStates.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ctime>

using namespace vokabo;
using vokabo::test::Find;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;

namespace {

// Computes today's local calendar date as a day number, so the due days written into the review
// file in init are always relative to the day the test runs.
std::int32_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Saves only when the variable is set and not empty. The widget is rendered with grab and written
// as dir/name, and a failed save is ignored.
void SaveShot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("VOKABO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + QLatin1String(name));
}

// Each test slot starts from the files that init writes and a freshly started program, and cleanup
// stops that program afterwards.
class ReviewUiTest : public QObject {
    Q_OBJECT

    ProgramFolder folder_;
    ProgramHarness harness_;
    TMainForm* form_ = nullptr;

    QString Count() const { return Find<QLabel>(form_, "Label_ReviewCount")->text(); }
    // Setting the index alone does not emit activated, because Qt emits it only for user choices.
    // It is emitted by hand so the form reacts as it would to a user's pick.
    void ChooseDictionary(int i) {
        auto* combo = Find<QComboBox>(form_, "Toolbar_ComboBox_Dictionary");
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

private slots:
    // All files are written before harness_.Start, so the program reads them at startup.
    void init() {
        folder_.Write("Dictionary/d.csv", "apple,a\r\nbook,b\r\ncat,c\r\ndog,d\r\n");
        folder_.Write("Dictionary/e.csv", "apple,a\r\n");
        folder_.Write("vokabo.ini", "[Vokabo]\r\nDictionaryFileName=d.csv\r\nIsAnserTime=0\r\n"
                                    "IsDictionaryBlock=0\r\nIsRandomProblem=0\r\nAnserType=0\r\n"
                                    "NoAgeinInterval=1\r\nIsSoundRight=0\r\nIsSoundFailure=0\r\n");
        const std::int32_t today = Today();
        // cat overdue by two days, apple due today, book tomorrow, dog later.
        const std::string state = ",5,5," + FormatDay(today - 9) + ",";
        folder_.Write("vokabo.review", "d.csv,apple,a" + state + FormatDay(today) + ",2,0\r\n" +
                                           "d.csv,book,b" + state + FormatDay(today + 1) +
                                           ",2,0\r\n" + "d.csv,cat,c" + state +
                                           FormatDay(today - 2) + ",3,1\r\n" + "d.csv,dog,d" +
                                           state + FormatDay(today + 12) + ",1,0\r\n");
        // The window is shown so it gets painted, which the count label waits for.
        form_ = &harness_.Start(folder_);
        form_->show();
    }
    void cleanup() {
        harness_.Stop();
        form_ = nullptr;
        // Clearing the fake prompt's messages means the next test's checks of prompt output see
        // only its own messages.
        harness_.prompt.messages.clear();
    }

    void itemKeyAndCountFollowTheDictionary() {
        auto* item = Find<QAction>(form_, "Menu_Study_Review");
        QCOMPARE(item->text(), QStringLiteral("今日の復習(&R)"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        // Counted once the window is idle, after its first paint.
        QTRY_COMPARE(Count(), QStringLiteral("復習 2 語"));
        QVERIFY(Find<QLabel>(form_, "Label_ReviewCount")->isVisible());
        SaveShot(form_, "main-review-count.png");
        // The test expects the second dictionary entry to have no due words, so the count drops to
        // 0.
        ChooseDictionary(1);
        QTRY_COMPARE(Count(), QStringLiteral("復習 0 語"));
        // With nothing due, triggering the item shows the prompt message and starts no run.
        item->trigger();
        QVERIFY(!form_->Run().IsStudying());
        QCOMPARE(harness_.prompt.LastUtf8(), std::string("今日復習する単語はありません。"));
    }

    void theRunAsksTheMostOverdueFirstAndIsLocked() {
        auto* item = Find<QAction>(form_, "Menu_Study_Review");
        QTRY_COMPARE(Count(), QStringLiteral("復習 2 語"));
        auto* finish = harness_.program->finishForm.get();
        // An accept of the finish form is queued on the event loop before the run starts, so the
        // form is dismissed without user input.
        QTimer::singleShot(0, finish, [finish] { finish->accept(); });
        item->trigger();
        QVERIFY(form_->Session().IsReviewRun());
        QVERIFY(!item->isEnabled());
        // The first problem is cat's meaning, because cat, two days overdue, comes before apple,
        // which is due today.
        QCOMPARE(Find<QLineEdit>(form_, "EditBox_Problem")->text(), QStringLiteral("c"));
        auto* answer = Find<QLineEdit>(form_, "Edit_Anser");
        auto* enter = Find<QPushButton>(form_, "BitBtn_Enter");
        // Both answers are correct and given in the order asked, so the run ends after two entries
        // and no prompt message appears.
        for (const char* word : {"cat", "apple"}) {
            answer->setText(QString::fromLatin1(word));
            enter->click();
        }
        QTRY_VERIFY(!form_->Run().IsStudying());
        QVERIFY(item->isEnabled());
        QTRY_COMPARE(Count(), QStringLiteral("復習 0 語"));
        QVERIFY(harness_.prompt.messages.empty());
    }

    void chartShowsTheForecast() {
        TForm_ProgressChart chart(harness_.program->history, Today(), form_);
        auto* box = Find<QCheckBox>(&chart, "CheckBox_Forecast");
        // The forecast box stays hidden until review states are handed to the chart.
        QVERIFY(box->isHidden());
        chart.SetReviewStates(form_->Session().Review());
        QVERIFY(!box->isHidden());
        box->setChecked(true);
        // While the forecast is on, the range choice is disabled. Unchecking the box enables it
        // again.
        QVERIFY(!Find<QComboBox>(&chart, "ComboBox_Range")->isEnabled());
        // 4 reviews after the first ones, 1 of them a lapse.
        QCOMPARE(Find<QLabel>(&chart, "Label_Totals")->text(),
                 QStringLiteral("今後30日に復習する単語 4 語（今日 2 語）　　復習の正答率 75 %"
                                "（目標 90 %）"));
        chart.show();
        SaveShot(&chart, "progress-chart-forecast.png");
        box->setChecked(false);
        QVERIFY(Find<QComboBox>(&chart, "ComboBox_Range")->isEnabled());
    }
};

} // namespace

// The application object is created before the test object so that the widgets have an
// application, and qExec runs each slot between init and cleanup.
int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    ReviewUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "review_ui_test.moc"
