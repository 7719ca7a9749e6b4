// Start-up: makes the program's global objects in their order (settings,
// sound player, main window with its creation steps, then the dialogs) and
// runs the event loop until the main window closes. The exit code is 0.
#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "settings/IniFileUnit.h"
#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/MessagePrompt.h"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    MessagePrompt prompt;
    try {
        app.Prepare(&prompt);

        // Made once, in this order; they live until the event loop has ended.
        // The window goes before the application object does.
        static TIniFileUnit settings;
        static TSound sound;
        static SystemLauncher launcher;
        TMainForm mainForm(settings, sound, prompt, launcher);
        prompt.SetParent(&mainForm);
        try {
            mainForm.FormCreate();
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
