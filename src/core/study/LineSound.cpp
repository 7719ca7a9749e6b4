#include "study/LineSound.h"

#include "ports/SoundPlayer.h"
#include "settings/IniFileUnit.h"

namespace vokabo {

std::optional<LineSound> LineSoundOf(const std::string& word,
                                     std::optional<std::string_view> waveName,
                                     const TIniFileUnit& settings, SoundPlayer& sound) {
    // An empty name would name the sound folder itself, which plays nothing.
    if (waveName && !waveName->empty())
        return LineSound{LineSound::Kind::WaveFile, settings.WaveFilePath(std::string(*waveName))};
    // The setting is asked first: with it off the voice is never loaded.
    if (settings.IsSpeakWithoutWave == 1 && sound.CanSpeak(word))
        return LineSound{LineSound::Kind::Voice, word};
    return std::nullopt;
}

bool PlaySync(SoundPlayer& sound, const LineSound& line) {
    return line.kind == LineSound::Kind::Voice ? sound.PlayWordSync(line.textCp932)
                                               : sound.PlaySync(line.textCp932);
}

void PlayAsync(SoundPlayer& sound, const LineSound& line) {
    if (line.kind == LineSound::Kind::Voice)
        sound.PlayWordAsync(line.textCp932);
    else
        sound.PlayAsync(line.textCp932);
}

} // namespace vokabo
