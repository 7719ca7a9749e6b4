#include "platform/sound/SpeechEngine.h"

#include "text/Cp932.h"

#include <algorithm>
#include <dlfcn.h>
#include <flite/flite.h>
#include <mutex>
#include <optional>

namespace vokabo {

// The functions of the library and its voice. The headers give their types;
// the libraries are loaded, not linked, so that a start that speaks no word
// never maps them (the voice alone is 3 MB of lexicon and units).
struct SpeechEngine::Library {
    decltype(&flite_init) init = nullptr;
    decltype(&flite_text_to_wave) textToWave = nullptr;
    decltype(&delete_wave) deleteWave = nullptr;
    decltype(&flite_feat_set_float) setFloat = nullptr;
    cst_voice* (*registerVoice)(const char*) = nullptr;
};

namespace {

template <typename Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<SpeechEngine::Library> LoadLibrary() {
    // Never closed: the engine lives as long as the process.
    void* flite = ::dlopen("libflite.so.1", RTLD_NOW | RTLD_LOCAL);
    void* voice = flite ? ::dlopen("libflite_cmu_us_slt.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!flite || !voice)
        return std::nullopt;
    SpeechEngine::Library l;
    if (!Resolve(flite, "flite_init", l.init) ||
        !Resolve(flite, "flite_text_to_wave", l.textToWave) ||
        !Resolve(flite, "delete_wave", l.deleteWave) ||
        !Resolve(flite, "flite_feat_set_float", l.setFloat) ||
        !Resolve(voice, "register_cmu_us_slt", l.registerVoice))
        return std::nullopt;
    return l;
}

// The library renders one utterance at a time: its voice's features and its
// lexicon's caches are shared without a lock.
std::mutex& RenderMutex() {
    static std::mutex mutex;
    return mutex;
}

// The voice puts about 0.3 s of quiet before a word and 0.2 s after it: a
// learner would hear the word that much later, and a synchronous sound would
// hold the step that much longer. A short lead-in and tail are kept so that
// the word's first and last sounds are not cut.
constexpr short kQuiet = 300;
constexpr double kKeptBefore = 0.02;
constexpr double kKeptAfter = 0.05;

void TrimQuiet(const short* samples, int count, int rate, std::vector<short>& out) {
    int first = 0;
    while (first < count && samples[first] > -kQuiet && samples[first] < kQuiet)
        ++first;
    int last = count;
    while (last > first && samples[last - 1] > -kQuiet && samples[last - 1] < kQuiet)
        --last;
    if (first == last)
        return;
    first = std::max(0, first - static_cast<int>(kKeptBefore * rate));
    last = std::min(count, last + static_cast<int>(kKeptAfter * rate));
    out.assign(samples + first, samples + last);
}

bool IsSpeakable(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string SpeakableText(std::string_view wordCp932) {
    std::string text;
    bool blank = false;
    bool anything = false;
    for (char16_t c : Cp932ToUtf16(wordCp932)) {
        // Full-width ASCII, as a Japanese input method types it.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = static_cast<char16_t>(c - 0xFEE0);
        if (c > 0x20 && c < 0x7F) {
            if (blank && !text.empty())
                text += ' ';
            blank = false;
            text += static_cast<char>(c);
            anything = anything || IsSpeakable(static_cast<char>(c));
        } else {
            blank = true;
        }
    }
    return anything ? text : std::string();
}

SpeechEngine::SpeechEngine(const Library& library, void* voice)
    : library_(library), voice_(voice) {}

SpeechEngine* SpeechEngine::Get() {
    static const std::optional<Library> library = LoadLibrary();
    static SpeechEngine* engine = []() -> SpeechEngine* {
        if (!library)
            return nullptr;
        library->init();
        cst_voice* voice = library->registerVoice(nullptr);
        if (!voice)
            return nullptr;
        library->setFloat(voice->features, "duration_stretch", kSpeechStretch);
        // Leaked with the process, as the library's voice is.
        return new SpeechEngine(*library, voice);
    }();
    return engine;
}

std::shared_ptr<const SpeechWave> SpeechEngine::Render(const std::string& text) {
    if (text.empty())
        return nullptr;
    auto wave = std::make_shared<SpeechWave>();
    {
        std::lock_guard lock(RenderMutex());
        cst_wave* rendered = library_.textToWave(text.c_str(), static_cast<cst_voice*>(voice_));
        if (!rendered)
            return nullptr;
        if (rendered->num_channels == 1 && rendered->sample_rate > 0 && rendered->num_samples > 0) {
            wave->sampleRate = rendered->sample_rate;
            TrimQuiet(rendered->samples, rendered->num_samples, rendered->sample_rate,
                      wave->samples);
        }
        library_.deleteWave(rendered);
    }
    if (wave->samples.empty())
        return nullptr;
    return wave;
}

} // namespace vokabo
