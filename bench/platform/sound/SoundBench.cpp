// The sound player against a PulseAudio daemon of the benchmark's own (null
// sink): how long PlayAsync holds the caller, and how long until the first
// sound reaches the sink, as a low-latency recording of the sink's monitor
// receives it (so the figure includes the recorder's own 5 ms fragments).
// And for words spoken by the synthesized voice: how long from the request
// to the first samples handed to the server, for the first 100 words of the
// sample dictionary read as text, first not seen before, then again from the
// player's memory (median and worst as counters).
#include "platform/sound/Sound.h"
#include "support/PulseDaemon.h"
#include "support/SampleWords.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <pulse/simple.h>
#include <thread>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

std::string g_chime = VOKABO_DATA_DIR "/Right.wav";

// Reads the sink's monitor on a thread of its own and notes when sound first
// comes after being armed.
class MonitorTap {
public:
    bool Open() {
        pa_sample_spec spec{PA_SAMPLE_S16NE, 44100, 1};
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
        int error = 0;
        stream_ = pa_simple_new(nullptr, "vokabo-bench", PA_STREAM_RECORD, "vokabo_test.monitor",
                                "tap", &spec, nullptr, &buffer, &error);
        if (!stream_)
            return false;
        reader_ = std::thread([this] { Read(); });
        // The idle null sink takes the low latency only after its current block.
        std::this_thread::sleep_for(2500ms);
        return true;
    }
    ~MonitorTap() {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (stream_)
            pa_simple_free(stream_);
    }
    void Arm() {
        heardAt_ = 0;
        armed_ = true;
    }
    // When sound came, or nothing within the time given.
    std::optional<Clock::time_point> WaitHeard(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (const std::int64_t t = heardAt_.load())
                return Clock::time_point(Clock::duration(t));
            std::this_thread::sleep_for(100us);
        }
        return std::nullopt;
    }

private:
    void Read() {
        short samples[220];
        int error = 0;
        while (!stop_ && pa_simple_read(stream_, samples, sizeof samples, &error) >= 0) {
            const auto now = Clock::now();
            if (!armed_)
                continue;
            for (short s : samples)
                if (s > 300 || s < -300) {
                    heardAt_ = now.time_since_epoch().count();
                    armed_ = false;
                    break;
                }
        }
    }
    pa_simple* stream_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> armed_{false};
    std::atomic<std::int64_t> heardAt_{0};
};

MonitorTap* g_tap = nullptr;

void WaitIdle(const vokabo::TSound& sound) {
    while (sound.IsPlaying())
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(150ms); // the tail leaves the sink
}

void BM_PlayAsyncReturns(benchmark::State& state) {
    vokabo::TSound sound;
    for (auto _ : state) {
        const auto start = Clock::now();
        sound.PlayAsync(g_chime);
        const auto took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        if (!sound.IsPlaying())
            state.SkipWithError("refused");
        WaitIdle(sound);
    }
}
BENCHMARK(BM_PlayAsyncReturns)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_FirstSoundReachesSink(benchmark::State& state) {
    vokabo::TSound sound;
    for (auto _ : state) {
        g_tap->Arm();
        const auto start = Clock::now();
        sound.PlayAsync(g_chime);
        const auto heard = g_tap->WaitHeard(2000ms);
        if (!heard) {
            state.SkipWithError("nothing reached the sink");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*heard - start).count());
        WaitIdle(sound);
    }
}
BENCHMARK(BM_FirstSoundReachesSink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The player of both word benchmarks: the second hears the words the first
// rendered, from memory.
vokabo::TSound* g_speaker = nullptr;

void SpeakSampleWords(benchmark::State& state, bool fromMemory) {
    const std::vector<std::string> words = vokabo::bench::SampleWords(100);
    if (words.size() < 100 || !g_speaker) {
        state.SkipWithError("fewer than 100 words in the sample");
        return;
    }
    // The voice's library is loaded before the clock runs; its load is a
    // figure of its own.
    const auto loadStart = Clock::now();
    if (!vokabo::TSound::CanSpeak(vokabo::SpokenWord{"apple"})) {
        state.SkipWithError("no voice");
        return;
    }
    const double loadMs =
        std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    std::vector<double> ms;
    const std::uint64_t renderedBefore = g_speaker->WordsRendered();
    for (auto _ : state) {
        ms.clear();
        for (const std::string& word : words) {
            const auto before = g_speaker->LastFirstWrite();
            const auto start = Clock::now();
            g_speaker->PlayAsync(vokabo::SpokenWord{word});
            std::optional<Clock::time_point> wrote;
            while (Clock::now() - start < 3s) {
                wrote = g_speaker->LastFirstWrite();
                if (wrote && wrote != before)
                    break;
                std::this_thread::sleep_for(100us);
            }
            if (!wrote || wrote == before) {
                state.SkipWithError("a word was not written to the server");
                return;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(*wrote - start).count());
            WaitIdle(*g_speaker);
        }
        double total = 0;
        for (double m : ms)
            total += m;
        state.SetIterationTime(total / 1000 / static_cast<double>(ms.size()));
    }
    const std::uint64_t rendered = g_speaker->WordsRendered() - renderedBefore;
    if ((rendered == 0) != fromMemory)
        state.SkipWithError(fromMemory ? "words were rendered again" : "words came from memory");
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = (sorted[49] + sorted[50]) / 2;
    state.counters["worst_ms"] = sorted.back();
    state.counters["words"] = static_cast<double>(sorted.size());
    state.counters["rendered"] = static_cast<double>(rendered);
    if (!fromMemory)
        state.counters["voice_load_ms"] = loadMs;
}

// The same measure for a wave file (Right.wav, 100 times), beside which the
// words' figures are read: both pay the connection to the server.
void BM_FileFirstWrite(benchmark::State& state) {
    vokabo::TSound sound;
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const auto before = sound.LastFirstWrite();
            const auto start = Clock::now();
            sound.PlayAsync(g_chime);
            std::optional<Clock::time_point> wrote;
            while (Clock::now() - start < 3s) {
                wrote = sound.LastFirstWrite();
                if (wrote && wrote != before)
                    break;
                std::this_thread::sleep_for(100us);
            }
            if (!wrote || wrote == before) {
                state.SkipWithError("the file was not written to the server");
                return;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(*wrote - start).count());
            WaitIdle(sound);
        }
        double total = 0;
        for (double m : ms)
            total += m;
        state.SetIterationTime(total / 1000 / static_cast<double>(ms.size()));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = (ms[49] + ms[50]) / 2;
    state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_FileFirstWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NewWordFirstWrite(benchmark::State& state) {
    SpeakSampleWords(state, false);
}
BENCHMARK(BM_NewWordFirstWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WordFromMemoryFirstWrite(benchmark::State& state) {
    SpeakSampleWords(state, true);
}
BENCHMARK(BM_WordFromMemoryFirstWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!vokabo::test::PulseDaemon::Installed()) {
        std::cerr << "pulseaudio is not installed\n";
        return 1;
    }
    vokabo::test::PulseDaemon daemon;
    const QString failure = daemon.StartAsTheServer();
    if (!failure.isEmpty()) {
        std::cerr << failure.toStdString() << '\n';
        return 1;
    }
    MonitorTap tap;
    if (!tap.Open()) {
        std::cerr << "cannot record the sink's monitor\n";
        return 1;
    }
    g_tap = &tap;
    vokabo::TSound speaker;
    g_speaker = &speaker;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
