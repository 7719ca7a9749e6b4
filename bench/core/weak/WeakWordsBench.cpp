// Times the weak words over generated dictionaries of 100,000 and 1,000,000
// lines with 1 and 10,000 marks (every n-th line marked):
//  - the count the main window shows after a run (a wrong answer to a new
//    entry, the save's place left out, then the count; three right answers
//    that take the mark away again, then the count);
//  - the weak-word run's start: the menu item through to its first problem;
//  - the count when the dictionary's lines are new to it (after a load, a
//    re-read or another dictionary chosen): the lines indexed, once a load.
// No window: the count is what the window asks of the core.
#include "dictionary/CommaText.h"
#include "study/StudyMode.h"
#include "support/RunFixture.h"
#include "weak/WeakWordRuns.h"
#include "weak/WeakWords.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace vokabo;
// A program folder with a generated dictionary, loaded, its marks file, the
// weak words read from it, and a run over them.
struct Fixture : bench::RunFixture {
    Fixture(std::size_t lines, std::size_t marks)
        : RunFixture("weak-bench-" + std::to_string(lines) + "-" + std::to_string(marks), lines) {
        weak = std::make_unique<WeakWords>(*settings, *history, prompt);
        // Every n-th line marked; the line just after each is left for the
        // answers that mark and unmark.
        const LineList& l = dictionary->Lines();
        const std::size_t step = l.size() / marks;
        std::string text;
        for (std::size_t i = 0; i < l.size() && i / step < marks; i += step) {
            const auto f = SplitCommaText(l[i]);
            text += JoinCommaText({"d.csv", f[0], f[1], "0"}) + "\r\n";
        }
        const auto f = SplitCommaText(l[step / 2]);
        word = f[0];
        meaning = f[1];
        std::ofstream(weak->FileName(), std::ios::binary) << text;
        weak->Load();
        runs = std::make_unique<WeakWordRuns>(*weak, *selector, *dictionary, prompt);
        run->AddListener(*runs);
    }
    std::size_t Count() { return weak->WeakCount(selector->SelectedText(), dictionary->Lines()); }

    std::unique_ptr<WeakWords> weak;
    std::unique_ptr<WeakWordRuns> runs;
    std::string word;
    std::string meaning;
};

Fixture& Folder(const benchmark::State& state) {
    static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Fixture>> fixtures;
    const std::pair key{state.range(0), state.range(1)};
    if (!fixtures.contains(key))
        fixtures.clear(); // one million-line dictionary in memory at a time
    auto& f = fixtures[key];
    if (!f) {
        f = std::make_unique<Fixture>(static_cast<std::size_t>(state.range(0)),
                                      static_cast<std::size_t>(state.range(1)));
        f->Count(); // as the window counts when the dictionary is loaded
    }
    return *f;
}

// The count asked again with nothing changed (another dictionary chosen and
// back is a load, not this).
void BM_WeakCount(benchmark::State& state) {
    Fixture& f = Folder(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Count());
}

// The count asked about another dictionary, with no marks, and back: the
// lines are indexed again, as after a load.
void BM_WeakCountOfNewLines(benchmark::State& state) {
    Fixture& f = Folder(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.weak->WeakCount("x.csv", f.dictionary->Lines()));
        benchmark::DoNotOptimize(f.Count());
    }
}

// A wrong answer that marks a new entry and the count, then three right
// answers that take the mark away and the count: two runs' ends.
void BM_WeakAnswersAndCount(benchmark::State& state) {
    Fixture& f = Folder(state);
    const std::string dictionary = f.selector->SelectedText();
    const std::size_t before = f.Count();
    for (auto _ : state) {
        f.weak->Answer(dictionary, f.word, f.meaning, false);
        if (f.Count() != before + 1)
            state.SkipWithError("the wrong answer did not mark");
        for (int i = 0; i < 3; ++i)
            f.weak->Answer(dictionary, f.word, f.meaning, true);
        if (f.Count() != before)
            state.SkipWithError("the right answers did not unmark");
    }
}

// The menu item through to the first problem shown.
void BM_WeakRunFirstProblem(benchmark::State& state) {
    Fixture& f = Folder(state);
    for (auto _ : state) {
        f.runs->Menu_Study_WeakWordsClick(*f.run, atTangoInput);
        state.PauseTiming();
        f.run->EndStudy();
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{100'000, 1'000'000}, {1, 10'000}})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WeakCount)->Apply(Sizes);
BENCHMARK(BM_WeakCountOfNewLines)->Apply(Sizes);
BENCHMARK(BM_WeakAnswersAndCount)->Apply(Sizes);
BENCHMARK(BM_WeakRunFirstProblem)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
