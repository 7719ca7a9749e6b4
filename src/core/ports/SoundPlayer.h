// How the core plays a sound file. The program supplies the real player
// (platform/Sound.h); tests supply one that records what was asked.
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
};

} // namespace vokabo
