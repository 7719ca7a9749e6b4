// Weak words and the progress chart in the real main window, offscreen, with
// real files in a temporary program folder: the count beside the buttons and
// when it changes, the two menu items locked during a run, the message when
// there is no weak word; and the chart dialog's choices and totals.
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "weak/WeakWords.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakePrompt;

namespace {

using vokabo::test::Find;

// Each test gets a window started by init on rewritten files and stopped by cleanup, so the tests
// do not depend on one another's run or choices, though all of them share one program folder.
class WeakWordsUiTest : public QObject {
    Q_OBJECT

    ProgramFolder folder_;
    ProgramHarness harness_;
    // Bound to the harness's prompt, which is declared first and so exists when this reference is
    // made; every message the program shows is recorded there, and cleanup empties it.
    FakePrompt& prompt_ = harness_.prompt;
    TMainForm* form_ = nullptr;
    // These point into the program the harness started, so they are valid only between init and
    // cleanup, which resets them.
    TForm_Finish* finish_ = nullptr;
    StudyHistory* history_ = nullptr;

    void Write(const QString& rel, const std::string& bytes) const { folder_.Write(rel, bytes); }
    // The label as the learner reads it, e.g. "苦手 2 語" for the two weak entries of d.csv.
    QString Count() const { return Find<QLabel>(form_, "Label_WeakWordCount")->text(); }
    // Chooses dictionary entry i as the learner does.
    void ChooseDictionary(int i) {
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is sent by hand to reach the window's handler.
        auto* combo = Find<QComboBox>(form_, "Toolbar_ComboBox_Dictionary");
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

private slots:
    void init() {
        Write("Dictionary/d.csv", "apple,a\r\nbook,b\r\ncat,c\r\n");
        Write("Dictionary/e.csv", "apple,a\r\n");
        // The weak run test fills the answer field and counts on the problems coming in the weak
        // file's order, book then cat.
        Write("vokabo.ini", "[Vokabo]\r\nDictionaryFileName=d.csv\r\nIsAnserTime=0\r\n"
                            "IsDictionaryBlock=0\r\nIsRandomProblem=0\r\nAnserType=0\r\n"
                            "NoAgeinInterval=1\r\nIsSoundRight=0\r\nIsSoundFailure=0\r\n");
        // Both weak entries belong to d.csv, so d.csv counts 2 and e.csv 0; the last field is the
        // run of right answers so far, 0 for book and 2 for cat.
        Write("vokabo.weak", "d.csv,book,b,0\r\nd.csv,cat,c,2\r\n");
        form_ = &harness_.Start(folder_);
        finish_ = harness_.program->finishForm.get();
        history_ = &harness_.program->history;
        // Shown because isVisible on the count label is true only when the window itself is shown.
        form_->show();
    }
    void cleanup() {
        harness_.Stop();
        form_ = nullptr;
        finish_ = nullptr;
        history_ = nullptr;
        prompt_.messages.clear();
    }

    void countFitsBesideTheButtonsAndFollowsTheDictionary() {
        auto* label = Find<QLabel>(form_, "Label_WeakWordCount");
        QVERIFY(label->isVisible());
        QCOMPARE(Count(), QStringLiteral("苦手 2 語"));
        // No other control of the window is covered.
        for (QWidget* w :
             form_->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != label && w->isVisible())
                QVERIFY2(!w->geometry().intersects(label->geometry()), qPrintable(w->objectName()));
        // e.csv has no line in the weak file, so its count is 0, and choosing d.csv again brings
        // back 2.
        ChooseDictionary(1); // e.csv
        QCOMPARE(Count(), QStringLiteral("苦手 0 語"));
        ChooseDictionary(0);
        QCOMPARE(Count(), QStringLiteral("苦手 2 語"));
    }

    void weakRunIsLockedLikeTheOtherItemsAndUpdatesTheCount() {
        auto* weakItem = Find<QAction>(form_, "Menu_Study_WeakWords");
        auto* chartItem = Find<QAction>(form_, "Menu_Study_ProgressChart");
        QCOMPARE(weakItem->text(), QStringLiteral("苦手な単語の学習(&W)"));
        // No shortcut: Ctrl+W and Ctrl+P are the desktop's Close and Print
        // (main_form_test checks every key against the standard ones).
        QCOMPARE(weakItem->shortcut(), QKeySequence());
        QCOMPARE(chartItem->text(), QStringLiteral("学習グラフの表示(&P)..."));
        QCOMPARE(chartItem->shortcut(), QKeySequence());

        weakItem->trigger();
        QVERIFY(form_->Run().IsStudying());
        QVERIFY(form_->Session().IsWeakRun());
        // While the weak run goes on, both items are disabled like the window's other locked
        // items.
        QVERIFY(!weakItem->isEnabled());
        QVERIFY(!chartItem->isEnabled());
        // book, then cat; cat's third right answer in a row takes its mark.
        auto* answer = Find<QLineEdit>(form_, "Edit_Anser");
        auto* enter = Find<QPushButton>(form_, "BitBtn_Enter");
        // Queued before the answers so that the finish dialog opened at the run's end is accepted
        // from the event loop instead of blocking the test.
        QTimer::singleShot(0, finish_, [this] { finish_->accept(); });
        for (const char* word : {"book", "cat"}) {
            answer->setText(QString::fromLatin1(word));
            enter->click();
        }
        // QTRY because the run's end waits on the finish dialog, which is accepted only once the
        // event loop runs.
        QTRY_VERIFY(!form_->Run().IsStudying());
        QVERIFY(weakItem->isEnabled());
        QVERIFY(chartItem->isEnabled());
        // book goes from 0 to 1 right answer and stays weak, cat goes from 2 to 3 and loses its
        // mark: 2 becomes 1.
        QCOMPARE(Count(), QStringLiteral("苦手 1 語"));
        QVERIFY(prompt_.messages.empty());
    }

    void noWeakWordSaysSoAndStartsNothing() {
        ChooseDictionary(1);
        Find<QAction>(form_, "Menu_Study_WeakWords")->trigger();
        QVERIFY(!form_->Run().IsStudying());
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(prompt_.messages[0].kind, MessageKind::Information);
        QCOMPARE(prompt_.LastUtf8(), std::string("この辞書には苦手な単語がありません。"));
    }

    void chartOffersItsChoicesAndShowsTheirTotals() {
        // Fields are date, state, mode, problems, wrong answers, set and dictionary; with today
        // 26/12/16, the last 30 days hold the first two runs: 2 runs, 10 problems from the e.csv
        // run with 0 wrong, hence 100 %, on 2 consecutive days.
        Write("vokabo.his", Sjis("\"26/12/16 09:00\",中止,単語の入力,10,4,全,d.csv\r\n"
                                 "\"26/12/15 09:00\",完了,単語の入力,10,0,苦手,e.csv\r\n"
                                 "\"26/01/01 09:00\",完了,単語の入力,20,5,全,d.csv\r\n"));
        history_->LoadStudyHistory();
        // Today is given, not read from the clock, so the ranges and the streak are the same on
        // any day.
        TForm_ProgressChart chart(*history_, DayNumber(2026, 12, 16), form_);
        QCOMPARE(chart.windowTitle(), QStringLiteral("学習グラフ"));
        auto* range = Find<QComboBox>(&chart, "ComboBox_Range");
        auto* dictionaries = Find<QComboBox>(&chart, "ComboBox_Dictionary");
        auto* totals = Find<QLabel>(&chart, "Label_Totals");
        QCOMPARE(range->count(), 4);
        QCOMPARE(range->currentText(), QStringLiteral("最近30日"));
        QCOMPARE(dictionaries->count(), 3);
        QCOMPARE(dictionaries->itemText(0), QStringLiteral("すべての辞書"));
        QCOMPARE(dictionaries->itemText(1), QStringLiteral("d.csv"));
        // The stopped run is a run, with no problems.
        QCOMPARE(totals->text(), QStringLiteral("学習回数 2 回　　問題数 10 問　　正答率 100 %　　"
                                                "学習した日 2 日　　連続学習 2 日"));
        // With 365 days, the 26/01/01 run falls in as well: 3 runs.
        emit range->activated(2); // 365 days
        QCOMPARE(chart.Series().totals.runs, 3);
        // Only d.csv: the stopped run and the 26/01/01 run, 20 problems with 5 wrong, so 75 %; the
        // days 26/12/16 and 26/01/01 are 2 days, but the streak is 1.
        emit dictionaries->activated(1); // d.csv
        QCOMPARE(totals->text(), QStringLiteral("学習回数 2 回　　問題数 20 問　　正答率 75 %　　"
                                                "学習した日 2 日　　連続学習 1 日"));
        // Esc closes it.
        chart.show();
        // Queued before exec, which blocks; the Esc key then reaches the dialog from the event
        // loop, and QDialog answers it with reject.
        QTimer::singleShot(0, &chart, [&chart] { QTest::keyClick(&chart, Qt::Key_Escape); });
        QCOMPARE(chart.exec(), int(QDialog::Rejected));
    }
};

} // namespace

// qExec runs each private slot in turn, with init and cleanup around each one.
int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    WeakWordsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "weak_words_ui_test.moc"
