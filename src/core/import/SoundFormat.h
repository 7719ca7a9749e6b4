// Which sound files the sound player can play as they are: the formats
// libsndfile 1.2 reads, told by their first bytes (a name's extension says
// nothing certain about a file from a shared deck).
#pragma once

#include <cstddef>
#include <string_view>

namespace vokabo::import {

// The first bytes needed to tell the format.
inline constexpr std::size_t kSoundHeadBytes = 12;

// WAV (RIFF/RIFX/RF64 WAVE), AIFF, FLAC, Ogg (Vorbis, Opus, FLAC), MP3 (ID3
// tag or an MPEG audio frame).
bool IsPlayableSound(std::string_view head);

} // namespace vokabo::import
