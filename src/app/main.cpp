// Start-up: makes the program's global objects in their order and runs the
// event loop until the main window closes. The window comes next; for now the
// program makes the settings object and ends.
#include "settings/IniFileUnit.h"

int main() {
    static vokabo::TIniFileUnit settings;
    (void)settings;
    return 0;
}
