// The main of a benchmark program whose data lives in files: a fresh folder
// under the system's temp folder, filled by prepare(dir) before the
// benchmarks run and removed after them.
#pragma once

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

} // namespace vokabo::bench
