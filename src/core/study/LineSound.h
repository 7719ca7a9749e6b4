// What is heard for a dictionary line wherever its word's sound is played:
// the hearing mode's problem and its repeats, the start, right and wrong
// sounds of the other modes, the pronunciation buttons and the search's play
// button. One rule for all of them, so that a button is enabled exactly when
// its line will be heard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

class SoundPlayer;
class TIniFileUnit;

struct LineSound {
    enum class Kind { WaveFile, Voice };
    Kind kind = Kind::WaveFile;
    std::string textCp932; // the sound file's path, or the word to be spoken

    bool operator==(const LineSound&) const = default;
};

// The line's sound. A line that names a wave file keeps its file, even one
// that cannot be played: a broken sound set stays audible as silence rather
// than being papered over by the voice. A line that names none (waveName
// missing or empty) has its word, as it stands, spoken when
// IsSpeakWithoutWave is 1 and the player can make the voice for it; else
// nothing, and the rules for a line without a sound decide.
std::optional<LineSound> LineSoundOf(const std::string& word,
                                     std::optional<std::string_view> waveName,
                                     const TIniFileUnit& settings, SoundPlayer& sound);

bool PlaySync(SoundPlayer& sound, const LineSound& line);
void PlayAsync(SoundPlayer& sound, const LineSound& line);

} // namespace vokabo
