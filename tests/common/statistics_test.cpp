// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "common/result_record.h"
#include "common/statistics.h"

TEST(Statistics, MeanAndSampleDeviation) {
    struct Case {
        double figures[8];
        size_t n;
        double mean, deviation;
    } cases[] = {
        // Q = 32 over n - 1 = 7, not over n = 8 (which would give exactly 2).
        {{2, 4, 4, 4, 5, 5, 7, 9}, 8, 5, std::sqrt(32.0 / 7)},
        {{10, 12}, 2, 11, std::sqrt(2.0)},
        // Rates of 1e9 a unit apart: deviations from the mean, not a sum of
        // squares, keep the spread.
        {{1e9 + 1, 1e9 + 2, 1e9 + 3}, 3, 1e9 + 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mean_of(c.figures, c.n), c.mean) << c.n;
        EXPECT_DOUBLE_EQ(sample_standard_deviation(c.figures, c.n, c.mean), c.deviation) << c.n;
    }
}

TEST(Statistics, TheConfidenceRuleOfFiveFigures) {
    const double five[5] = {10, 12, 14, 16, 18};
    EXPECT_EQ(mean_of_five(five), 14.0);
    const double se = standard_error_of_mean(sample_standard_deviation(five, 5, 14.0), 5);
    EXPECT_DOUBLE_EQ(se, std::sqrt(2.0));  // sqrt(40 / 4) / sqrt(5)
    EXPECT_DOUBLE_EQ(sample_deviation_from_standard_error(se, 5), std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(half_interval_95_of_five(1.0), 2.776);
}

TEST(Statistics, CoefficientOfVariationIsOfTheMeansSize) {
    EXPECT_DOUBLE_EQ(coefficient_of_variation_percent(2, 50), 4.0);
    EXPECT_DOUBLE_EQ(coefficient_of_variation_percent(2, -50), 4.0);
}

TEST(Statistics, GeometricMeanOfPositiveFiguresOnly) {
    const double powers[4] = {1, 4, 16, 64};
    EXPECT_EQ(geometric_mean_of(powers, 4), 8.0);
    const double one[1] = {3.5};
    EXPECT_DOUBLE_EQ(geometric_mean_of(one, 1), 3.5);
    const double withZero[3] = {2, 0, 8};
    EXPECT_TRUE(std::isnan(geometric_mean_of(withZero, 3)));
    const double withNegative[2] = {4, -4};
    EXPECT_TRUE(std::isnan(geometric_mean_of(withNegative, 2)));
    const double withInfinity[2] = {4, INFINITY};
    EXPECT_TRUE(std::isnan(geometric_mean_of(withInfinity, 2)));
    EXPECT_TRUE(std::isnan(geometric_mean_of(powers, 0)));
}

// The balanced mark from known indexes: ten tests at the reference
// machine's speed and one (Linpack) 2048 times faster give 200, where the
// overall mark, the mean, would say 18,709.
TEST(Statistics, BalancedMarkOfKnownIndexes) {
    std::vector<CpuTestRecord> cpu(11);
    for (CpuTestRecord& t : cpu) t.score = 100;
    cpu[3].score = 204800;
    EXPECT_EQ(balanced_mark_of(cpu), 200.0);
    // Integer and floating-point tests count alike: halving one of each.
    cpu[3].score = 100;
    cpu[0].score = 50;
    cpu[4].score = 50;
    EXPECT_DOUBLE_EQ(balanced_mark_of(cpu), 100 * std::exp2(-2.0 / 11));
    cpu[7].score = 0;  // a test that measured nothing: no balanced mark
    EXPECT_TRUE(std::isnan(balanced_mark_of(cpu)));
}
