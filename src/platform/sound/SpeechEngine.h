// The synthesized voice: an English word rendered into memory by Flite's
// library and its cmu_us_slt voice, for the words that have no sound file of
// their own. The library is loaded at the first word, not with the program;
// without it no word can be spoken, silently.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

// A rendered word: 16-bit mono samples, the voice's pauses before and after
// it cut short.
struct SpeechWave {
    int sampleRate = 0;
    std::vector<short> samples;

    std::size_t Bytes() const { return samples.size() * sizeof(short); }
};

// The text the voice is given for a word (CP932, as it stands in the
// dictionary): its ASCII and its full-width Latin letters, digits and signs
// as ASCII, every other character a blank, blanks run together. Empty when
// nothing is left to say: a word with no letter or digit has no voice.
std::string SpeakableText(std::string_view wordCp932);

// How much slower than the voice's own pace a word is spoken: see
// docs/sound.md for the choice.
constexpr float kSpeechStretch = 1.3f;

class SpeechEngine {
public:
    // The engine, loaded at the first call from whichever thread makes it,
    // or null when its libraries cannot be loaded.
    static SpeechEngine* Get();

    // Renders text that SpeakableText gave; null when it gives no sound.
    // Safe from any thread: one word is rendered at a time.
    std::shared_ptr<const SpeechWave> Render(const std::string& text);

    struct Library;

private:
    explicit SpeechEngine(const Library& library, void* voice);

    const Library& library_;
    void* voice_;
};

} // namespace vokabo
