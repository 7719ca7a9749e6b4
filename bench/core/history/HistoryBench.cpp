// Times adding one record to a history of 100,000 records, against copying
// the same file: read whole and written whole to another file, once with the
// flush of an atomic save (temporary file, fsync, rename) and once plainly.
// A save reads the file again, puts the record in front and replaces the
// file, so a copy is its floor. Wall-clock time, since the flush waits for
// the disk; the folder is the system's temp folder.
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "startup/HistoryRecords.h"
#include "support/BenchMain.h"
#include "text/Cp932.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int kRecords = 100'000;

std::string g_dir; // the program folder, CP932 (ASCII)
std::size_t g_bytes = 0;

class ReportingPrompt : public vokabo::Prompt {
public:
    void Show(vokabo::MessageKind, const std::string& text) override {
        std::cerr << "message box: " << vokabo::Cp932ToUtf8(text) << "\n";
    }
};

std::string HistoryPath() {
    return g_dir + "/vokabo.his";
}

void BM_AddStudyHistory(benchmark::State& state) {
    vokabo::TIniFileUnit settings(g_dir + "/vokabo");
    ReportingPrompt prompt;
    vokabo::StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    int i = 0;
    for (auto _ : state)
        if (!history.AddStudyHistory(vokabo::bench::HistoryRecordNo(i++)))
            state.SkipWithError("save failed");
    state.counters["lines"] = static_cast<double>(history.Lines().size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

void BM_CopyWithAtomicFlush(benchmark::State& state) {
    const std::string target = g_dir + "/copy-atomic.his";
    for (auto _ : state) {
        std::optional<std::string> text = vokabo::ReadWholeFile(HistoryPath());
        if (!text || !vokabo::WriteFileAtomic(target, *text))
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

void BM_CopyPlain(benchmark::State& state) {
    const std::string target = g_dir + "/copy-plain.his";
    for (auto _ : state) {
        std::optional<std::string> text = vokabo::ReadWholeFile(HistoryPath());
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = text && fd >= 0 &&
                  ::write(fd, text->data(), text->size()) == static_cast<ssize_t>(text->size());
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        if (!ok)
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

// Copies first, so that each sees the history at its starting size.
BENCHMARK(BM_CopyPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyWithAtomicFlush)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddStudyHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return vokabo::bench::RunWithFolder(argc, argv, [](const std::string& dir) {
        g_dir = vokabo::Utf8ToCp932(dir);
        std::string text;
        for (int i = kRecords - 1; i >= 0; --i) {
            text += vokabo::JoinHistoryRecord(vokabo::bench::HistoryRecordNo(i));
            text += "\r\n";
        }
        g_bytes = text.size();
        if (!vokabo::WriteFileAtomic(HistoryPath(), text)) {
            std::cerr << "cannot write " << dir << "/vokabo.his\n";
            return false;
        }
        benchmark::AddCustomContext("history", std::to_string(kRecords) + " records, " +
                                                   std::to_string(g_bytes) + " bytes");
        return true;
    });
}
