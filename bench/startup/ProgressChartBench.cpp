// The progress chart on a history of 100,000 records over ten years: opening
// it as its menu item does (the records read from the history held in memory,
// summed for the last 30 days, the dialog shown until its chart has been
// painted), then the choice of the whole history and of one dictionary (summed
// and painted again). Each step is timed in this process, best and median of
// the runs.
//
// With DICTIONARIES, the history holds that many records (at least 100,000),
// each naming a dictionary of its own among that many: the dictionary list at
// its longest.
//
// Usage: progress_chart_bench [RUNS [DICTIONARIES]]
//        (default 11 runs; QT_QPA_PLATFORM=offscreen)
#include "HistoryRecords.h"
#include "PaintWait.h"
#include "fakes/FakePrompt.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/look/Application.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vokabo;

constexpr int kRecords = 100'000;

// The benchmarks' records (four statuses and modes, a few dictionaries, or
// `dictionaries` of them when given), dated over the ten years before `today`.
HistoryRecord Record(int i, std::int32_t today, int dictionaries) {
    HistoryRecord record = bench::HistoryRecordNo(i);
    if (dictionaries > 0)
        record[6] = "Words " + std::to_string(i % dictionaries) + ".csv";
    const CivilDate d = DateOfDay(today - static_cast<std::int32_t>((i * 7919L) % 3650));
    char start[32];
    std::snprintf(start, sizeof start, "%02d/%02d/%02d %02d:%02d", d.year % 100, d.month, d.day,
                  i % 24, i % 60);
    record[0] = start;
    return record;
}

using bench::PaintWait;

// Wall-clock time, and the process's processor time beside it: on a machine
// shared with other work the second shows what the step itself costs.
struct Timer {
    QElapsedTimer wall;
    std::clock_t cpu = 0;
    void start() {
        cpu = std::clock();
        wall.start();
    }
};

struct Figures {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    void Add(const Timer& t) {
        ms.push_back(double(t.wall.nsecsElapsed()) / 1e6);
        cpuMs.push_back(double(std::clock() - t.cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
    void Print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::sort(cpuMs.begin(), cpuMs.end());
        std::printf("%-40s wall best %7.2f median %7.2f ms   cpu median %7.2f ms   (%zu runs)\n",
                    what, ms.front(), ms[ms.size() / 2], cpuMs[cpuMs.size() / 2], ms.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int dictionaries = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const int records = std::max(kRecords, dictionaries);
    const std::int32_t today = DayNumber(2026, 12, 16);

    QTemporaryDir dir;
    {
        std::ofstream out((dir.path() + "/vokabo.his").toStdString(), std::ios::binary);
        for (int i = 0; i < records; ++i)
            out << JoinHistoryRecord(Record(i, today, dictionaries)) << "\r\n";
    }
    TIniFileUnit settings((dir.path() + "/vokabo").toStdString());
    testing::FakePrompt prompt;
    StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    // The history viewer has cut the lines at start-up by the time the chart
    // can be opened.
    history.Lines();

    Figures read, open, all, one;
    for (int run = 0; run < runs; ++run) {
        Timer t;
        t.start();
        ProgressHistory alone;
        alone.Load(history.Lines(), 2026);
        read.Add(t);
        t.start();
        TForm_ProgressChart form(history, today);
        auto* chart = form.findChild<ProgressChartView*>(QStringLiteral("Chart"));
        PaintWait painted(chart);
        form.show();
        painted.Wait();
        open.Add(t);
        if (form.History().RecordCount() != static_cast<std::size_t>(records)) {
            std::fprintf(stderr, "progress_chart_bench: %zu records read\n",
                         form.History().RecordCount());
            return 1;
        }
        t.start();
        form.SelectRange(3);
        painted.Wait();
        all.Add(t);
        t.start();
        form.SelectDictionary(1);
        painted.Wait();
        one.Add(t);
        form.hide();
    }
    std::printf("history of %d records, %s\n", records,
                dictionaries > 0 ? (std::to_string(dictionaries) + " dictionaries").c_str()
                                 : "eight dictionaries");
    read.Print("records read alone (the core)");
    open.Print("open (records read, 30 days, painted)");
    all.Print("choose all days (summed, painted)");
    one.Print("choose one dictionary (summed, painted)");
    return 0;
}
