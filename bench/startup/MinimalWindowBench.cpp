// The floor of a start: a Qt Widgets window with a menu bar and a label, and
// nothing of the program, ended right after its first paint as startup_bench
// ends. Timed as a whole process beside startup_bench (bench/startup/history-run).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            painted_ = true;
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

} // namespace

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
