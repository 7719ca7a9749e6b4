// The floor of a start: a Qt Widgets window with a menu bar and a label, and
// nothing of the program, ended right after its first paint as startup_bench
// ends. Timed as a whole process beside startup_bench (bench/startup/history-run).
// With --japanese its menu and label are Japanese, as the program's are: the
// same window, paying for a Japanese font and its fallbacks as the program does.
#include "PaintWait.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstring>

using vokabo::bench::FirstPaint;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    const bool japanese = argc > 1 && std::strcmp(argv[1], "--japanese") == 0;
    window.menuBar()
        ->addMenu(japanese ? QStringLiteral("ファイル(&F)") : QStringLiteral("File"))
        ->addAction(japanese ? QStringLiteral("終了(&X)") : QStringLiteral("Quit"));
    window.setCentralWidget(
        new QLabel(japanese ? QStringLiteral("英単語の学習") : QStringLiteral("Vokabo")));
    window.resize(640, 480);
    FirstPaint firstPaint(&window);
    app.installEventFilter(&firstPaint);
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(1); });
    window.show();
    return app.exec();
}
