// The settings file's reader and writer on a huge file. `profile_file_peak
// --generate FILE blank|keys MEGABYTES` writes 50 MB (or as given) of blank
// lines or of "a=1" lines after a [Vokabo] header. `profile_file_peak read
// FILE` reads FILE as the settings file is read at start (all 36 keys);
// `profile_file_peak save FILE` reads it and saves one changed key, as a block
// change does; `profile_file_peak bytes FILE` only reads its bytes and
// `profile_file_peak copy FILE` reads them and writes them back, the
// references. Each prints the best time of 5 runs; run it under
// `/usr/bin/time -v` with one run (`--once`) for the peak memory.
#include "io/Files.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The settings object reads "<program>.ini": the program path is the file's
// name without ".ini".
std::string ProgramFor(const std::string& iniPath) {
    return iniPath.ends_with(".ini") ? iniPath.substr(0, iniPath.size() - 4) : iniPath;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    if (argc >= 4 && std::strcmp(argv[1], "--generate") == 0) {
        const bool blank = std::strcmp(argv[3], "blank") == 0;
        const std::size_t megabytes = argc >= 5 ? std::strtoull(argv[4], nullptr, 10) : 50;
        const std::string unit = blank ? "\r\n" : "a=1\r\n";
        std::string text = "[Vokabo]\r\nTimerWait=12\r\nDictionaryBlockNo=3\r\n";
        text.reserve(megabytes * 1'000'000 + unit.size());
        while (text.size() < megabytes * 1'000'000)
            text += unit;
        if (!WriteFileAtomic(Utf8ToCp932(argv[2]), text)) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
        std::cout << text.size() << " bytes\n";
        return 0;
    }
    const bool once = argc == 4 && std::strcmp(argv[3], "--once") == 0;
    if (argc != 3 && !once) {
        std::cerr << "usage: profile_file_peak read|save|bytes|copy FILE [--once]\n"
                     "       profile_file_peak --generate FILE blank|keys [MEGABYTES]\n";
        return 2;
    }
    const std::string what = argv[1];
    const std::string path = Utf8ToCp932(argv[2]);
    double best = 1e9;
    for (int run = 0; run < (once ? 1 : 5); ++run) {
        // A save is timed alone, after the start's read.
        std::optional<TIniFileUnit> loaded;
        if (what == "save")
            loaded.emplace(ProgramFor(path));
        const auto start = Clock::now();
        if (what == "bytes") {
            if (!ReadWholeFile(path))
                return 1;
        } else if (what == "copy") {
            std::optional<std::string> bytes = ReadWholeFile(path);
            if (!bytes || !WriteFileAtomic(path, *bytes))
                return 1;
        } else if (what == "read") {
            TIniFileUnit settings(ProgramFor(path));
            if (settings.TimerWait != 12)
                return 1;
        } else if (what == "save") {
            loaded->SaveDictionaryBlockNo(loaded->DictionaryBlockNo == 3 ? 4 : 3);
        } else {
            return 2;
        }
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::cout << what << " " << argv[2] << ": " << best << " ms\n";
    return 0;
}
