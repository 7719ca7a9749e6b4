#include "Random.h"

#include <gtest/gtest.h>

using vokabo::RandomSource;

// Draws worked out by hand from the generator's formula:
//   seed 1: state 1 -> 1*M + 1 = 346*2^32 + 20022, bits 32..62 = 346.
//   second draw: (346*2^32 + 20022)*M + 1 mod 2^64, high half
//     = (346*20021 + 20022*346 + carry of 20022*20021 >> 32) mod 2^32
//     = 6927266 + 6927612 + 0 = 13854878.
TEST(RandomSource, DrawsFollowTheFormula) {
    RandomSource r;
    r.Seed(1);
    EXPECT_EQ(r.Next(), 346u);
    EXPECT_EQ(r.Next(), 13854878u);
}

TEST(RandomSource, SeedZeroFirstDrawIsZeroThenMultiplierHigh) {
    RandomSource r;
    r.Seed(0);
    // state 0 -> 1: high half 0.
    EXPECT_EQ(r.Next(), 0u);
    // state 1 -> M + 1: high half 346.
    EXPECT_EQ(r.Next(), 346u);
}

TEST(RandomSource, BelowIsDrawModuloNAndZeroForZero) {
    RandomSource r;
    r.Seed(1);
    EXPECT_EQ(r.Below(100), 346 % 100);
    EXPECT_EQ(r.Below(0), 0);
    // The draw for Below(0) still consumed one step of the generator.
    RandomSource s;
    s.Seed(1);
    s.Next();
    s.Next();
    EXPECT_EQ(r.Next(), s.Next());
}

TEST(RandomSource, TopBitIsCleared) {
    RandomSource r;
    r.Seed(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(r.Next(), 0x80000000u);
}
