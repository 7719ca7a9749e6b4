// The progress chart dialog, offscreen, over a real history file in a
// temporary program folder: the notes under the totals on what the totals
// leave out (runs that ended early, damaged records, dictionaries not
// listed), and the bounded dictionary list of a history naming thousands.
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "support/Controls.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/look/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <functional>
#include <string>

using namespace vokabo;
using vokabo::test::Find;
using vokabo::test::ProgramFolder;
using vokabo::testing::FakePrompt;

namespace {

// A record's line with CR LF, CP932.
std::string Line(const char* date, const char* status, const std::string& words,
                 const std::string& wrongs, const std::string& dictionary = "Sample.csv") {
    // The fields go in this order: the date in quotes, the status, a fixed text, the words, the
    // wrongs, a second fixed text and the dictionary. The whole line passes through Sjis, so the
    // history file holds the bytes the loader reads.
    return Sjis(std::string("\"") + date + "\"," + status + ",単語の入力," + words + "," + wrongs +
                ",全," + dictionary + "\r\n");
}

// Each test writes a history, builds the chart over it and reads its widgets by object name.
// today_ is the day of the newest rows, so the day counts and streaks below follow from the data,
// not the clock.
class ProgressChartUiTest : public QObject {
    Q_OBJECT

    const std::int32_t today_ = DayNumber(2026, 12, 16);

    // The chart over a history file of these bytes, as its menu item opens it.
    void WithChart(const std::string& history, const std::function<void(TForm_ProgressChart&)>& f) {
        ProgramFolder folder;
        folder.Write("vokabo.his", history);
        TIniFileUnit settings(folder.Exe());
        FakePrompt prompt;
        StudyHistory store(settings, prompt);
        store.LoadStudyHistory();
        TForm_ProgressChart chart(store, today_);
        f(chart);
        // Loading must raise no prompt: the stopped and damaged records of these cases are to be
        // reported in the chart's notes only.
        QVERIFY(prompt.messages.empty());
    }

private slots:
    void notesSayWhatTheTotalsLeaveOut_data() {
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("notes");
        // 60 % is 18 right of 30: the 10-word run's 12 wrongs count as 10, so it adds none, and 20
        // − 2 adds 18. The two rows fall on consecutive days, so the streak is 2.
        QTest::newRow("finished runs need no note")
            << QByteArray::fromStdString(Line("26/12/16 09:00", "完了", "20", "2") +
                                         Line("26/12/15 09:00", "完了", "10", "12"))
            << QStringLiteral("学習回数 2 回　　問題数 30 問　　正答率 60 %　　学習した日 2 日　　"
                              "連続学習 2 日")
            << QString();
        // Stopped after one answer: the words it started with were never asked.
        QTest::newRow("a stopped run of 15,000 words")
            << QByteArray::fromStdString(Line("26/12/16 10:00", "中止", "15000", "0") +
                                         Line("26/12/16 09:00", "完了", "20", "5") +
                                         Line("26/12/14 09:00", "エラー", "30", "1"))
            << QStringLiteral("学習回数 3 回　　問題数 20 問　　正答率 75 %　　学習した日 2 日　　"
                              "連続学習 1 日")
            << QStringLiteral("途中で終わった 2 回（中止・エラー）は学習回数にだけ数えています。");
        // Both damaged rows drop out of every total, not only the counts: runs 1, problems 100, 99
        // right gives 99 %, and the 18-digit row's day is not a study day.
        QTest::newRow("damaged counts of 17 and 18 digits")
            << QByteArray::fromStdString(Line("26/12/16 10:00", "完了", "99999999999999999", "1") +
                                         Line("26/12/16 09:00", "完了", "100", "1") +
                                         Line("26/12/15 09:00", "完了", "5", "999999999999999999"))
            << QStringLiteral("学習回数 1 回　　問題数 100 問　　正答率 99 %　　学習した日 1 日　　"
                              "連続学習 1 日")
            << QStringLiteral("数の壊れた記録 2 件は集計していません。");
        // 2147483648 is one more than the largest 32-bit signed value, so that row is damaged. The
        // stopped run is the only counted one, adding a run and a day but no problems. The two
        // notes show stop note first, joined by a newline.
        QTest::newRow("both")
            << QByteArray::fromStdString(Line("26/12/16 10:00", "中止", "40", "1") +
                                         Line("26/12/16 09:00", "完了", "2147483648", "0"))
            << QStringLiteral("学習回数 1 回　　問題数 0 問　　正答率 0 %　　学習した日 1 日　　"
                              "連続学習 1 日")
            << QStringLiteral("途中で終わった 1 回（中止・エラー）は学習回数にだけ数えています。\n"
                              "数の壊れた記録 1 件は集計していません。");
    }

    void notesSayWhatTheTotalsLeaveOut() {
        QFETCH(QByteArray, history);
        QFETCH(QString, totals);
        QFETCH(QString, notes);
        // history holds raw CP932 bytes, and toStdString passes them on unchanged.
        WithChart(history.toStdString(), [&](TForm_ProgressChart& chart) {
            QCOMPARE(Find<QLabel>(&chart, "Label_Totals")->text(), totals);
            QCOMPARE(Find<QLabel>(&chart, "Label_Notes")->text(), notes);
        });
    }

    void manyDictionariesListTheMostUsedWithANote() {
        // 1,000 dictionaries, each run once, and Sample.csv run twice more.
        std::string history =
            Line("26/12/16 11:00", "完了", "10", "0") + Line("26/12/16 10:00", "完了", "10", "0");
        // Each of these runs is one word on one day, so each of these dictionaries has a single
        // use, and Sample.csv, with three uses, ranks first.
        for (int i = 0; i < 1000; ++i)
            history += Line("26/12/15 09:00", "完了", "1", "0", "d" + std::to_string(i) + ".csv");
        history += Line("26/12/14 09:00", "完了", "10", "0");
        WithChart(history, [&](TForm_ProgressChart& chart) {
            auto* dictionaries = Find<QComboBox>(&chart, "ComboBox_Dictionary");
            auto* notes = Find<QLabel>(&chart, "Label_Notes");
            const int listed = static_cast<int>(ProgressHistory::MaxListedDictionaries);
            // The one entry beyond the listed dictionaries is the whole-history entry. The note's
            // second number is the 1,001 distinct dictionaries less those listed.
            QCOMPARE(dictionaries->count(), 1 + listed);
            QCOMPARE(notes->text(),
                     QStringLiteral("辞書の一覧は使用回数の多い %1 個です（ほか %2 個は"
                                    "「すべての辞書」に含まれます）。")
                         .arg(listed)
                         .arg(1001 - listed));
            // Every dictionary, listed or not, counts for all of them.
            QCOMPARE(chart.Series().totals.runs, 1003);
            const int sample = dictionaries->findText(QStringLiteral("Sample.csv"));
            QVERIFY(sample > 0);
            // Emitting activated stands in for the learner's choice. The series then holds only
            // that dictionary's three runs of 10 words.
            emit dictionaries->activated(sample);
            QCOMPARE(chart.Series().totals.runs, 3);
            QCOMPARE(chart.Series().totals.problems, 30);
            // The note stays while another dictionary is shown.
            QVERIFY(notes->text().startsWith(QStringLiteral("辞書の一覧は")));
        });
    }
};

} // namespace

// The tests run under the program's own application class instead of the one QTEST_MAIN would
// make.
int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    ProgressChartUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "progress_chart_ui_test.moc"
