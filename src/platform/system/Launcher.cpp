/*
 * Turns a configured editor command into an argument list and starts it detached, without a shell.
 * SplitLikeAShell tokenizes the command, EditorCommandLine appends the file argument, and
 * StartEditor runs the result. OpenDocument hands a path to the desktop's handler.
 */
#include "platform/system/Launcher.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vokabo {

QStringList SplitLikeAShell(const QString& command) {
    enum class Quote { None, Single, Double };
    QStringList words;
    QString word;
    bool inWord = false;
    Quote quote = Quote::None;
    const qsizetype n = command.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = command[i];
        if (quote == Quote::Single) {
            if (c == u'\'')
                quote = Quote::None;
            else
                word += c;
            continue;
        }
        if (quote == Quote::Double) {
            if (c == u'"')
                quote = Quote::None;
            else if (c == u'\\' && i + 1 < n && QStringLiteral("\"\\$`").contains(command[i + 1]))
                word += command[++i];
            else
                word += c;
            continue;
        }
        // inWord, not word.isEmpty(), decides whether a word ends here, so a quoted empty word
        // still counts.
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // An opening quote also sets inWord, so `''` gives one empty argument. `a "b c"` gives two
        // words: a and b c.
        inWord = true;
        if (c == u'\'')
            quote = Quote::Single;
        else if (c == u'"')
            quote = Quote::Double;
        else if (c == u'\\' && i + 1 < n)
            word += command[++i];
        else
            word += c;
    }
    if (inWord)
        words << word;
    return words;
}

QStringList EditorCommandLine(const std::string& editProgramCp932,
                              const std::optional<std::string>& argumentCp932) {
    QStringList words = SplitLikeAShell(QString::fromStdString(Cp932ToUtf8(editProgramCp932)));
    // A command that is empty or all blanks falls back to xdg-open.
    if (words.isEmpty())
        words << QStringLiteral("xdg-open");
    if (argumentCp932 && !argumentCp932->empty()) {
        QString argument = QString::fromStdString(ToSystemPath(*argumentCp932));
        // For example, "-x.txt" becomes "./-x.txt".
        if (argument.startsWith(u'-'))
            argument.prepend(QStringLiteral("./"));
        words << argument;
    }
    return words;
}

std::optional<std::string>
SystemLauncher::StartEditor(const std::string& editProgramCp932,
                            const std::optional<std::string>& argumentCp932) {
    QStringList words = EditorCommandLine(editProgramCp932, argumentCp932);
    // takeFirst cannot meet an empty list: EditorCommandLine always puts a program first.
    const QString program = words.takeFirst();
    if (QProcess::startDetached(program, words))
        return std::nullopt;
    // The failing program's name goes back as CP932 so that the caller can report it.
    return Utf16ToCp932(program.toStdU16String());
}

void SystemLauncher::OpenDocument(const std::string& pathCp932) {
    if (pathCp932.empty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ToSystemPath(pathCp932))));
}

} // namespace vokabo
