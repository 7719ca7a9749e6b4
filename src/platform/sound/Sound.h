// The sound player: plays a sound file's path, synchronously or not, one
// sound at a time. Files are decoded by what they hold, not by their name
// (every WAV encoding libsndfile knows, FLAC, Ogg), and played through the
// desktop's sound server (PulseAudio's simple API, which PipeWire serves too)
// on a worker thread of the player. Both libraries are loaded at the first
// request, not with the program; without them every request is silent.
//
// A request while a sound of this player plays is refused at once and the
// playing sound goes on. A missing, empty, unreadable or undecodable file, a
// folder, or no sound server: silence, no message, no wait worth noticing.
// After the server could not be reached, requests are refused at once for a
// few seconds before the player tries again. A server that is there but does
// not answer (stopped, stalled) holds no caller longer than the sound's
// length and a second: the sound then counts as failed and the server as
// unreachable. A server that answers but starts the stream late (a sink that
// wakes from suspend) gets longer: a sound's time counts from its start.
//
// A word without a sound file of its own can be spoken instead by the
// synthesized voice (SpeechEngine.h), rendered into memory on the worker and
// played the same way, under the same refusals and limits; a word rendered
// once is played from the player's memory afterwards (SpeechCache.h).
#pragma once

#include "ports/SoundPlayer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vokabo {

// How long the player waits for the sound server, and how long it leaves it
// alone after it failed. The defaults are the program's; tests shorten them so
// that they need not wait out real seconds.
struct SoundLimits {
    // A server that could not be reached, or that stopped answering in the
    // middle of a sound, is not tried again for this long: every request is
    // refused at once meanwhile. Trying costs little (a refused connection
    // fails in about 2 ms), but at every sound of a run it would add up.
    std::chrono::milliseconds serverRetryAfter{5000};
    // How much longer than its own length a sound may take from its start
    // (the first bytes the server takes) to its end. Until the server has
    // made the stream it is the same from the request.
    std::chrono::milliseconds grace{1000};
    // How long after its request a sound may take to start at all: a sink
    // waking from suspend starts a stream late, and a server that answers
    // is not taken for frozen before this.
    std::chrono::milliseconds startWithin{5000};
    // How long the player, going, waits for its worker before leaving it
    // behind inside a call to a frozen server.
    std::chrono::milliseconds leaveWorkerAfter{300};
};

// A word to be spoken by the synthesized voice: a dictionary line's word
// (CP932, as it stands: "look after" is spoken whole).
struct SpokenWord {
    std::string textCp932;
};

class TSound : public SoundPlayer {
public:
    TSound();
    explicit TSound(const SoundLimits& limits);
    // Stops a sound that still plays. Returns within a fraction of a second
    // even when the server does not answer: the worker is then left behind.
    ~TSound() override;
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // Plays the file and returns when it has ended; true when it was played.
    // Called on the thread of the application's event loop, that loop still
    // delivers paints and posted events meanwhile, but no user input (it waits
    // in the queue) and no timer tick (it comes late). Returns false at once
    // when the file cannot be played or another sound still plays; false at
    // the latest a second after the sound's length from the call when the
    // server does not answer, from the sound's start when it stops answering
    // in the middle, and 5 s after the call when the stream never starts.
    bool PlaySync(const std::string& pathCp932) override;
    // Starts the file and returns at once; the same refusals, unreported.
    void PlayAsync(const std::string& pathCp932) override;

    // The same for a word spoken by the voice. The word is rendered on the
    // worker, so the limits above count from when its sound is ready; a word
    // spoken before comes from memory. Refused at once when the word cannot
    // be spoken (CanSpeak).
    bool PlaySync(const SpokenWord& word);
    void PlayAsync(const SpokenWord& word);
    // The word has something to say and the voice's library can be loaded
    // (the first call loads it). A word that cannot be spoken is left to
    // the rules for a line whose sound cannot be played.
    static bool CanSpeak(const SpokenWord& word);

    // The port's side of the same: a word of a line that names no sound file.
    bool CanSpeak(const std::string& wordCp932) override;
    bool PlayWordSync(const std::string& wordCp932) override;
    void PlayWordAsync(const std::string& wordCp932) override;

    // A sound of this player is playing now.
    bool IsPlaying() const;

    // For tests and measurements: how many words this player has rendered
    // (a word from its memory is not counted), and when the last sound's
    // first samples were handed to the sound server.
    std::uint64_t WordsRendered() const;
    std::optional<std::chrono::steady_clock::time_point> LastFirstWrite() const;

private:
    class Player;
    std::unique_ptr<Player> player_;
};

} // namespace vokabo
