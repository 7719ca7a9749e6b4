// The search mode on a big dictionary, as a learner meets it: the program
// started for the folder given (its settings select the search mode), then,
// once the window has painted, Enter in the search field (empty, or holding
// TEXT), timed from the key press to the painted list, and then a click on
// "意味", timed to the painted sorted list. Prints the times, the rows and the
// resident memory the search added. With --list-only the program ends at the
// painted list, without the click (for profiles of the listing alone).
//
// Usage: search_paint_bench [--list-only] PROGRAM_FOLDER [TEXT]
//   TEXT is UTF-8, as typed.
// Under valgrind --tool=callgrind --instr-atstart=no, only the key press to
// the painted list is counted.
// Exit codes: 0 measured, 1 no paint within the time limit, 2 bad usage.
#include "BenchProgram.h"
#include "PaintWait.h"
#include "search/DictionarySearch.h"
#include "ui/main/MainForm.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using vokabo::bench::PaintWatch;

// Resident memory of this process in bytes.
long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long long kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    int arg = 1;
    const bool listOnly = argc > 1 && std::string(argv[1]) == "--list-only";
    if (listOnly)
        ++arg;
    if (argc - arg < 1 || argc - arg > 2) {
        std::fprintf(stderr, "usage: search_paint_bench [--list-only] PROGRAM_FOLDER [TEXT]\n");
        return 2;
    }
    const QString text = argc - arg == 2 ? QString::fromUtf8(argv[arg + 1]) : QString();

    return bench::RunProgram(app, argv[arg], [&](Program& program) {
        TMainForm& form = program.mainForm;

        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
        auto* list = form.findChild<QTableView*>(QStringLiteral("ListView_Search"));
        if (!edit || !list || !edit->isVisibleTo(&form)) {
            std::fprintf(stderr, "search_paint_bench: the settings must select the search mode\n");
            return 2;
        }
        PaintWatch windowPaint(&form);
        PaintWatch listPaint(list);
        app.installEventFilter(&windowPaint);
        app.installEventFilter(&listPaint);
        QElapsedTimer timer;
        long long before = 0;
        long long listed = 0;

        auto sortByMeaning = [&] {
            const double searchMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            CALLGRIND_STOP_INSTRUMENTATION;
            listed = ResidentBytes();
            auto reportList = [&, searchMs] {
                std::printf("search for \"%s\", rows: %zu\n", text.toUtf8().constData(),
                            form.Search().RowCount());
                std::printf("Enter to painted list: %.1f ms\n", searchMs);
                std::printf("resident memory added by the listed rows: %.1f MB\n",
                            static_cast<double>(listed - before) / 1e6);
            };
            if (listOnly) {
                reportList();
                QCoreApplication::exit(0);
                return;
            }
            QHeaderView* header = list->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(1) + 20, header->height() / 2);
            listPaint.Arm([&, reportList] {
                const double sortMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                reportList();
                std::printf("click on the meaning column to painted sorted list: %.1f ms\n",
                            sortMs);
                QCoreApplication::exit(0);
            });
            timer.restart();
            QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header->viewport(), &press);
            QCoreApplication::sendEvent(header->viewport(), &release);
        };

        windowPaint.Arm([&] {
            edit->setFocus();
            edit->setText(text);
            before = ResidentBytes();
            listPaint.Arm(sortByMeaning);
            CALLGRIND_START_INSTRUMENTATION;
            timer.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &press);
        });
        bench::GiveUpAfter(120, "search_paint_bench");
        form.show();
        return app.exec();
    });
}
