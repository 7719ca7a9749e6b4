// The history viewer on a history of 100,000 records: making it at start-up
// (the file read, the rows made), opening it (shown until its list has been
// painted) and a click on each column heading (sorted and painted again).
// Each step is timed in this process, best and median of the runs.
//
// Usage: history_view_bench [RUNS]   (default 11; QT_QPA_PLATFORM=offscreen)
#include "fakes/FakePrompt.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "ui/Application.h"
#include "ui/HistoryForm.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vokabo;

constexpr int kRecords = 100'000;

// The same records as the save benchmark: four statuses and modes, dates
// over twenty years, a few dictionaries.
HistoryRecord Record(int i) {
    static const char* const modes[] = {"単語の入力", "単語の4択式", "意味の入力", "単語発音"};
    static const char* const states[] = {"完了", "中止", "完了", "エラー"};
    char start[32];
    std::snprintf(start, sizeof start, "%02d/%02d/%02d %02d:%02d", 3 + i % 20, 1 + i % 12,
                  1 + i % 28, i % 24, i % 60);
    return {start,
            Sjis(states[i % 4]),
            Sjis(modes[i % 4]),
            std::to_string(15 + i % 200),
            std::to_string(i % 15),
            i % 3 == 0 ? Sjis("全") : std::to_string(1 + i % 40),
            i % 5 == 0 ? "My Words " + std::to_string(i % 7) + ".csv" : "Sample.csv"};
}

// Waits until the widget has been painted once more.
class PaintWait : public QObject {
public:
    explicit PaintWait(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    void Wait() {
        painted_ = false;
        while (!painted_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint)
            painted_ = true;
        return false;
    }

private:
    QWidget* widget_;
    bool painted_ = false;
};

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
    {
        std::ofstream out((dir.path() + "/vokabo.his").toStdString(), std::ios::binary);
        for (int i = 0; i < kRecords; ++i)
            out << JoinHistoryRecord(Record(i)) << "\r\n";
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
        TForm_StudyHistory form(history);
        make.Add(t);

        auto* list = form.findChild<QTreeView*>(QStringLiteral("ListView_StudyHistory"));
        PaintWait painted(list->viewport());
        t.start();
        form.show();
        painted.Wait();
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
