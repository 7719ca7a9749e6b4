// Records every message box the core shows, instead of showing it.
#pragma once

#include "ports/Prompt.h"
#include "text/Cp932.h"

#include <string>
#include <vector>

namespace vokabo::testing {

class FakePrompt : public Prompt {
public:
    struct Message {
        MessageKind kind;
        std::string text; // CP932
    };
    void Show(MessageKind kind, const std::string& textCp932) override {
        messages.push_back({kind, textCp932});
    }
    // The last message in UTF-8, or "" when none was shown.
    std::string LastUtf8() const {
        return messages.empty() ? std::string() : Cp932ToUtf8(messages.back().text);
    }
    std::vector<Message> messages;
};

} // namespace vokabo::testing
