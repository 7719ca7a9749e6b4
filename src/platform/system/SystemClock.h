// The system's local time.
#pragma once

#include "ports/Clock.h"

#include <ctime>

namespace vokabo {

class SystemClock : public Clock {
public:
    // localtime_r fills a local tm, so calls from several threads do not share the static buffer
    // of std::localtime.
    std::tm Now() override {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return local;
    }
    // Seconds since the epoch, with no local-time adjustment.
    std::time_t Seconds() override { return std::time(nullptr); }
};

} // namespace vokabo
