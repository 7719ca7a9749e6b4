// The program's objects, made in the order start-up makes them: the settings
// object (defaults, paths from the program file, the settings file read once),
// the sound player, the launcher of other programs, and the main window. They
// live until the event loop has ended.
#pragma once

#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "settings/IniFileUnit.h"
#include "ui/MainForm.h"

#include <string>

namespace vokabo {

class MessagePrompt;

class Program {
public:
    // exePathCp932: the program file whose folder holds the settings and the
    // data; the running executable when empty. The prompt shows its boxes
    // over the main window.
    explicit Program(MessagePrompt& prompt, const std::string& exePathCp932 = {});

    TIniFileUnit settings;
    TSound sound;
    SystemLauncher launcher;
    TMainForm mainForm;
};

} // namespace vokabo
