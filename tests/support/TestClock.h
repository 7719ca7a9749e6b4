// The clock a test hands to the core in place of the system's: it stands
// still at the local date and time it was set to, and moves only when the
// test moves it (a day on, a clock turned back). Seconds() reads that moment
// as UTC unless the test sets the seconds alone (the random source's seed,
// a leftover file's age), which leaves the date where it is.
// Now() hands back a date made when the clock is set, so that a benchmark
// that asks for the time on every step pays no more than for a constant.
#pragma once

#include "history/ProgressChart.h"
#include "ports/Clock.h"

#include <cstdint>
#include <ctime>

namespace vokabo::test {

class TestClock : public Clock {
public:
    // 1970-01-01 00:00, second 0.
    TestClock() { SetDay(0); }
    TestClock(int year, int month, int day, int hour = 0, int minute = 0) {
        Set(year, month, day, hour, minute);
    }

    std::tm Now() override { return now_; }
    std::time_t Seconds() override { return seconds_; }

    // The local date and time, and the seconds that follow from it.
    void Set(int year, int month, int day, int hour = 0, int minute = 0) {
        hour_ = hour;
        minute_ = minute;
        SetDay(DayNumber(year, month, day));
    }
    // Another day (a DayNumber) at the same time of day.
    void SetDay(std::int32_t day) {
        day_ = day;
        const CivilDate date = DateOfDay(day);
        now_ = std::tm{};
        now_.tm_year = date.year - 1900;
        now_.tm_mon = date.month - 1;
        now_.tm_mday = date.day;
        now_.tm_hour = hour_;
        now_.tm_min = minute_;
        seconds_ = static_cast<std::time_t>(day) * 86400 + hour_ * 3600 + minute_ * 60;
    }
    void MoveDays(std::int32_t days) { SetDay(day_ + days); }
    // The seconds alone; the date stays.
    void SetSeconds(std::time_t seconds) { seconds_ = seconds; }

    // The date as a DayNumber.
    std::int32_t Day() const { return day_; }

private:
    std::int32_t day_ = 0;
    int hour_ = 0;
    int minute_ = 0;
    std::tm now_{};
    std::time_t seconds_ = 0;
};

} // namespace vokabo::test
