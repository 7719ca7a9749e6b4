// The synthesized voice alone, without a sound server: loading it, and
// rendering each of the first 100 words of the sample dictionary into memory.
// Run under callgrind for instruction counts:
//   valgrind --tool=callgrind --toggle-collect='vokabo::SpeechEngine::Render*' \
//       build/bench/speech_render_bench --benchmark_filter=BM_RenderWord
#include "platform/sound/SpeechEngine.h"
#include "support/SampleWords.h"

#include <benchmark/benchmark.h>
#include <iostream>

namespace {

void BM_RenderWord(benchmark::State& state) {
    const std::vector<std::string> words = vokabo::bench::SampleWords(100);
    vokabo::SpeechEngine* engine = vokabo::SpeechEngine::Get();
    if (!engine || words.empty()) {
        state.SkipWithError("no voice or no words");
        return;
    }
    std::size_t i = 0;
    double seconds = 0;
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto wave = engine->Render(vokabo::SpeakableText(words[i++ % words.size()]));
        if (!wave) {
            state.SkipWithError("a word gave no sound");
            break;
        }
        samples += wave->samples.size();
        seconds += static_cast<double>(wave->samples.size()) / wave->sampleRate;
    }
    state.counters["spoken_s_per_word"] = seconds / static_cast<double>(state.iterations());
    state.counters["bytes_per_word"] =
        static_cast<double>(samples * sizeof(short)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderWord)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
