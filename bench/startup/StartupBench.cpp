// Starts the program the way the real one starts, for the program folder
// given as the argument (the real program reads no arguments), and ends at
// the first paint of the main window. Timed as a whole process by hyperfine
// (bench/startup/run), so the figures include Qt's own start-up and the
// process's end.
//
// Usage: startup_bench PROGRAM_FOLDER
//        startup_bench --write-history FILE RECORDS   (the benchmarks' history)
// Exit codes: 0 painted, 1 no paint within the time limit, 2 bad usage.
#include "BenchProgram.h"
#include "HistoryRecords.h"
#include "PaintWait.h"
#include "ui/main/MainForm.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using vokabo::bench::FirstPaint;

int main(int argc, char** argv) {
    using namespace vokabo;
    if (argc == 4 && std::strcmp(argv[1], "--write-history") == 0)
        return bench::WriteHistoryFile(argv[2], std::atoi(argv[3])) ? 0 : 1;
    VokaboApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM_FOLDER\n");
        return 2;
    }

    return bench::RunProgram(app, argv[1], [&](Program& program) {
        TMainForm& mainForm = program.mainForm;

        FirstPaint firstPaint(&mainForm);
        app.installEventFilter(&firstPaint);
        bench::GiveUpAfter(60, "startup_bench");
        mainForm.show();
        return app.exec();
    });
}
