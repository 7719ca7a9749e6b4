// The history viewer on a history of 100,000 records: making it at start-up
// (the file read, the rows made), opening it (shown until its list has been
// painted) and a click on each column heading (sorted and painted again).
// Each step is timed in this process, best and median of the runs.
//
// Usage: history_view_bench [RUNS]   (default 11; QT_QPA_PLATFORM=offscreen)
//
// Under valgrind --tool=callgrind --collect-atstart=no each viewer's making
// and its opening (show() to the painted list) are counted, each into a dump
// of its own (parts 1 and 2 for the first viewer, 3 and 4 for the second...):
// wall times on a shared machine are too noisy to tell a few milliseconds
// apart.
#include "HistoryRecords.h"
#include "PaintWait.h"
#include "fakes/FakePrompt.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/history/HistoryForm.h"
#include "ui/look/Application.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VOKABO_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define VOKABO_DUMP_STATS(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define VOKABO_TOGGLE_COLLECT()
#define VOKABO_DUMP_STATS(what)
#endif

namespace {

using namespace vokabo;

constexpr int kRecords = 100'000;

using bench::PaintWait;

struct Figures {
    std::vector<double> ms;
    void Add(const QElapsedTimer& t) { ms.push_back(double(t.nsecsElapsed()) / 1e6); }
    void Print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s best %8.2f ms   median %8.2f ms   (%zu runs)\n", what, ms.front(),
                    ms[ms.size() / 2], ms.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    QTemporaryDir dir;
    if (!bench::WriteHistoryFile((dir.path() + "/vokabo.his").toStdString(), kRecords)) {
        std::fprintf(stderr, "history_view_bench: cannot write the history\n");
        return 1;
    }
    TIniFileUnit settings((dir.path() + "/vokabo").toStdString());
    testing::FakePrompt prompt;
    StudyHistory history(settings, prompt);

    static const char* const columns[] = {"日時",     "状態",     "学習方法",      "単語数",
                                          "不正解数", "ブロック", "辞書ファイル名"};
    Figures make, open;
    std::map<int, Figures> clicks;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        VOKABO_TOGGLE_COLLECT();
        TForm_StudyHistory form(history);
        VOKABO_TOGGLE_COLLECT();
        VOKABO_DUMP_STATS("make");
        make.Add(t);

        auto* list = form.findChild<QAbstractItemView*>(QStringLiteral("ListView_StudyHistory"));
        PaintWait painted(list->viewport());
        t.start();
        VOKABO_TOGGLE_COLLECT();
        form.show();
        painted.Wait();
        VOKABO_TOGGLE_COLLECT();
        VOKABO_DUMP_STATS("open");
        open.Add(t);
        if (list->model()->rowCount() != kRecords) {
            std::fprintf(stderr, "history_view_bench: %d rows listed\n", list->model()->rowCount());
            return 1;
        }
        for (int c = 0; c < 7; ++c) {
            t.start();
            form.ListView_StudyHistoryColumnClick(c);
            painted.Wait();
            clicks[c].Add(t);
        }
        form.hide();
    }
    std::printf("history of %d records\n", kRecords);
    make.Print("make (read file, rows)");
    open.Print("open (shown, list painted)");
    for (auto& [c, f] : clicks)
        f.Print(("sort by " + std::string(columns[c])).c_str());
    return 0;
}
