// Waits for a widget's paint: the start-up benchmarks stop their clocks at
// the paint the user would see. Qt only, so that the minimal window, the floor
// of the start-up, shares it without linking anything of the program.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace vokabo::bench {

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

// Ends the event loop once the window has painted. A window is painted in one
// go, parent first, so the exit queued at the first paint runs after the last
// control of that frame has been drawn.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            painted_ = true;
            // After this paint has been delivered, not inside it.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

} // namespace vokabo::bench
