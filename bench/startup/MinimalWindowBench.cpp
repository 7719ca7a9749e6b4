// The floor of a start: a Qt Widgets window with a menu bar and a label, and
// nothing of the program, ended right after its first paint as startup_bench
// ends. Timed as a whole process beside startup_bench (bench/startup/history-run).
#include "PaintWait.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

using vokabo::bench::FirstPaint;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    window.setCentralWidget(new QLabel(QStringLiteral("Vokabo")));
    window.resize(640, 480);
    FirstPaint firstPaint(&window);
    app.installEventFilter(&firstPaint);
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(1); });
    window.show();
    return app.exec();
}
