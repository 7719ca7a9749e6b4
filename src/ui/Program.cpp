/*
 * Builds the program's objects and runs start-up. Create runs the window's creation steps, makes
 * the dialogs, loads the weak words and only then rethrows any creation error.
 */
#include "ui/Program.h"

#include "io/ProgramLayout.h"
#include "ui/MessagePrompt.h"

#include <exception>

namespace vokabo {

// Initialisers run in declaration order, so settings exists before history, weakWords and mainForm
// use it.
Program::Program(MessagePrompt& prompt, const std::string& exePathCp932)
    : settings(exePathCp932.empty() ? RunningProgramLayout() : ProgramFolderLayout(exePathCp932)),
      history(settings, prompt), weakWords(settings, history, prompt),
      mainForm(settings, sound, prompt, launcher, clock, history) {
    prompt.SetParent(&mainForm);
}

void Program::Create() {
    std::exception_ptr error;
    try {
        mainForm.FormCreate();
    } catch (...) {
        error = std::current_exception();
    }
    finishForm = std::make_unique<TForm_Finish>(&mainForm);
    wrongForm = std::make_unique<TForm_Wrong>(sound, &mainForm);
    mainForm.SetDialogs(finishForm.get(), wrongForm.get());
    historyForm = std::make_unique<TForm_StudyHistory>(history, &mainForm);
    mainForm.SetHistoryForm(historyForm.get());
    // Weak words: read with the history, counted for the loaded dictionary.
    weakWords.Load();
    mainForm.SetWeakWords(&weakWords);
    if (error)
        std::rethrow_exception(error);
}

} // namespace vokabo
