/*
 * Builds the command line that starts the dictionary editor, starts it detached, and hands files
 * to the desktop's opener. Paths arrive in CP932 and are turned into system paths before use.
 */
#include "platform/Launcher.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vokabo {

QStringList EditorCommandLine(const std::string& editProgramCp932,
                              const std::optional<std::string>& argumentCp932) {
    // The program text is split by Qt's shell-like rules, so quotes keep spaces inside one word.
    QStringList words =
        QProcess::splitCommand(QString::fromStdString(Cp932ToUtf8(editProgramCp932)));
    if (words.isEmpty())
        words << QStringLiteral("xdg-open");
    // An empty argument adds nothing to the command line.
    if (argumentCp932 && !argumentCp932->empty())
        words << QString::fromStdString(ToSystemPath(*argumentCp932));
    return words;
}

void SystemLauncher::StartEditor(const std::string& editProgramCp932,
                                 const std::optional<std::string>& argumentCp932) {
    QStringList words = EditorCommandLine(editProgramCp932, argumentCp932);
    // words is never empty here, because an empty program was replaced by xdg-open.
    const QString program = words.takeFirst();
    QProcess::startDetached(program, words);
}

void SystemLauncher::OpenDocument(const std::string& pathCp932) {
    if (pathCp932.empty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ToSystemPath(pathCp932))));
}

} // namespace vokabo
