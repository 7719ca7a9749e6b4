// The application object. An error raised in an event handler and handled
// nowhere ends only that handler: it is caught here, where events are
// dispatched, and shown in an error box while the program goes on.
#pragma once

#include <QApplication>
#include <QLocale>
#include <exception>

namespace vokabo {

class Prompt;

class VokaboApplication : public QApplication {
public:
    VokaboApplication(int& argc, char** argv);
    // The box that shows errors; without one they go to standard error.
    void SetErrorPrompt(Prompt* prompt) { errorPrompt_ = prompt; }
    bool notify(QObject* receiver, QEvent* event) override;

    // What every start does before the program's objects are made: the
    // application's name (the task bar's text), its desktop entry, icon and
    // font, Qt's own texts in the session's language, and the box that shows
    // errors.
    void Prepare(Prompt* errorPrompt);

    // Qt's own texts (the file dialog, a question's Yes and No, a line
    // edit's context menu) in the language of locale, from Qt's translations
    // where they are installed; nothing changes where they are not. False
    // when none was found.
    bool InstallQtTranslations(const QLocale& locale);

private:
    Prompt* errorPrompt_ = nullptr;
};

// Shows the error held by error in prompt's error box (or on standard error
// when prompt is null).
void ShowUnhandledError(Prompt* prompt, std::exception_ptr error);

} // namespace vokabo
