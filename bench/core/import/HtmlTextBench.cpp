// Times a note field made plain (HtmlToText) and a plain field's sound tags
// taken out (TakeSoundTags) on fields of 100 KB to 800 KB, each made of what
// used to be read again from every occurrence: lone '<' with no '>' after,
// '&' with no ';', "[sound:" with no ']'; and, for scale, ordinary note HTML
// (tags, entities, sound tags that close). The fitted complexity is printed
// for each as a time per byte: flat as the field grows (callgrind counts
// show it best on a busy machine).
#include "import/HtmlText.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using vokabo::import::HtmlToText;
using vokabo::import::TakeSoundTags;

std::string Repeat(std::string_view piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

void RunHtml(benchmark::State& state, std::string_view piece) {
    const std::string field = Repeat(piece, static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> sounds;
    for (auto _ : state) {
        sounds.clear();
        benchmark::DoNotOptimize(HtmlToText(field, &sounds));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * field.size()));
    state.SetComplexityN(state.range(0));
}

void BM_HtmlLoneLessThan(benchmark::State& state) {
    RunHtml(state, "a < b ");
}
void BM_HtmlAmpersandsWithoutSemicolon(benchmark::State& state) {
    RunHtml(state, "R&D ");
}
void BM_HtmlUnclosedSoundTags(benchmark::State& state) {
    RunHtml(state, "[sound:x ");
}
void BM_HtmlOrdinaryNote(benchmark::State& state) {
    RunHtml(state, "<div><b>apple</b>&nbsp;&amp; pear<br>[sound:apple.mp3]</div>");
}

void BM_PlainUnclosedSoundTags(benchmark::State& state) {
    const std::string field = Repeat("[sound:x ", static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> sounds;
    for (auto _ : state)
        benchmark::DoNotOptimize(TakeSoundTags(field, &sounds));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * field.size()));
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(100 << 10, 800 << 10)->Unit(benchmark::kMillisecond);
    b->Complexity(benchmark::oN);
}

BENCHMARK(BM_HtmlLoneLessThan)->Apply(Sizes);
BENCHMARK(BM_HtmlAmpersandsWithoutSemicolon)->Apply(Sizes);
BENCHMARK(BM_HtmlUnclosedSoundTags)->Apply(Sizes);
BENCHMARK(BM_HtmlOrdinaryNote)->Apply(Sizes);
BENCHMARK(BM_PlainUnclosedSoundTags)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
