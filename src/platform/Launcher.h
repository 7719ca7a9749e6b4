// Starting other programs: the dictionary editor and the desktop's viewer for
// the help page. The window reaches them through this interface so that tests
// can record the requests instead of opening windows.
#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace vokabo {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts editProgram (CP932, split into words like a shell command line)
    // with argument appended as one more argument, detached and without a
    // shell. Failure is silent.
    virtual void StartEditor(const std::string& editProgramCp932,
                             const std::optional<std::string>& argumentCp932) = 0;
    // Opens a file with the desktop's program for it. The result is not
    // looked at.
    virtual void OpenDocument(const std::string& pathCp932) = 0;
};

class SystemLauncher : public Launcher {
public:
    void StartEditor(const std::string& editProgramCp932,
                     const std::optional<std::string>& argumentCp932) override;
    void OpenDocument(const std::string& pathCp932) override;
};

// The program to run editProgram with, followed by its arguments: the words of
// editProgram, then the argument unchanged (as a system path). An empty
// editProgram runs the desktop's opener.
QStringList EditorCommandLine(const std::string& editProgramCp932,
                              const std::optional<std::string>& argumentCp932);

} // namespace vokabo
