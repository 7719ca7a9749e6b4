#include "import/SoundFormat.h"

namespace vokabo::import {

bool IsPlayableSound(std::string_view head) {
    auto at = [&](std::size_t offset, std::string_view magic) {
        return head.substr(offset, magic.size()) == magic;
    };
    if ((at(0, "RIFF") || at(0, "RIFX") || at(0, "RF64")) && at(8, "WAVE"))
        return true;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return true;
    if (at(0, "fLaC") || at(0, "OggS") || at(0, "ID3"))
        return true;
    // An MPEG audio frame: eleven sync bits, then a version other than the
    // reserved one and layer III.
    if (head.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(head[0]);
        const auto b1 = static_cast<unsigned char>(head[1]);
        return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) == 0x02;
    }
    return false;
}

} // namespace vokabo::import
