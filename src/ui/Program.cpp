#include "ui/Program.h"

#include "io/Files.h"
#include "ui/MessagePrompt.h"

namespace vokabo {

Program::Program(MessagePrompt& prompt, const std::string& exePathCp932)
    : settings(exePathCp932.empty() ? ProgramFilePath() : exePathCp932),
      mainForm(settings, sound, prompt, launcher) {
    prompt.SetParent(&mainForm);
}

} // namespace vokabo
