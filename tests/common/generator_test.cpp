// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "common/random.h"
#include "common/timeconv.h"

// Pins the random generator to known draws and checks the bounds of the derived draws and the
// conversion of ticks to seconds. The generator keeps its state between calls, so a test that
// expects exact draws must reseed first with a non-zero argument.
TEST(Generator, ReseedGivesTheFixedSequence) {
    const int32_t expected[] = {298961, -515045, 392519, -200022, -924921, 902984};
    // Any non-zero argument reseeds; the sequence must not depend on its value.
    for (int32_t seed : {13, 1, -7}) {
        EXPECT_EQ(randnum(seed), expected[0]) << "seed " << seed;
        for (int i = 1; i < 6; ++i) EXPECT_EQ(randnum(0), expected[i]) << "draw " << i;
    }
}

TEST(Generator, BoundedDrawsKeepSignOrAreAbsolute) {
    randnum(13);
    for (int i = 0; i < 2000; ++i) {
        int32_t v = randwc(76);
        EXPECT_GT(v, -76);
        EXPECT_LT(v, 76);
    }
    // The 2000 draws above moved the sequence on; reseeding makes the next draw a known one.
    randnum(13);
    // randnum(13) is 298961; the next draw −515045 gives |−515045 mod 254| = 195.
    EXPECT_EQ(abs_randwc(254), 515045u % 254u);
}

TEST(TimeConversion, WholeSecondsTruncate) {
    struct Case {
        uint32_t ticks;
        uint32_t secs;
        double frac;
    } cases[] = {{0, 0, 0.0}, {999, 0, 0.999}, {4999, 4, 4.999}, {5000, 5, 5.0}, {60001, 60, 60.001}};
    // 4999 ticks give 4 whole seconds, not 5, while the fractional form keeps 4.999.
    for (const Case& c : cases) {
        EXPECT_EQ(TicksToSecs(c.ticks), c.secs) << c.ticks;
        EXPECT_DOUBLE_EQ(TicksToFracSecs(c.ticks), c.frac) << c.ticks;
    }
}
