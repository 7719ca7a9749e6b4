// How the core shows a message box. The window supplies the real one; tests
// supply a fake that records what was said.
#pragma once

#include <string>

namespace vokabo {

enum class MessageKind { Warning, Error, Information, Confirmation };

class Prompt {
public:
    virtual ~Prompt() = default;
    // textCp932: the message, lines separated by "\n". Returns when the user
    // has closed the box.
    virtual void Show(MessageKind kind, const std::string& textCp932) = 0;
};

} // namespace vokabo
