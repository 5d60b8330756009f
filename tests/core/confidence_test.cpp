// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "core/harness.h"

TEST(Confidence, OneRateHasNoSpread) {
    double s[5] = {42.5, 0, 0, 0, 0};
    double half = -1, mean = -1, se = -1;
    calc_confidence(s, &half, &mean, &se, 1);
    EXPECT_EQ(mean, 42.5);
    EXPECT_EQ(se, 0.0);
    EXPECT_EQ(half, 0.0);
}

TEST(Confidence, FiveRatesGiveStandardErrorAndStudentInterval) {
    double s[5] = {10, 12, 14, 16, 18};
    double half = 0, mean = 0, se = 0;
    calc_confidence(s, &half, &mean, &se, 5);
    EXPECT_DOUBLE_EQ(mean, 14.0);
    // Q = 40, sample deviation sqrt(40/4) = sqrt(10), error sqrt(10)/sqrt(5) = sqrt(2).
    EXPECT_DOUBLE_EQ(se, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(half, 2.776 * std::sqrt(2.0));
}

TEST(Confidence, SeekKeepsARateOnlyWhenItShrinksTheError) {
    struct Case {
        double kept[5];
        double offered;
        int result;
        double after[5];
    } cases[] = {
        // The outlier 30 is replaced by a rate near the others.
        {{10, 10, 10, 10, 30}, 10, -1, {10, 10, 10, 10, 10}},
        // A rate far off helps nowhere: discarded, the set unchanged.
        {{10, 11, 12, 11, 10}, 100, 0, {10, 11, 12, 11, 10}},
        // Equal gains at index 0 and 4: the lowest index wins.
        {{20, 10, 10, 10, 20}, 10, -1, {10, 10, 10, 10, 20}},
    };
    for (auto& c : cases) {
        double half = 0, mean = 0, se = 0;
        EXPECT_EQ(seek_confidence(c.kept, c.offered, &half, &mean, &se, 5), c.result);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.kept[i], c.after[i]) << i;
        // The out-parameters describe the kept set as it stands.
        double h2 = 0, m2 = 0, se2 = 0;
        calc_confidence(c.kept, &h2, &m2, &se2, 5);
        EXPECT_DOUBLE_EQ(mean, m2);
        EXPECT_DOUBLE_EQ(se, se2);
        EXPECT_DOUBLE_EQ(half, h2);
    }
}
