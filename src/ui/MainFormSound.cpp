// The main window's pronunciation button: the word of the current problem,
// or in the search mode the word of the selected result row.
#include "platform/Sound.h"
#include "study/ModeLayout.h"
#include "ui/MainForm.h"

#include <QComboBox>

namespace vokabo {

void TMainForm::BitBtn_PronunciationClick() {
    if (setup_.Mode() == atSearch) {
        PlaySearchSelection();
        return;
    }
    if (const std::optional<std::string> path = run_.PronunciationPath())
        sound_.PlayAsync(*path);
}

} // namespace vokabo
