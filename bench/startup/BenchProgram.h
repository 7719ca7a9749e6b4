// The whole program for the benches that time it in use: started as main()
// starts it, for a program folder named on the command line.
#pragma once

#include "app/Program.h"
#include "text/Cp932.h"
#include "ui/look/Application.h"
#include "ui/look/MessagePrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>

namespace vokabo::bench {

// Makes the program for folderArg (its settings are that folder's
// vokabo.ini, as for a program file "vokabo" there) and gives it to
// use, which shows the window and runs the event loop; returns use's exit
// code, or 1 once an unhandled error has been shown.
template <typename Use> int RunProgram(VokaboApplication& app, const char* folderArg, Use use) {
    const QString folder = QDir(QString::fromLocal8Bit(folderArg)).absolutePath();
    MessagePrompt prompt;
    try {
        app.Prepare(&prompt);
        SystemPorts system;
        Program program(system.With(prompt), Utf8ToCp932((folder + "/vokabo").toStdString()));
        program.Create();
        return use(program);
    } catch (...) {
        ShowUnhandledError(nullptr, std::current_exception());
        return 1;
    }
}

// Ends the event loop with exit code 1 if the bench has not ended it within
// the seconds given: a paint that never comes fails the run, not the machine.
inline void GiveUpAfter(int seconds, const char* bench) {
    QTimer::singleShot(seconds * 1000, [seconds, bench] {
        std::fprintf(stderr, "%s: no paint within %d s\n", bench, seconds);
        QCoreApplication::exit(1);
    });
}

} // namespace vokabo::bench
