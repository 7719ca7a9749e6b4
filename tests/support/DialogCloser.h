// Closes the run's modal dialogs from the keyboard, as a learner would, and
// notes what they showed. The wrong-answer dialog gets Enter the moment it
// shows (its dead time must swallow it: earlyEnterClosed says it did not) and
// again once the dead time is over; the finish dialog gets Enter at once, and
// only once (it has no dead time and must close with it). Any other modal
// window still open 700 ms after it showed gets Enter too.
// It looks every 20 ms while the event loop runs.
#pragma once

#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace vokabo::test {

class DialogCloser : public QObject {
public:
    DialogCloser() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    int wrongShown = 0;
    int finishShown = 0;
    bool earlyEnterClosed = false;
    QStringList wrongAnswers; // what each wrong-answer dialog showed as the answer
    QStringList finishLabels; // "最終ブロックの学習終了", or empty where it was hidden

private:
    // Longer than the wrong-answer dialog's dead time.
    static constexpr int kAfterDeadTimeMs = 700;

    static void Enter(QWidget* dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    }

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != current_) {
            current_ = modal;
            shownFor_.start();
            pressedEarly_ = false;
        }
        if (!modal)
            return;
        if (auto* wrong = qobject_cast<TForm_Wrong*>(modal); wrong && !pressedEarly_) {
            pressedEarly_ = true;
            ++wrongShown;
            wrongAnswers << wrong->findChild<QPlainTextEdit*>("Memo_Anser")->toPlainText();
            QTest::keyClick(wrong, Qt::Key_Return);
            earlyEnterClosed = earlyEnterClosed || !wrong->isVisible();
        } else if (auto* finish = qobject_cast<TForm_Finish*>(modal)) {
            if (!pressedEarly_) {
                pressedEarly_ = true;
                ++finishShown;
                auto* label = finish->findChild<QLabel*>("Label_FinishedLastBlock");
                finishLabels << (label->isVisibleTo(finish) ? label->text() : QString());
                Enter(finish);
            }
        } else if (shownFor_.elapsed() > kAfterDeadTimeMs) {
            Enter(modal);
        }
    }

    QTimer timer_;
    QWidget* current_ = nullptr;
    QElapsedTimer shownFor_;
    bool pressedEarly_ = false;
};

} // namespace vokabo::test
