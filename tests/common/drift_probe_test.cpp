// SPDX-License-Identifier: GPL-3.0-or-later
// The drift probe's change of speed and its warning, from probe levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/drift_probe.h"

TEST(DriftProbe, WarningPassesFivePerCentOfTheSlowestReading) {
    // The change in per cent of the slowest reading; above 5 % a warning.
    struct Case {
        const char* name;
        std::vector<double> rates;
        double change;
        bool warned;
    } cases[] = {
        {"4.9 %: none", {100.0, 102.0, 104.9}, 4.9, false},
        {"exactly 5 %: none", {105.0, 100.0}, 5.0, false},
        {"5.1 %: one", {105.1, 103.0, 100.0}, 5.1, true},
        {"18 % slower at the end: one", {1840.0, 1830.0, 1559.3}, 18.0, true},
        {"a reading that timed nothing is left out", {100.0, 0.0, 104.0}, 4.0, false},
        // Twelve readings as a run takes them: one that runs off alone is
        // left out, a change that lasts two readings counts.
        {"4.9 % over twelve: none", {100, 100, 100, 100, 100, 100, 100, 104.9, 104.9, 104.9, 104.9, 104.9}, 4.9,
         false},
        {"5.1 % over twelve: one", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 105.1, 105.1}, 5.1, true},
        {"one reading 10 % fast: none", {100, 100, 100, 100, 100, 110, 100, 100, 100, 100, 100, 100}, 0.0, false},
        {"one reading 10 % slow: none", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 90.9}, 0.0, false},
        {"the last two 18 % slower: one", {118, 118, 118, 118, 118, 118, 118, 118, 118, 118, 100, 100}, 18.0, true},
        {"one reading: no change", {100.0}, 0.0, false},
        {"no readings", {}, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(drift_change_percent(c.rates), c.change, 0.01);
        EXPECT_EQ(!drift_warning(c.rates).empty(), c.warned);
    }
    EXPECT_EQ(drift_warning({100.0, 118.0}),
              "The processor's speed changed by 18.0 % during the run: the drift probe, the same work timed "
              "between the tests, ran that much faster at its fastest than at its slowest, so the tests' figures "
              "were measured at different speeds of the machine.");
}

TEST(DriftProbe, LevelIsTheMeanOfTheReadingsThatTimedSomething) {
    EXPECT_DOUBLE_EQ(drift_level({100.0, 0.0, 110.0, 120.0}), 110.0);
    EXPECT_EQ(drift_level({}), 0.0);
    EXPECT_EQ(drift_level({0.0}), 0.0);
}

// The probe's work runs in full on every call: a rate from the real clock.
TEST(DriftProbe, RateOfTheRealClockIsPositive) { EXPECT_GT(drift_probe_rate(), 0.0); }
