// The daily review on a generated dictionary of 1,000,000 lines whose state
// file holds 100,000 entries (every tenth line; half of them due):
//  - the count of due entries when the dictionary's lines (or the states)
//    are new to it, as after a load: the whole dictionary read once;
//  - "今日の復習" through to its first problem, after the count the window
//    makes when idle, and without it, beside the plain run's start (its
//    list built ahead while idle, as the window does, and not);
//  - the save at a run's end (one review) beside the weak words' save of a
//    marks file of as many lines;
//  - the heap the states take after a read, beside the file's size.
// No window: these are what the window asks of the core.
#include "dictionary/CommaText.h"
#include "history/ProgressChart.h"
#include "review/ReviewRuns.h"
#include "review/ReviewStates.h"
#include "study/StudyMode.h"
#include "support/RunFixture.h"
#include "weak/WeakWords.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>

namespace {

using namespace vokabo;

constexpr std::size_t kLines = 1'000'000;
constexpr std::size_t kStates = 100'000;

// The generated dictionary, loaded, the states and the marks files, both
// read, and a run over them.
struct Fixture : bench::RunFixture {
    Fixture() : RunFixture("review-bench", kLines) {
        review = std::make_unique<ReviewStates>(*settings, *history, prompt, clock);
        weak = std::make_unique<WeakWords>(*settings, *history, prompt);
        // Every tenth line's entry has a state, the even ones due.
        const LineList& l = dictionary->Lines();
        const std::int32_t today = clock.Day();
        std::string states;
        std::string marks;
        for (std::size_t k = 0; k < kStates; ++k) {
            const auto f = SplitCommaText(l[k * (l.size() / kStates)]);
            const std::int32_t due = today + (k % 2 == 0 ? -static_cast<std::int32_t>(k % 30)
                                                         : 1 + static_cast<std::int32_t>(k % 30));
            MemoryState s;
            s.stability = 3.17312345;
            s.difficulty = 5.2331;
            s.lastDay = today - 40;
            s.dueDay = due;
            s.reviews = 3;
            s.lapses = 1;
            states += EntryFieldsOf(f[0], f[1]) + "," + FormatMemoryState(s) + "\r\n";
            marks += EntryFieldsOf(f[0], f[1]) + ",0\r\n";
            entries.emplace_back(f[0], f[1]);
        }
        stateBytes = states.size();
        markBytes = marks.size();
        std::ofstream(review->FileName(), std::ios::binary) << states;
        std::ofstream(weak->FileName(), std::ios::binary) << marks;
        review->Load();
        weak->Load();
        runs = std::make_unique<ReviewRuns>(*review, *selector, *dictionary, prompt);
        run->AddListener(*runs);
    }
    static std::string EntryFieldsOf(const std::string& word, const std::string& meaning) {
        return JoinCommaText({"d.csv", word, meaning});
    }
    std::size_t Count() { return review->DueCount(selector->SelectedText(), dictionary->Lines()); }

    std::unique_ptr<ReviewStates> review;
    std::unique_ptr<WeakWords> weak;
    std::unique_ptr<ReviewRuns> runs;
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t stateBytes = 0;
    std::size_t markBytes = 0;
};

Fixture& F() {
    static Fixture f;
    return f;
}

// The count with the lines or the states new to it: the window's first
// count after a load, a re-read, another dictionary or a run's save.
void BM_ReviewCountAfterLoad(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        state.PauseTiming();
        f.review->Load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Count());
    }
    state.counters["due"] = static_cast<double>(f.Count());
}

// "今日の復習" to its first problem; warm: after the idle count the window
// makes, as a learner meets it; cold: the lines found at the click.
void BM_ReviewRunFirstProblem(benchmark::State& state) {
    Fixture& f = F();
    const bool warm = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        f.review->Load();
        if (warm)
            f.Count();
        state.ResumeTiming();
        f.runs->Menu_Study_ReviewClick(*f.run, atTangoInput);
        state.PauseTiming();
        const bool started = f.runs->IsReviewRun(*f.run);
        f.run->EndStudy();
        if (!started) {
            state.ResumeTiming();
            state.SkipWithError("no review run");
            break;
        }
        state.ResumeTiming();
    }
}

// The plain run's start over the whole dictionary: its list built ahead
// while idle (as the window does) or at the click.
void BM_PlainRunFirstProblem(benchmark::State& state) {
    Fixture& f = F();
    const bool ahead = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (ahead)
            f.run->PrepareProblemList(atTangoInput);
        state.ResumeTiming();
        f.run->BitBtn_StartClick(atTangoInput);
        state.PauseTiming();
        f.run->EndStudy();
        state.ResumeTiming();
    }
}

// A run's end: one review saved into the state file of 100,000 lines.
void BM_SaveStates(benchmark::State& state) {
    Fixture& f = F();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& [word, meaning] = f.entries[k++ % f.entries.size()];
        if (!f.review->Answer("d.csv", word, meaning, true))
            std::cerr << "no review of " << k << "\n";
        state.ResumeTiming();
        if (f.review->SaveStates() != SaveOutcome::Saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// The same for the weak words' marks file of as many lines.
void BM_SaveMarks(benchmark::State& state) {
    Fixture& f = F();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& [word, meaning] = f.entries[k++ % f.entries.size()];
        f.weak->Answer("d.csv", word, meaning, k % 2 == 0);
        state.ResumeTiming();
        if (f.weak->SaveMarks() != SaveOutcome::Saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// The heap the states hold after a read, against the file's size.
void BM_StatesMemory(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        state.PauseTiming();
        { ReviewStates gone(*f.settings, *f.history, f.prompt, f.clock); }
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        auto states = std::make_unique<ReviewStates>(*f.settings, *f.history, f.prompt, f.clock);
        states->Load();
        state.PauseTiming();
        const std::size_t after = mallinfo2().uordblks;
        state.counters["heap_MB"] = static_cast<double>(after - before) / 1e6;
        state.counters["file_MB"] = static_cast<double>(f.stateBytes) / 1e6;
        state.counters["heap_per_file"] =
            static_cast<double>(after - before) / static_cast<double>(f.stateBytes);
        states.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ReviewCountAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewRunFirstProblem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRunFirstProblem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveMarks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatesMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
