// The weak-word marks file: reading it at start (WeakWords::Load) against a
// plain read and cut into lines of the same file, and a run's end save of one
// answer (WeakWords::SaveMarks) against a copy of the file with the flush of
// an atomic save. Marks files of 10,000 marks (about 500 KB) and of
// 1,250,000 (about 50 MB). The peak of the process's memory is reported
// (peak_MB, ru_maxrss) after each benchmark.
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "settings/IniFileUnit.h"
#include "support/BenchMain.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <sys/resource.h>

namespace {

// Set once in main's setup before any benchmark runs; the folder holds one marks file per size,
// m10000.weak and m1250000.weak.
std::string g_dir; // CP932 (ASCII)

// Prints any message box the weak words or the history would show to standard error, turned from
// CP932 into UTF-8, so a failed load or save shows in the output.
class SilentPrompt : public vokabo::Prompt {
public:
    void Show(vokabo::MessageKind, const std::string& text) override {
        std::cerr << "message box: " << vokabo::Cp932ToUtf8(text) << "\n";
    }
};

// The program path for the benchmark's argument: 10,000 gives g_dir + "/m10000", and its ".weak"
// file is the one main wrote with that many marks.
std::string Program(benchmark::State& state) {
    return g_dir + "/m" + std::to_string(state.range(0));
}

// ru_maxrss is the peak resident size in kilobytes on Linux, so dividing by 1024 gives MB; being a
// process peak it never falls, so a later benchmark's figure also holds the earlier ones' peaks.
double PeakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Settings and history are built once; each iteration makes a fresh WeakWords and loads it, so the
// time covers the whole read and parse of the file.
void BM_LoadMarks(benchmark::State& state) {
    vokabo::TIniFileUnit settings(Program(state));
    SilentPrompt prompt;
    vokabo::StudyHistory history(settings, prompt);
    for (auto _ : state) {
        vokabo::WeakWords weak(settings, history, prompt);
        weak.Load();
        benchmark::DoNotOptimize(weak.Marks());
    }
    state.counters["peak_MB"] = PeakMb();
}

// The reference: the bytes read and split at '\n', each line kept as a view into the text with its
// '\r' still on the end; a last line without '\n' runs to the end.
void BM_ReadAndCutLines(benchmark::State& state) {
    const std::string path = Program(state) + ".weak";
    for (auto _ : state) {
        std::optional<std::string> text = vokabo::ReadWholeFile(path);
        std::vector<std::string_view> lines;
        const char* p = text->data();
        const char* end = p + text->size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            nl = nl ? nl : end;
            lines.emplace_back(p, nl - p);
            p = nl + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

void BM_SaveMarks(benchmark::State& state) {
    vokabo::TIniFileUnit settings(Program(state));
    SilentPrompt prompt;
    vokabo::StudyHistory history(settings, prompt);
    vokabo::WeakWords weak(settings, history, prompt);
    weak.Load();
    // The answers cycle through 1,000 words, even i answered wrong and odd i right, and every
    // iteration saves the whole marks file again.
    int i = 0;
    for (auto _ : state) {
        weak.Answer("d.csv", "word" + std::to_string(i % 1000), "m", i % 2 == 1);
        ++i;
        if (weak.SaveMarks() != vokabo::SaveOutcome::Saved)
            state.SkipWithError("save failed");
    }
    state.counters["peak_MB"] = PeakMb();
}

// Writes to ".copy" so the marks file the other benchmarks read stays as main wrote it.
void BM_CopyWithAtomicFlush(benchmark::State& state) {
    const std::string path = Program(state) + ".weak";
    for (auto _ : state) {
        std::optional<std::string> text = vokabo::ReadWholeFile(path);
        if (!text || !vokabo::WriteFileAtomic(path + ".copy", *text))
            state.SkipWithError("copy failed");
    }
}

BENCHMARK(BM_ReadAndCutLines)->Arg(10'000)->Arg(1'250'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMarks)->Arg(10'000)->Arg(1'250'000)->Unit(benchmark::kMillisecond);
// Real time, because the atomic save's flush waits on the disk, which processor time would not
// count.
BENCHMARK(BM_CopyWithAtomicFlush)
    ->Arg(10'000)
    ->Arg(1'250'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveMarks)->Arg(10'000)->Arg(1'250'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return vokabo::bench::RunWithFolder(argc, argv, [](const std::string& dir) {
        g_dir = vokabo::Utf8ToCp932(dir);
        // Each line names the dictionary, the word and its meaning: i = 7 gives
        // "d.csv,word7,meaning of it,0\r\n", 29 bytes.
        for (int marks : {10'000, 1'250'000}) {
            std::string text;
            for (int i = 0; i < marks; ++i)
                text += "d.csv,word" + std::to_string(i) + ",meaning of it,0\r\n";
            if (!vokabo::WriteFileAtomic(g_dir + "/m" + std::to_string(marks) + ".weak", text))
                return false;
            // The file's size goes into the benchmark's context output, beside the timings.
            benchmark::AddCustomContext("marks " + std::to_string(marks),
                                        std::to_string(text.size()) + " bytes");
        }
        return true;
    });
}
