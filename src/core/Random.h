// The program's one pseudo-random source: a 64-bit linear congruential
// generator, state <- state * M + 1 (mod 2^64), M = 346 * 2^32 + 20021.
// A draw is bits 32..62 of the new state. Seeding sets the low half of the
// state to the seed and the high half to 0.
#pragma once

#include <cstdint>

namespace vokabo {

class RandomSource {
public:
    static constexpr std::uint64_t Multiplier = (std::uint64_t{346} << 32) + 20021;

    void Seed(std::uint32_t seed) { state_ = seed; }
    std::uint32_t Next() {
        state_ = state_ * Multiplier + 1;
        return static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
    }
    // A random number below n; 0 when n is 0 (or negative).
    std::int32_t Below(std::int32_t n) {
        std::uint32_t draw = Next();
        return n <= 0 ? 0 : static_cast<std::int32_t>(draw % static_cast<std::uint32_t>(n));
    }
    std::uint64_t State() const { return state_; }

private:
    std::uint64_t state_ = 0;
};

// The instance the whole program draws from; the main window seeds it.
RandomSource& Random();

} // namespace vokabo
