// SPDX-License-Identifier: GPL-3.0-or-later
// Modular speed test: step counts of the recurrence, the unit's work, the
// rate's unit (iterations of four units) and the failure paths.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "kernels/speed.h"
#include "kernels/tick_total.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"
#include "support/msgbox_recorder.h"

namespace {

// One row: the two start values, the modulus, and the step count the recurrence is expected to
// report for them.
struct RecurrenceCase {
    int a, b, modulus;
    uint32_t steps;
};

TEST(SpeedRecurrence, FibonacciRunsOneStepLessThanItsPeriod) {
    const RecurrenceCase cases[] = {
        {1, 1, prime, 69},     // period 70
        {1, 1, prime2, 4969},  // period 4970
    };
    for (const auto& c : cases)
        EXPECT_EQ(speed_recurrence_steps(c.a, c.b, c.modulus), c.steps) << "mod " << c.modulus;
}

// One unit runs the 9 by 11 start pairs, 99 in all, under both moduli. The two sums are pinned
// separately so that a mismatch shows which modulus changed; together they give 138296 + 9825946 =
// 9964242, the figure the other tests build on.
TEST(SpeedRecurrence, OneUnitIsAFixedNumberOfSteps) {
    uint64_t small = 0, large = 0;
    for (int b = 1; b <= 9; ++b)
        for (int a = 1; a <= 11; ++a) {
            small += speed_recurrence_steps(a, b, prime);
            large += speed_recurrence_steps(a, b, prime2);
        }
    EXPECT_EQ(small, 138296u);
    EXPECT_EQ(large, 9825946u);

    // The step counter runs on across tests, so only the difference around a call means anything.
    uint64_t before = speed_steps_done();
    EXPECT_EQ(Speed(), 0u);
    EXPECT_EQ(speed_steps_done() - before, 9964242u);
}

// The parameter becomes valueyesno for one test. TearDown puts back 0 so that later tests in the
// same process do not inherit the mode.
class SpeedModes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override { valueyesno = 0; }
};

TEST_P(SpeedModes, IterationRunsFourUnits) {
    uint64_t before = speed_steps_done();
    uint32_t ticks = DoSpeedTestIteration(4);
    EXPECT_NE(ticks, 4294967295u);
    EXPECT_EQ(speed_steps_done() - before, 4u * 9964242u);
}

TEST_P(SpeedModes, RateCountsIterationsNotUnits) {
    global_sspstruct.request_secs = 1;
    global_sspstruct.iterspersec = 0.0;
    uint64_t before = speed_steps_done();
    EXPECT_EQ(DoSpeedTest(), 0u);
    // Four units make an iteration, so 39856968 steps count as 1.0. The count comes from work
    // done, independently of the rate being checked.
    double iterations = static_cast<double>(speed_steps_done() - before) / (4.0 * 9964242.0);
    ASSERT_GE(iterations, 1.0);
    ASSERT_GT(global_sspstruct.iterspersec, 0.0);
    // iterations / rate is the measured time: at least the requested second,
    // and far below it if the rate counted units instead of iterations.
    double secs = iterations / global_sspstruct.iterspersec;
    // For example, 8 iterations in 1.6 s give a rate of 5 and secs of 1.6. A rate in units would
    // be 20 and give 0.4, which fails here.
    EXPECT_GE(secs, 1.0);
    EXPECT_LT(secs, 30.0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, SpeedModes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Threaded" : "Single"; });

// The box handler and the pending refusal are set inside the child process, so neither reaches the
// tests that follow.
TEST(SpeedFailures, ThreadTableAllocation) {
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoSpeedTestIteration(4);
        },
        ::testing::ExitedWithCode(1), "box: Allocation error! / Memory Exception");
}

TEST(SpeedFailures, WorkerCreationFailsTheIterationAndEndsTheTry) {
    valueyesno = 1;
    // Boxes left by earlier tests are dropped first, because the check below accepts exactly one.
    qbxtest::TakeMessageBoxes();
    plat::FailNextThreadCreations(1);
    uint64_t before = speed_steps_done();
    EXPECT_EQ(DoSpeedTestIteration(4), 4294967295u);
    EXPECT_EQ(speed_steps_done(), before);
    plat::FailNextThreadCreations(0);
    EXPECT_TRUE(qbxtest::OneBoxShown("Operation Failed!", "Thread Exception", plat::Icon::Stop));

    // A try whose iterations fail ends after the first one.
    global_sspstruct.request_secs = 5;
    // Enough refusals that further iterations would fail too. Each failure shows a box, so the
    // single box counted below means that the loop stopped after one.
    plat::FailNextThreadCreations(1000);
    EXPECT_EQ(DoSpeedTest(), 0u);
    plat::FailNextThreadCreations(0);
    EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 1u);
    EXPECT_LT(global_sspstruct.iterspersec, 1e-3);
    // There is no fixture here to restore the mode. The checks above are all EXPECTs, which do not
    // return early, so a failed one still lets this line run.
    valueyesno = 0;
}

TEST(SpeedFailures, FailedIterationSaturatesTheTickTotal) {
    struct Case {
        uint32_t total, ticks, sum;
    } cases[] = {
        {0, 70, 70},
        {4990, 70, 5060},
        {0, 4294967295u, 4294967295u},
        // Without saturation 4000 + 4294967295 wraps to 3999 and the loop goes on.
        {4000, 4294967295u, 4294967295u},
    };
    // Only the last row needs saturation: 0 + 4294967295 still fits in 32 bits.
    for (const auto& c : cases) EXPECT_EQ(add_ticks(c.total, c.ticks), c.sum) << c.total;
}

}  // namespace
