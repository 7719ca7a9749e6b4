// The weak-word marks file loaded and saved once, for the peak memory of a
// whole process under `/usr/bin/time -v`, and the time of each step.
//
//   weak_marks_save_peak --generate PROGRAM MARKS   writes PROGRAM.weak with
//       MARKS marks (1,250,000 make about 50 MB)
//   weak_marks_save_peak save PROGRAM       Load, one wrong answer, SaveMarks
//   weak_marks_save_peak baseline PROGRAM   the same objects, no file read:
//       the process's own peak, to subtract
//
// PROGRAM is the program path the settings are named after: the history file
// is PROGRAM.his and the marks file PROGRAM.weak.
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

class ErrorPrompt : public vokabo::Prompt {
public:
    void Show(vokabo::MessageKind, const std::string& text) override {
        std::cerr << "message box: " << vokabo::Cp932ToUtf8(text) << "\n";
    }
};

// The process's peak so far, in MB (ru_maxrss).
double PeakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Wall time and this process's processor time since from, in ms.
struct Since {
    Clock::time_point wall = Clock::now();
    std::clock_t cpu = std::clock();
    std::string Text() const {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms (CPU %.1f ms)",
                      std::chrono::duration<double, std::milli>(Clock::now() - wall).count(),
                      1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
        return text;
    }
};

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        const long marks = std::strtol(argv[3], nullptr, 10);
        std::string text;
        for (long i = 0; i < marks; ++i)
            text += "Bench.csv,word" + std::to_string(i) + ",meaning_of_word_" + std::to_string(i) +
                    ",0\r\n";
        return WriteFileAtomic(std::string(argv[2]) + ".weak", text) ? 0 : 1;
    }
    const bool save = argc == 3 && std::strcmp(argv[1], "save") == 0;
    if (!save && !(argc == 3 && std::strcmp(argv[1], "baseline") == 0)) {
        std::cerr << "usage: weak_marks_save_peak --generate PROGRAM MARKS | save PROGRAM | "
                     "baseline PROGRAM\n";
        return 2;
    }
    TIniFileUnit settings(argv[2]);
    ErrorPrompt prompt;
    StudyHistory history(settings, prompt);
    WeakWords weak(settings, history, prompt);
    if (!save)
        return 0;
    Since t;
    weak.Load();
    const std::string load = t.Text();
    const double loadPeak = PeakMb();
    t = Since();
    weak.Answer("Bench.csv", "word7", "meaning_of_word_7", false);
    weak.Answer("Bench.csv", "a new word", "its meaning", false);
    const std::string answer = t.Text();
    const double answerPeak = PeakMb();
    t = Since();
    const bool saved = weak.SaveMarks() == SaveOutcome::Saved;
    const std::string saving = t.Text();
    std::printf("load %s, peak %.0f MB; two answers %s, peak %.0f MB; save %s, peak %.0f MB\n",
                load.c_str(), loadPeak, answer.c_str(), answerPeak, saving.c_str(), PeakMb());
    return saved ? 0 : 1;
}
