#include "app/Program.h"

#include "import/NewDictionary.h"
#include "io/ProgramLayout.h"
#include "ports/Prompt.h"
#include "ui/look/MessagePrompt.h"

#include <exception>
#include <utility>

namespace vokabo {

Program::Program(const ProgramPorts& programPorts, const std::string& exePathCp932)
    : Program(programPorts,
              exePathCp932.empty() ? RunningProgramLayout() : ProgramFolderLayout(exePathCp932)) {}

Program::Program(const ProgramPorts& programPorts, ProgramLayout programLayout)
    : ports(programPorts), temporariesClock(ports.clock), layout(std::move(programLayout)),
      settings(layout), history(settings, ports.prompt), weakWords(settings, history, ports.prompt),
      reviewStates(settings, history, ports.prompt, ports.clock),
      mainForm(settings, ports.prompt, ports.launcher, history),
      session(settings, ports.prompt, ports.clock, ports.sound, history, mainForm.Views()) {
    mainForm.SetSession(session);
    if (auto* boxes = dynamic_cast<MessagePrompt*>(&ports.prompt))
        boxes->SetParent(&mainForm);
}

void Program::Create() {
    // Said before anything else, so that an empty dictionary list or a
    // refused save that follows has its cause named first.
    if (!layout.folderProblem.empty())
        ports.prompt.Show(MessageKind::Error, layout.folderProblem);
    // What an import that was killed left half-written in the dictionary and
    // sound folders goes before the dictionaries are listed.
    import::RemoveImportLeftovers(settings.FromProgramDir(settings.DictionaryDir),
                                  settings.FromProgramDir(settings.WaveDir));
    std::exception_ptr error;
    try {
        session.FormCreate();
    } catch (...) {
        error = std::current_exception();
    }
    finishForm = std::make_unique<TForm_Finish>(&mainForm);
    wrongForm = std::make_unique<TForm_Wrong>(ports.sound, &mainForm);
    mainForm.SetDialogs(finishForm.get(), wrongForm.get());
    historyForm = std::make_unique<TForm_StudyHistory>(history, &mainForm);
    mainForm.SetHistoryForm(historyForm.get());
    // Weak words: read with the history, counted for the loaded dictionary.
    weakWords.Load();
    session.AttachWeakWords(&weakWords);
    // The daily review: read likewise; its count waits for an idle moment.
    reviewStates.Load();
    session.AttachReviewStates(&reviewStates);
    // A run's end that a kill cut short, or that a close could not save.
    session.RecoverJournal();
    if (error)
        std::rethrow_exception(error);
}

} // namespace vokabo
