#include "review/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace vokabo {
namespace {

// The default weights the published scheduler was trained to.
constexpr double kW[FsrsScheduler::kWeights] = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// Half up, as the reference rounds: -2.5 gives -2, 2.5 gives 3.
double RoundHalfUp(double x) {
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

// Every stored value is cut to eight decimals, so that text of eight
// decimals holds it exactly.
double Round8(double x) {
    return RoundHalfUp(x * 1e8) / 1e8;
}

double Clamp(double x, double low, double high) {
    return std::min(std::max(x, low), high);
}

} // namespace

FsrsScheduler::FsrsScheduler(double retention) {
    if (!(retention > 0 && retention <= 1))
        retention = 0.9;
    decay_ = -kW[20];
    factor_ = Round8(std::exp(std::pow(decay_, -1) * std::log(0.9)) - 1);
    intervalModifier_ = Round8((std::pow(retention, 1 / decay_) - 1) / factor_);
}

double FsrsScheduler::Retrievability(double days, double stability) const {
    return Round8(std::pow(1 + factor_ * days / stability, decay_));
}

std::int32_t FsrsScheduler::NextInterval(double stability) const {
    const double days = std::min(std::max(1.0, RoundHalfUp(stability * intervalModifier_)),
                                 static_cast<double>(kMaximumInterval));
    return static_cast<std::int32_t>(days);
}

double FsrsScheduler::InitDifficulty(int g) const {
    return Round8(kW[4] - std::exp((g - 1) * kW[5]) + 1);
}

double FsrsScheduler::NextDifficulty(double d, int g) const {
    const double delta = -kW[6] * (g - 3);
    // Linear damping: a step shrinks as the difficulty nears its top.
    const double next = d + Round8(delta * (10 - d) / 9);
    // Mean reversion towards the difficulty of a first "easy".
    return Clamp(Round8(kW[7] * InitDifficulty(4) + (1 - kW[7]) * next), 1, 10);
}

double FsrsScheduler::RecallStability(double d, double s, double r, int g) const {
    const double hardPenalty = g == 2 ? kW[15] : 1;
    const double easyBonus = g == 4 ? kW[16] : 1;
    return Round8(Clamp(s * (1 + std::exp(kW[8]) * (11 - d) * std::pow(s, -kW[9]) *
                                     (std::exp((1 - r) * kW[10]) - 1) * hardPenalty * easyBonus),
                        kMinStability, kMaxStability));
}

double FsrsScheduler::ForgetStability(double d, double s, double r) const {
    return Round8(Clamp(kW[11] * std::pow(d, -kW[12]) * (std::pow(s + 1, kW[13]) - 1) *
                            std::exp((1 - r) * kW[14]),
                        kMinStability, kMaxStability));
}

void FsrsScheduler::NextState(const std::optional<MemoryState>& before, double r, int g, double& s,
                              double& d) const {
    if (!before) {
        d = Clamp(InitDifficulty(g), 1, 10);
        s = std::max(kW[g - 1], 0.1);
        return;
    }
    const double s0 = before->stability;
    const double d0 = before->difficulty;
    if (g == 1) {
        // Forgetting never raises the stability (no same-day steps: the
        // short-term weights do not lower the bound).
        s = Clamp(Round8(s0), kMinStability, ForgetStability(d0, s0, r));
    } else {
        s = RecallStability(d0, s0, r, g);
    }
    d = NextDifficulty(d0, g);
}

MemoryState FsrsScheduler::Review(const std::optional<MemoryState>& before, std::int32_t day,
                                  ReviewRating rating) const {
    const std::int32_t elapsed = before ? std::max(day - before->lastDay, 0) : 0;
    const double r = before ? Retrievability(elapsed, before->stability) : 0;
    // The four answers' intervals are kept in order, each at least a day
    // beyond the one below it, as the reference does; so the interval of a
    // "good" depends on those of "again" and "hard" too.
    double s[5];
    double d[5];
    std::int32_t interval[5];
    for (int g = 1; g <= 4; ++g) {
        NextState(before, r, g, s[g], d[g]);
        interval[g] = NextInterval(s[g]);
    }
    interval[1] = std::min(interval[1], interval[2]);
    interval[2] = std::max(interval[2], interval[1] + 1);
    interval[3] = std::max(interval[3], interval[2] + 1);
    interval[4] = std::max(interval[4], interval[3] + 1);
    const int g = static_cast<int>(rating);
    MemoryState after;
    after.stability = s[g];
    after.difficulty = d[g];
    after.lastDay = day;
    after.dueDay = day + interval[g];
    after.reviews = before ? before->reviews + 1 : 1;
    after.lapses = before ? before->lapses + (g == 1 ? 1 : 0) : 0;
    return after;
}

} // namespace vokabo
