// The sound player: plays a wave file's path, synchronously or not. A missing
// file or no sound device is silence, never an error.
#pragma once

#include <string>

namespace vokabo {

class TSound {
public:
    // Returns when the sound has ended.
    void PlaySync(const std::string& pathCp932);
    // Returns at once; the sound plays on.
    void PlayAsync(const std::string& pathCp932);
};

} // namespace vokabo
