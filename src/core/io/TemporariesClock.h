// The clock on which the files module ages what killed writes left behind
// (RemoveLeftoverTemporaries, io/Files.h).
#pragma once

namespace vokabo {

class Clock;

// The clock a leftover temporary file's age is read on, by that clean-up
// and by WriteFileAtomic's, for as long as this object lives: the program's
// clock port (Program holds one from before its settings are read) or a
// test's, which can move time. Where none lives, the system's time.
class TemporariesClock {
public:
    explicit TemporariesClock(Clock& clock);
    // Puts back the clock that was in use before.
    ~TemporariesClock();
    TemporariesClock(const TemporariesClock&) = delete;
    TemporariesClock& operator=(const TemporariesClock&) = delete;

private:
    Clock* previous_;
};

} // namespace vokabo
