// The main window's side of the settings dialog: the command that opens it;
// what the window takes over from confirmed settings is StudySetup's.
#include "ui/MainForm.h"
#include "ui/SetEnvForm.h"

#include <QAction>

namespace vokabo {

void TMainForm::WireSettings() {
    connect(Menu_SetEnv, &QAction::triggered, this, &TMainForm::Menu_SetEnvClick);
}

void TMainForm::Menu_SetEnvClick() {
    // Made for this use and gone when it closes, so it always opens on its
    // first page with the settings as they are now.
    TForm_SetEnv dialog(settings_, launcher_, this);
    if (dialog.exec() == QDialog::Accepted) {
        setup_.ApplySetEnv();
        // The block settings may have changed the list a run builds.
        PrepareProblemListSoon();
    }
}

} // namespace vokabo
