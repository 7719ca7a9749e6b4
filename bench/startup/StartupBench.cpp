// Starts the program the way the real one starts, for the program folder
// given as the argument (the real program reads no arguments), and ends at
// the first paint of the main window. Timed as a whole process by hyperfine
// (bench/startup/run), so the figures include Qt's own start-up and the
// process's end.
//
// Usage: startup_bench PROGRAM_FOLDER
//        startup_bench --write-history FILE RECORDS   (the benchmarks' history)
// Exit codes: 0 painted, 1 no paint within the time limit, 2 bad usage.
#include "HistoryRecords.h"
#include "PaintWait.h"
#include "text/Cp932.h"
#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/MessagePrompt.h"
#include "ui/Program.h"

#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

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
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    MessagePrompt prompt;
    int code = 0;
    try {
        app.Prepare(&prompt);

        SystemPorts system;
        Program program(system.With(prompt), Utf8ToCp932((folder + "/vokabo").toStdString()));
        TMainForm& mainForm = program.mainForm;
        program.Create();

        FirstPaint firstPaint(&mainForm);
        app.installEventFilter(&firstPaint);
        QTimer::singleShot(60'000, [] {
            std::fprintf(stderr, "startup_bench: no paint within 60 s\n");
            QCoreApplication::exit(1);
        });
        mainForm.show();
        code = app.exec();
    } catch (...) {
        ShowUnhandledError(nullptr, std::current_exception());
        code = 1;
    }
    return code;
}
