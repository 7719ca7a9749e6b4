// The program's objects, made in the order start-up makes them: the settings
// object (defaults, paths from the program file, the settings file read once),
// the history file's store, the weak words, the main window and the session
// behind it, which the window is given; after the session's creation steps,
// the finish and wrong-answer dialogs and the history viewer, hidden, and
// then the weak words read and attached. They live until the event loop has
// ended.
//
// What talks to the world outside the program's own files comes in as ports:
// the message boxes, the launcher of other programs, the clock and the sound
// player. The program passes the system's (SystemPorts); the window tests
// pass fakes for the boxes and the launcher, and all run the same start-up.
#pragma once

#include "history/StudyHistory.h"
#include "io/TemporariesClock.h"
#include "platform/sound/Sound.h"
#include "platform/system/Launcher.h"
#include "platform/system/SystemClock.h"
#include "review/ReviewStates.h"
#include "session/StudySession.h"
#include "settings/IniFileUnit.h"
#include "ui/history/HistoryForm.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"
#include "weak/WeakWords.h"

#include <memory>
#include <string>

namespace vokabo {

class Clock;
class Launcher;
class Prompt;
class SoundPlayer;

struct ProgramPorts {
    Prompt& prompt;
    Launcher& launcher;
    Clock& clock;
    SoundPlayer& sound;
};

// The ports of the running program, but for its message boxes, which the
// caller makes first (the application's error box needs them before anything
// else exists).
struct SystemPorts {
    TSound sound;
    SystemLauncher launcher;
    SystemClock clock;

    ProgramPorts With(Prompt& prompt) { return {prompt, launcher, clock, sound}; }
};

class Program {
public:
    // exePathCp932: the program file whose folder holds the settings and the
    // data; the running executable, in the layout it was built for, when
    // empty. A prompt that shows message boxes shows them over the main
    // window.
    explicit Program(const ProgramPorts& ports, const std::string& exePathCp932 = {});
    // The program in the given layout (tests of the installed layout).
    Program(const ProgramPorts& ports, ProgramLayout layout);

    // The start-up steps after the objects are made: a learner's folder that
    // could not be made or written told in one box, then the session's
    // creation steps (StudySession::FormCreate), then, hidden, the dialogs of
    // a run and the history viewer, which reads the history file, and the
    // weak words read and attached to the session. An error of
    // the creation steps is raised once the dialogs are made, so that the
    // window opens with them whatever happened.
    void Create();

    ProgramPorts ports;
    // Left-behind temporary files are aged on the program's clock, from
    // the settings' first read on.
    TemporariesClock temporariesClock;
    // Where the program's files lie, and what went wrong preparing them.
    ProgramLayout layout;
    TIniFileUnit settings;
    StudyHistory history;
    // Weak words: the marks file beside the history file.
    WeakWords weakWords;
    // The daily review: the states' file beside the history file.
    ReviewStates reviewStates;
    TMainForm mainForm;
    // Made after the window, which it shows through; the window's events go
    // to it.
    StudySession session;
    std::unique_ptr<TForm_Finish> finishForm;
    std::unique_ptr<TForm_Wrong> wrongForm;
    std::unique_ptr<TForm_StudyHistory> historyForm;
};

} // namespace vokabo
