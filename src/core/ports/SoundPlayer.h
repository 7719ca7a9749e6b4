// How the core plays a sound file, or a word in the synthesized voice. The
// program supplies the real player (platform/sound/Sound.h); tests supply one that
// records what was asked.
#pragma once

#include <string>

namespace vokabo {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the file and returns when it has ended; true when it was played.
    // A file that cannot be played, or a sound still playing, is silence.
    virtual bool PlaySync(const std::string& pathCp932) = 0;
    // Starts the file and returns at once; the same refusals, unreported.
    virtual void PlayAsync(const std::string& pathCp932) = 0;

    // The voice can be made for this word (CP932): the player has a voice
    // and the word has something to say. A player without a voice says no,
    // so a player that knows nothing of one keeps every line silent.
    virtual bool CanSpeak(const std::string& /*wordCp932*/) { return false; }
    // The word spoken, with the same waits and refusals as a file.
    virtual bool PlayWordSync(const std::string& /*wordCp932*/) { return false; }
    virtual void PlayWordAsync(const std::string& /*wordCp932*/) {}
};

} // namespace vokabo
