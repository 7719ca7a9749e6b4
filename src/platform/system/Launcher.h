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
    // Starts editProgram (CP932, split into words as a shell splits a command
    // line) with argument appended as one more argument, detached and without
    // a shell. Nothing when it started; the program (CP932) that could not be
    // started otherwise.
    virtual std::optional<std::string>
    StartEditor(const std::string& editProgramCp932,
                const std::optional<std::string>& argumentCp932) = 0;
    // Opens a file with the desktop's program for it. The result is not
    // looked at.
    virtual void OpenDocument(const std::string& pathCp932) = 0;
};

class SystemLauncher : public Launcher {
public:
    std::optional<std::string>
    StartEditor(const std::string& editProgramCp932,
                const std::optional<std::string>& argumentCp932) override;
    void OpenDocument(const std::string& pathCp932) override;
};

// The words of a command line as a shell splits it: blanks part words; single
// quotes keep everything up to the next one; double quotes keep everything
// but a backslash before ", \, $ or `; a backslash outside quotes keeps the
// next character. Nothing is expanded. An unclosed quote runs to the end.
QStringList SplitLikeAShell(const QString& command);

// The program to run editProgram with, followed by its arguments: the words of
// editProgram, then the argument (as a system path), unchanged except that
// one beginning with "-" gets "./" before it so that no program can take it
// for an option. An empty editProgram runs the desktop's opener.
QStringList EditorCommandLine(const std::string& editProgramCp932,
                              const std::optional<std::string>& argumentCp932);

} // namespace vokabo
