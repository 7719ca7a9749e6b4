// Waits until a widget has been painted once more: the start-up benchmarks
// stop their clocks at the paint the user would see.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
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

} // namespace vokabo::bench
