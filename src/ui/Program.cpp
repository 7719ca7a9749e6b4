#include "ui/Program.h"

#include "io/Files.h"
#include "ui/MessagePrompt.h"

namespace vokabo {

Program::Program(MessagePrompt& prompt, const std::string& exePathCp932)
    : settings(exePathCp932.empty() ? ProgramFilePath() : exePathCp932), history(settings, prompt),
      mainForm(settings, sound, prompt, launcher, clock, history) {
    prompt.SetParent(&mainForm);
}

void Program::MakeDialogs() {
    finishForm = std::make_unique<TForm_Finish>(&mainForm);
    wrongForm = std::make_unique<TForm_Wrong>(sound, &mainForm);
    mainForm.SetDialogs(finishForm.get(), wrongForm.get());
    historyForm = std::make_unique<TForm_StudyHistory>(history, &mainForm);
    mainForm.SetHistoryForm(historyForm.get());
}

} // namespace vokabo
