// The time as the core asks for it. The window supplies the system's clock;
// tests supply a fixed one.
#pragma once

#include <ctime>

namespace vokabo {

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time, broken down.
    virtual std::tm Now() = 0;
    // The current time in seconds since the epoch (what seeds the random
    // source at the start).
    virtual std::time_t Seconds() = 0;
};

} // namespace vokabo
