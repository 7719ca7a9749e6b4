// The application object. An error raised in an event handler and handled
// nowhere ends only that handler: it is caught here, where events are
// dispatched, and shown in an error box while the program goes on.
#pragma once

#include <QApplication>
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
    // font, and the box that shows errors.
    void Prepare(Prompt* errorPrompt);

private:
    Prompt* errorPrompt_ = nullptr;
};

// Shows the error held by error in prompt's error box (or on standard error
// when prompt is null).
void ShowUnhandledError(Prompt* prompt, std::exception_ptr error);

} // namespace vokabo
