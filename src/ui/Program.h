// The program's objects, made in the order start-up makes them: the settings
// object (defaults, paths from the program file, the settings file read once),
// the sound player, the launcher of other programs, the clock, the history
// file's store and the main window; after the window's creation steps, the
// finish and wrong-answer dialogs and the history viewer, hidden. They live
// until the event loop has ended.
#pragma once

#include "history/StudyHistory.h"
#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "platform/SystemClock.h"
#include "settings/IniFileUnit.h"
#include "study/WeakWords.h"
#include "ui/FinishForm.h"
#include "ui/HistoryForm.h"
#include "ui/MainForm.h"
#include "ui/WrongForm.h"

#include <memory>
#include <string>

namespace vokabo {

class MessagePrompt;

class Program {
public:
    // exePathCp932: the program file whose folder holds the settings and the
    // data; the running executable, in the layout it was built for, when empty. The prompt shows its boxes
    // over the main window.
    explicit Program(MessagePrompt& prompt, const std::string& exePathCp932 = {});

    // The start-up steps after the objects are made: the main window's
    // creation steps, then, hidden, the dialogs of a run and the history
    // viewer, which reads the history file. An error of the creation steps
    // is raised once the dialogs are made, so that the window opens with them
    // whatever happened.
    void Create();

    TIniFileUnit settings;
    TSound sound;
    SystemLauncher launcher;
    SystemClock clock;
    StudyHistory history;
    // Weak words: the marks file beside the history file.
    WeakWords weakWords;
    TMainForm mainForm;
    std::unique_ptr<TForm_Finish> finishForm;
    std::unique_ptr<TForm_Wrong> wrongForm;
    std::unique_ptr<TForm_StudyHistory> historyForm;
};

} // namespace vokabo
