// Times the study run on generated dictionaries of 1,000 and 1,000,000 lines:
//  - BuildProblemList alone, shuffled over the whole dictionary, against
//    InitStudy plus the first NextProblem (what the start button costs);
//  - one answer step in each study mode: a right answer through to the next
//    problem shown, its choices or spellings made. It must not grow with the
//    dictionary.
// The window is a view that shows nothing and answers right.
#include "dictionary/DictionaryFile.h"
#include "study/ModeLayout.h"
#include "support/RunFixture.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace vokabo;

// A program folder with a generated dictionary, loaded, and a run over it.
struct Fixture : bench::RunFixture {
    explicit Fixture(std::size_t lines) : RunFixture("run-bench-" + std::to_string(lines), lines) {}
    // Puts the right answer of the problem now shown where the view answers.
    void AnswerRight(StudyMode mode) {
        SplitProblemLine(*dictionary, problems, run->ProblemNo);
        const bool word =
            mode == atTangoInput || mode == atTango4Taku || mode == atSpell4Taku || mode == atWave;
        view.right = dictionary->Fields()[word ? 1 : 2];
    }
};

Fixture& Dictionaries(std::size_t lines) {
    static std::map<std::size_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[lines];
    if (!f)
        f = std::make_unique<Fixture>(lines);
    return *f;
}

void BM_BuildProblemList(benchmark::State& state) {
    Fixture& f = Dictionaries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BuildProblemList(f.dictionary->Lines(), *f.settings, f.random, f.problems));
}

void BM_InitStudyAndFirstProblem(benchmark::State& state) {
    Fixture& f = Dictionaries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        f.run->BitBtn_StartClick(atTangoInput);
        state.PauseTiming();
        f.run->EndStudy(); // back to idle without a history record
        state.ResumeTiming();
    }
}

void BM_AnswerStep(benchmark::State& state) {
    Fixture& f = Dictionaries(static_cast<std::size_t>(state.range(0)));
    const StudyMode mode = *ModeOrNone(static_cast<std::int32_t>(state.range(1)));
    f.run->BitBtn_StartClick(mode);
    for (auto _ : state) {
        f.AnswerRight(mode);
        if (static_cast<std::size_t>(f.run->ProblemNo) + 1 >= f.problems.size()) {
            // The end of a small list writes the history file: not an answer
            // step's cost.
            state.PauseTiming();
            f.run->BitBtn_EnterClick();
            f.run->BitBtn_StartClick(mode);
            state.ResumeTiming();
            continue;
        }
        f.run->BitBtn_EnterClick();
    }
    f.run->BitBtn_StopClick();
}

BENCHMARK(BM_BuildProblemList)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitStudyAndFirstProblem)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerStep)
    ->ArgsProduct({{1000, 1'000'000}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMicrosecond);

// n right answers in a row, for counting instructions per step under
// callgrind (--toggle-collect='*AnswerSteps*'): the count, unlike the time,
// does not depend on what the caches hold.
[[gnu::noinline]] void AnswerSteps(Fixture& f, StudyMode mode, int n) {
    for (int i = 0; i < n; ++i) {
        f.AnswerRight(mode);
        f.run->BitBtn_EnterClick();
    }
}

} // namespace

// study_run_bench --count-steps LINES MODE N: only the steps, no benchmark.
int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--count-steps") {
        Fixture& f = Dictionaries(std::stoul(argv[2]));
        const std::optional<StudyMode> mode = ModeOrNone(std::stoi(argv[3]));
        const int n = std::stoi(argv[4]);
        if (!mode)
            return 2;
        f.settings->IsRandomProblem = 1;
        f.run->BitBtn_StartClick(mode);
        if (static_cast<std::size_t>(n) >= f.problems.size())
            return 2;
        AnswerSteps(f, *mode, n);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
