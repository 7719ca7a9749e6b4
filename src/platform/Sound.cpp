#include "platform/Sound.h"

namespace vokabo {

// Silent until the player is built: callers already go through it.
void TSound::PlaySync(const std::string&) {}
void TSound::PlayAsync(const std::string&) {}

} // namespace vokabo
