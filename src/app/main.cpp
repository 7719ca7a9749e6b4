// Start-up: makes the program's global objects in their order (the message
// boxes, the sound player, launcher and clock, the settings, the main window
// with its creation steps, then the dialogs) and
// runs the event loop until the main window closes. The exit code is 0.
#include "app/Program.h"
#include "ui/look/Application.h"
#include "ui/look/MessagePrompt.h"
#include "ui/main/MainForm.h"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    MessagePrompt prompt;
    try {
        app.Prepare(&prompt);

        // The window goes before the application object does.
        SystemPorts system;
        Program program(system.With(prompt));
        TMainForm& mainForm = program.mainForm;
        try {
            program.Create();
        } catch (...) {
            // The window opens with the remaining creation steps undone.
            ShowUnhandledError(&prompt, std::current_exception());
        }

        mainForm.show();
        app.exec();
    } catch (...) {
        ShowUnhandledError(&prompt, std::current_exception());
    }
    return 0;
}
