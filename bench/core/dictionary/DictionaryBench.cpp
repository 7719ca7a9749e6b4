// Times the dictionary paths on one generated million-line file:
//  - ReadAndCutReference: the floor, reading the file and finding line ends
//    into string_views with no other work;
//  - LoadDictionary: the program's load (read, encoding check, cut into lines,
//    comment lines removed);
//  - SplitEveryLine: every line cut into fields, as every reader of an entry does;
//  - BuildProblemList: shuffled and in dictionary order.
// The file stays in the page cache, so these are CPU and memory figures.
#include "Random.h"
#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "support/BenchMain.h"
#include "support/DictionaryGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLines = 1'000'000;

std::string g_path;      // CP932 path of the generated dictionary
std::size_t g_bytes = 0; // its size

void BM_ReadAndCutReference(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<std::string> text = vokabo::ReadWholeFile(g_path);
        std::vector<std::string_view> lines;
        const char* p = text->data();
        const char* const end = p + text->size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* lineEnd = nl ? nl : end;
            lines.emplace_back(p, lineEnd - p);
            p = nl ? nl + 1 : end;
        }
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

void BM_LoadDictionary(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state) {
        vokabo::LineList lines;
        vokabo::ReadDictionaryFile(g_path, lines);
        vokabo::DeleteCommentLines(lines);
        count = lines.size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
    state.counters["lines"] = static_cast<double>(count);
}

vokabo::LineList& LoadedLines() {
    static vokabo::LineList lines = [] {
        vokabo::LineList l;
        vokabo::ReadDictionaryFile(g_path, l);
        vokabo::DeleteCommentLines(l);
        return l;
    }();
    return lines;
}

void BM_SplitEveryLine(benchmark::State& state) {
    const vokabo::LineList& lines = LoadedLines();
    std::vector<std::string> fields;
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            vokabo::SplitCommaText(lines[i], fields);
            total += fields.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["fields"] = static_cast<double>(total);
}

// Settings as a study run sees them; the program file is a name in the temp
// folder, where no settings file exists.
vokabo::TIniFileUnit& Settings() {
    static vokabo::TIniFileUnit settings(vokabo::bench::ProgramFileWithoutSettings());
    return settings;
}

void BM_BuildProblemList(benchmark::State& state) {
    const vokabo::LineList& lines = LoadedLines();
    vokabo::TIniFileUnit& settings = Settings();
    settings.IsDictionaryBlock = 0;
    settings.IsRandomProblem = static_cast<std::int32_t>(state.range(0));
    vokabo::RandomSource random;
    random.Seed(12345);
    vokabo::ProblemList problems;
    for (auto _ : state) {
        int n = vokabo::BuildProblemList(lines, settings, random, problems);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

BENCHMARK(BM_ReadAndCutReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitEveryLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProblemList)->ArgName("shuffled")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vokabo::bench::RunWithFolder(argc, argv, [](const std::string& dir) {
        std::string text = vokabo::bench::DictionaryGenerator().Generate(kLines);
        g_bytes = text.size();
        g_path = vokabo::Utf8ToCp932(dir + "/bench.csv");
        if (!vokabo::WriteFileAtomic(g_path, text)) {
            std::cerr << "cannot write " << dir << "/bench.csv\n";
            return false;
        }
        text = std::string();
        benchmark::AddCustomContext("dictionary", std::to_string(kLines) + " lines, " +
                                                      std::to_string(g_bytes) + " bytes");
        return true;
    });
}
