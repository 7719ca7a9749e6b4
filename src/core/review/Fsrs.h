// The review schedule: the free spaced repetition scheduler, version 6, with
// its published default weights, on whole calendar days. It is the long-term
// form only: no steps of minutes within a day (a learner here meets an entry
// once a day at most) and no random spread of the intervals, so that the
// same answers on the same days always give the same schedule.
//
// Every value is rounded as the reference implementation rounds it (to eight
// decimals after each step, intervals to whole days, half up), so that a
// state saved as text and read back goes on exactly as one kept in memory.
#pragma once

#include <cstdint>
#include <optional>

namespace vokabo {

enum class ReviewRating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What the schedule knows of one entry after its reviews. Days are the
// learner's local calendar days as numbers (DayNumber: days since 1970-01-01).
struct MemoryState {
    double stability = 0;  // days until recall falls to 90 %
    double difficulty = 0; // 1 to 10
    std::int32_t lastDay = 0;
    std::int32_t dueDay = 0;
    std::int32_t reviews = 0;
    std::int32_t lapses = 0;
    // The days between the last review and its due day.
    std::int32_t Interval() const { return dueDay - lastDay; }
};

class FsrsScheduler {
public:
    static constexpr int kWeights = 21;
    static constexpr std::int32_t kMaximumInterval = 36500;

    // retention: the share of answers the schedule aims to have right when an
    // entry comes due, in (0, 1]; anything else is taken as 0.9.
    explicit FsrsScheduler(double retention = 0.9);

    // The state after a review on day `day` rated `rating`; no state yet is a
    // new entry. A review on a day before the last one (a clock turned back)
    // is taken as one on the same day.
    MemoryState Review(const std::optional<MemoryState>& before, std::int32_t day,
                       ReviewRating rating) const;

    // The share of recall after `days` days at `stability`.
    double Retrievability(double days, double stability) const;
    // The whole days until the next review for a stability.
    std::int32_t NextInterval(double stability) const;

private:
    double InitDifficulty(int g) const;
    double NextDifficulty(double d, int g) const;
    double RecallStability(double d, double s, double r, int g) const;
    double ForgetStability(double d, double s, double r) const;
    // Stability and difficulty after grade g, at retrievability r.
    void NextState(const std::optional<MemoryState>& before, double r, int g, double& s,
                   double& d) const;

    double decay_;
    double factor_;
    double intervalModifier_;
};

} // namespace vokabo
