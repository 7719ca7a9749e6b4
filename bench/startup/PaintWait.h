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
#include <functional>
#include <utility>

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

// Calls then() once, after the first paint of watched (or of a widget in it)
// that follows Arm(). The window paints its changed controls in one go, so
// the call queued at that paint runs after the whole frame has been drawn.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* watched) : watched_(watched) {}
    void Arm(std::function<void()> then) { then_ = std::move(then); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (then_ && event->type() == QEvent::Paint && object->isWidgetType() &&
            (object == watched_ || watched_->isAncestorOf(static_cast<QWidget*>(object)))) {
            auto then = std::move(then_);
            then_ = nullptr;
            // After this paint has been delivered, not inside it.
            QTimer::singleShot(0, then);
        }
        return QObject::eventFilter(object, event);
    }

private:
    QWidget* watched_;
    std::function<void()> then_;
};

} // namespace vokabo::bench
