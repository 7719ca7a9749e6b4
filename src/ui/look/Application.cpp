/*
 * Prepares the application for a start and keeps an error escaping any event handler from ending
 * the program. Prepare sets the error box, name, desktop entry, icon, font and Qt's translations.
 * notify wraps every event dispatch in a catch that hands the error to ShowUnhandledError.
 * ShowUnhandledError turns the error into message text and shows it in the prompt's box, or on
 * standard error when there is no box or the box fails.
 */
#include "ui/look/Application.h"

#include "Error.h"
#include "ports/Prompt.h"
#include "text/Cp932.h"
#include "ui/look/Fonts.h"
#include "ui/look/Resources.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <new>

namespace vokabo {

VokaboApplication::VokaboApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void VokaboApplication::Prepare(Prompt* errorPrompt) {
    SetErrorPrompt(errorPrompt);
    setApplicationName(QStringLiteral("Vokabo"));
    setDesktopFileName(QStringLiteral("vokabo"));
    setWindowIcon(WindowIcon());
    SetUpApplicationFont();
    // The result is ignored: where no translation loads, Qt keeps its untranslated texts.
    InstallQtTranslations(QLocale::system());
}

bool VokaboApplication::InstallQtTranslations(const QLocale& locale) {
    // The application owns the translator as its parent, so a failed one is deleted at once rather
    // than kept until exit.
    auto* translator = new QTranslator(this);
    // Qt tries the locale's languages in turn, for example qtbase_ja.qm for a Japanese session.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    return true;
}

bool VokaboApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowUnhandledError(errorPrompt_, std::current_exception());
    }
    // Reached only after a caught error: the event counts as not handled.
    return false;
}

void ShowUnhandledError(Prompt* prompt, std::exception_ptr error) {
    std::string text;
    try {
        // Rethrowing lets the catches pick the text by type, tried in order; bad_alloc comes
        // before std::exception so a lack of memory gets the fixed message, not what().
        std::rethrow_exception(error);
    } catch (const VokaboError& e) {
        text = e.Text();
    } catch (const std::bad_alloc&) {
        text = Sjis("メモリが足りません。");
    } catch (const std::exception& e) {
        text = Utf8ToCp932(e.what());
    } catch (...) {
        text = Sjis("不明なエラーが発生しました。");
    }
    if (prompt) {
        try {
            prompt->Show(MessageKind::Error, text);
            return;
        } catch (...) {
            // The box itself failed: fall through to standard error.
        }
    }
    // The message text is turned into UTF-8 for the terminal.
    std::fprintf(stderr, "vokabo: %s\n", Cp932ToUtf8(text).c_str());
}

} // namespace vokabo
