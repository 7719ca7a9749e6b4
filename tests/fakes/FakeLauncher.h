// Records the programs the window asks to start, instead of starting them.
#pragma once

#include "platform/system/Launcher.h"

#include <optional>
#include <string>
#include <vector>

namespace vokabo::testing {

class FakeLauncher : public Launcher {
public:
    struct Editor {
        std::string program;
        std::optional<std::string> argument;
    };
    std::optional<std::string> StartEditor(const std::string& program,
                                           const std::optional<std::string>& argument) override {
        editors.push_back({program, argument});
        return failing;
    }
    // What StartEditor reports: a program that could not be started, or nothing.
    std::optional<std::string> failing;
    void OpenDocument(const std::string& path) override { documents.push_back(path); }
    std::vector<Editor> editors;
    std::vector<std::string> documents;
};

} // namespace vokabo::testing
