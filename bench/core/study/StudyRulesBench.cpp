// Times the study rules that run once per answer or per problem shown, on
// lists of the size a large dictionary gives:
//  - AddAgeinProblems: the re-ask copies of one wrong answer, on a problem
//    list of a million lines, with the default intervals (3, 8, 0, last 1);
//    the argument is the position of the problem answered wrong, from the
//    first line (the whole list moves) to the last (copies only appended).
//  - Make4Taku and MakeSpell4Taku on a dictionary of a thousand and of a
//    million lines: their cost should not grow with the dictionary.
#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionaryFile.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/Choices.h"
#include "study/Judge.h"
#include "study/ProblemList.h"
#include "support/BenchMain.h"
#include "support/DictionaryGenerator.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>

namespace {

constexpr std::int32_t kProblems = 1'000'000;

using vokabo::bench::SilentPrompt;

// Settings as a study run sees them; the program file is a name in the temp
// folder, where no settings file exists, so the defaults hold.
vokabo::TIniFileUnit& Settings() {
    static vokabo::TIniFileUnit settings(vokabo::bench::ProgramFileWithoutSettings());
    return settings;
}

void FillProblems(vokabo::ProblemList& problems) {
    problems.clear();
    for (std::int32_t i = 0; i < kProblems; ++i)
        problems.Append(i);
}

// The list grows by up to three lines a call; it is set back now and then,
// outside the timing, so that every call sees about a million lines.
template <typename AddCopies> void TimeAddCopies(benchmark::State& state, AddCopies addCopies) {
    vokabo::TIniFileUnit& settings = Settings();
    settings.AgeinInterval1 = 3;
    settings.AgeinInterval2 = 8;
    settings.AgeinInterval3 = 0;
    settings.IsAgeinIntervalLast = 1;
    const auto problemNo = static_cast<std::int32_t>(state.range(0));
    vokabo::ProblemList problems;
    problems.Indices().reserve(static_cast<std::size_t>(kProblems) + 40'000);
    FillProblems(problems);
    for (auto _ : state) {
        addCopies(problems, problemNo, settings);
        benchmark::DoNotOptimize(problems.Indices().data());
        if (problems.size() > static_cast<std::size_t>(kProblems) + 30'000) {
            state.PauseTiming();
            FillProblems(problems);
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = static_cast<double>(problems.size());
}

void BM_AddAgeinProblems(benchmark::State& state) {
    TimeAddCopies(state, vokabo::AddAgeinProblems);
}

// One dictionary per size, made once: generated lines without the comment
// lines, asked in dictionary order.
struct Loaded {
    std::unique_ptr<SilentPrompt> prompt = std::make_unique<SilentPrompt>();
    std::unique_ptr<vokabo::Dictionary> dictionary;
    vokabo::ProblemList problems;
};

Loaded& LoadedDictionary(std::int64_t lines) {
    static std::map<std::int64_t, Loaded> loaded;
    auto [it, made] = loaded.try_emplace(lines);
    Loaded& l = it->second;
    if (made) {
        l.dictionary = std::make_unique<vokabo::Dictionary>(Settings(), *l.prompt);
        vokabo::LineList& list = l.dictionary->Lines();
        // A hundredth of the generated lines are comments: make a few more.
        vokabo::CutLines(vokabo::bench::DictionaryGenerator().Generate(
                             static_cast<std::size_t>(lines) * 102 / 100),
                         list);
        vokabo::DeleteCommentLines(list);
        if (list.size() > static_cast<std::size_t>(lines))
            list.KeepIf([n = std::size_t{0}, lines](std::string_view) mutable {
                return n++ < static_cast<std::size_t>(lines);
            });
        for (std::size_t i = 0; i < list.size(); ++i)
            l.problems.Append(static_cast<std::int32_t>(i));
    }
    return l;
}

// Each call asks another problem, spread over the whole dictionary, so that
// the right line is not always in the cache either.
template <typename Make> void TimeChoices(benchmark::State& state, Make make) {
    Loaded& l = LoadedDictionary(state.range(0));
    const auto count = static_cast<std::int32_t>(l.problems.size());
    vokabo::RandomSource random;
    random.Seed(1700000000);
    std::int32_t problemNo = 0;
    for (auto _ : state) {
        vokabo::FourChoices choices = make(*l.dictionary, l.problems, problemNo, random);
        benchmark::DoNotOptimize(choices.data());
        problemNo = static_cast<std::int32_t>((problemNo + 7919) % count);
    }
    state.counters["lines"] = static_cast<double>(count);
}

void BM_Make4Taku(benchmark::State& state) {
    TimeChoices(state, [](vokabo::Dictionary& d, const vokabo::ProblemList& p, std::int32_t no,
                          vokabo::RandomSource& r) {
        return vokabo::Make4Taku(vokabo::ChoiceKind::Meaning, d, p, no, r);
    });
}

void BM_MakeSpell4Taku(benchmark::State& state) {
    TimeChoices(state, [](vokabo::Dictionary& d, const vokabo::ProblemList& p, std::int32_t no,
                          vokabo::RandomSource& r) { return vokabo::MakeSpell4Taku(d, p, no, r); });
}

BENCHMARK(BM_AddAgeinProblems)
    ->ArgName("problemNo")
    ->Arg(0)
    ->Arg(kProblems / 2)
    ->Arg(kProblems - 9)
    ->Arg(kProblems - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Make4Taku)->ArgName("lines")->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MakeSpell4Taku)
    ->ArgName("lines")
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
