// What the benchmark programs share: the main of one whose data lives in
// files (a fresh folder under the system's temp folder, filled by
// prepare(dir) before the benchmarks run and removed after them), a prompt
// that shows nothing, and the program file of settings that are all defaults.
#pragma once

#include "ports/Prompt.h"
#include "text/Cp932.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace vokabo::bench {

inline int RunWithFolder(int argc, char** argv,
                         const std::function<bool(const std::string& dir)>& prepare) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string dir = (std::filesystem::temp_directory_path() / "vokabo-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    const bool ready = prepare(dir);
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return ready ? 0 : 1;
}

// Message boxes go nowhere: a benchmark measures, it does not stop to ask.
class SilentPrompt : public Prompt {
public:
    void Show(MessageKind, const std::string&) override {}
};

// A program file in the temp folder beside which no settings file exists, so
// that the settings object holds the defaults (CP932).
inline std::string ProgramFileWithoutSettings() {
    return Utf8ToCp932(
        (std::filesystem::temp_directory_path() / "vokabo-bench-nosettings" / "vokabo").string());
}

} // namespace vokabo::bench
