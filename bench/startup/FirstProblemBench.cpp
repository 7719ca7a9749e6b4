// The start of a study run on a big dictionary, as a learner meets it: the
// program started for the folder given (its settings select the study mode,
// the dictionary and the order), then, once the window has painted, Return on
// the focused start button, timed from the key press to the painted problem.
//
// The first press of a process is what a learner who has just started the
// program waits for. With PRESSES above 1 the run is stopped (the stop
// button, which records it in the folder's history) and started again in
// the same process, and each further press is timed too: those find the
// caches and the allocator warm. Each press comes 300 ms after the paint
// before it, as a learner's would.
//
// With --answers, each run is answered too once its first problem has
// painted, in a typing mode: a wrong answer, timed from Enter to the painted
// wrong-answer dialog (the first of a run puts the problem's re-asks into the
// list); the dialog closed, the right answer it showed, timed from Enter to
// the painted next problem; and a second wrong answer, on that problem, timed
// to its dialog. The sounds of an answer are the settings' to turn off.
//
// With --end, each run ends as a learner stops it, once its first problem
// has painted: a wrong answer (so that the run has a mark to save), the
// dialog closed, and the stop button, timed from the click to the painted
// window. The stop writes the run's record and saves its marks as the finish
// dialog's OK does (the history file and the marks file read again and
// replaced, the weak count shown anew); only a finished run's step to the
// next block is not in it.
//
// With --weak, the weak-word run's menu item (its shortcut's action) in
// place of Return on the start button: the run over the weak entries of the
// folder's marks file.
//
// Usage: first_problem_bench [--answers | --end | --weak] PROGRAM_FOLDER [PRESSES]
//        (default: 1 press)
// Exit codes: 0 measured, 1 no paint within the time limit or no problem
// shown, 2 bad usage.
#include "BenchProgram.h"
#include "PaintWait.h"
#include "ui/main/MainForm.h"
#include "ui/run/WrongForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/resource.h>

// Under valgrind --tool=callgrind --collect-atstart=no, only the presses are
// counted: from the key to the painted problem; with --end only the stops.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VOKABO_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define VOKABO_TOGGLE_COLLECT()
#endif

namespace {

using vokabo::bench::PaintWatch;

// Return as the keyboard sends it: to the focused control, which passes it
// on to the window when it does not take it.
void PressReturn(QWidget* window) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                                &release);
}

// CLOCK_MONOTONIC in seconds, as `perf record -k mono` stamps its samples:
// `perf report --time FROM,TO` then shows a press alone.
double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Page faults of this process so far: the first touch of new memory, which
// on a virtual machine costs some microseconds a page.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    const bool answers = argc > 1 && std::strcmp(argv[1], "--answers") == 0;
    const bool weakRun = argc > 1 && std::strcmp(argv[1], "--weak") == 0;
    const bool endRun = argc > 1 && std::strcmp(argv[1], "--end") == 0;
    if (answers || weakRun || endRun) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3 || (argc == 3 && std::atoi(argv[2]) < 1)) {
        std::fprintf(stderr,
                     "usage: first_problem_bench [--answers | --end | --weak] PROGRAM_FOLDER "
                     "[PRESSES]\n");
        return 2;
    }
    const int presses = argc == 3 ? std::atoi(argv[2]) : 1;

    return bench::RunProgram(app, argv[1], [&](Program& program) {
        TMainForm& form = program.mainForm;

        auto* start = form.findChild<QPushButton*>(QStringLiteral("BitBtn_Start"));
        auto* stop = form.findChild<QPushButton*>(QStringLiteral("BitBtn_Stop"));
        auto* line = form.findChild<QLineEdit*>(QStringLiteral("EditBox_Problem"));
        auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Problem"));
        auto* answerField = form.findChild<QLineEdit*>(QStringLiteral("Edit_Anser"));
        auto* weakWords = form.findChild<QAction*>(QStringLiteral("Menu_Study_WeakWords"));
        TForm_Wrong* wrong = program.wrongForm.get();
        auto* wrongAnswer =
            wrong ? wrong->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Anser")) : nullptr;
        if (!start || !stop || !line || !memo || !answerField || !wrongAnswer || !weakWords ||
            !start->isEnabled()) {
            std::fprintf(stderr, "first_problem_bench: the settings must select a study mode\n");
            return 2;
        }
        // The problem shows in the one of the two that the settings choose.
        QWidget* problem = memo->isVisibleTo(&form) ? static_cast<QWidget*>(memo) : line;
        auto shown = [&] {
            return memo->isVisibleTo(&form) ? !memo->toPlainText().isEmpty()
                                            : !line->text().isEmpty();
        };

        PaintWatch windowPaint(&form);
        PaintWatch problemPaint(problem);
        PaintWatch wrongPaint(wrong);
        app.installEventFilter(&windowPaint);
        app.installEventFilter(&problemPaint);
        app.installEventFilter(&wrongPaint);
        QElapsedTimer timer;
        int pressed = 0;
        std::function<void()> press;

        // Stops the run after the last measure of a press, or exits after the
        // last press.
        auto next = [&] {
            if (pressed == presses) {
                QCoreApplication::exit(0);
                return;
            }
            // Stop the run, let the window paint that, and press again.
            stop->click();
            QTimer::singleShot(300, press);
        };
        // Types text into the answer field and presses Enter there; done()
        // runs after the paint of watch's widget, with the time and the page
        // faults from the key press.
        auto answer = [&](const QString& text, PaintWatch& watch,
                          std::function<void(double, long)> done) {
            answerField->setFocus();
            answerField->setText(text);
            watch.Arm([&, done, faults = MinorFaults()] {
                done(static_cast<double>(timer.nsecsElapsed()) / 1e6, MinorFaults() - faults);
            });
            timer.start();
            PressReturn(&form);
        };
        auto report = [&](const char* step, double ms, long faulted) {
            std::printf("answer %d: %s: %.2f ms, %ld page faults\n", pressed, step, ms, faulted);
            std::fflush(stdout);
        };
        // Closes the wrong-answer dialog as its OK would, once it takes keys.
        auto closeWrong = [&](std::function<void()> then) {
            QTimer::singleShot(600, [&, then] {
                wrong->accept();
                QTimer::singleShot(300, then);
            });
        };
        // No word of the dictionary is this.
        const QString wrongText = QStringLiteral("#");
        std::function<void()> answerRun = [&] {
            answer(wrongText, wrongPaint, [&](double ms, long faulted) {
                report("first wrong answer to painted dialog", ms, faulted);
                const QString right = wrongAnswer->toPlainText();
                closeWrong([&, right] {
                    answer(right, problemPaint, [&](double ms2, long faulted2) {
                        report("right answer to painted next problem", ms2, faulted2);
                        QTimer::singleShot(300, [&] {
                            answer(wrongText, wrongPaint, [&](double ms3, long faulted3) {
                                report("second wrong answer to painted dialog", ms3, faulted3);
                                closeWrong(next);
                            });
                        });
                    });
                });
            });
        };

        // The run's end: a wrong answer, its dialog closed, then the stop
        // button, timed to the painted window.
        std::function<void()> endStep = [&] {
            answer(wrongText, wrongPaint, [&](double, long) {
                closeWrong([&] {
                    windowPaint.Arm([&, faults = MinorFaults()] {
                        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                        const long faulted = MinorFaults() - faults;
                        VOKABO_TOGGLE_COLLECT();
                        std::printf("end %d: stop to painted window: %.2f ms, %ld page faults\n",
                                    pressed, ms, faulted);
                        std::fflush(stdout);
                        if (pressed == presses)
                            QCoreApplication::exit(0);
                        else
                            QTimer::singleShot(300, press);
                    });
                    VOKABO_TOGGLE_COLLECT();
                    timer.start();
                    stop->click();
                });
            });
        };

        press = [&] {
            problemPaint.Arm([&, from = MonotonicSeconds(), faults = MinorFaults()] {
                const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                const long faulted = MinorFaults() - faults;
                if (!endRun) {
                    VOKABO_TOGGLE_COLLECT();
                }
                std::fprintf(stderr, "press %d: monotonic %.6f,%.6f\n", pressed, from,
                             MonotonicSeconds());
                if (!shown()) {
                    std::fprintf(stderr, "first_problem_bench: no problem was shown\n");
                    QCoreApplication::exit(1);
                    return;
                }
                std::printf("press %d: Return to painted first problem: %.2f ms, %ld page faults\n",
                            pressed, ms, faulted);
                std::fflush(stdout);
                if (answers)
                    QTimer::singleShot(300, answerRun);
                else if (endRun)
                    QTimer::singleShot(300, endStep);
                else
                    next();
            });
            ++pressed;
            start->setFocus();
            if (!endRun) {
                VOKABO_TOGGLE_COLLECT();
            }
            timer.start();
            if (weakRun)
                weakWords->trigger();
            else
                PressReturn(&form);
        };
        // A learner presses the key a moment after the window has shown; work
        // the start left queued has run by then.
        windowPaint.Arm([&] { QTimer::singleShot(300, press); });
        bench::GiveUpAfter(120, "first_problem_bench");
        form.show();
        return app.exec();
    });
}
