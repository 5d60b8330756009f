// SPDX-License-Identifier: GPL-3.0-or-later
// Linpack: the generated system, the solve, the level-1 loops, the rating's
// rounding and its defined value for unmeasurable times, and one try.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/settings.h"
#include "common/timeconv.h"
#include "kernels/flops/flops.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"
#include "support/msgbox_recorder.h"

namespace {

TEST(Linpack, GeneratedMatrixStartsWithKnownElementsAndNorm) {
    std::vector<float> a(201 * 200), b(200);
    float norma = -1.0f;
    matgen(a.data(), 201, 100, b.data(), &norma);
    struct element { int i, j; double value; };
    for (element e : {element{0, 0, -1.27630615234375}, element{1, 0, -0.45672607421875},
                      element{2, 0, 0.73101806640625}}) {
        EXPECT_EQ(a[201 * e.j + e.i], e.value) << "a(" << e.i << ", " << e.j << ")";
    }
    EXPECT_EQ(norma, 1.99859619140625);
    // Same matrix whatever the leading dimension, and again on every call.
    std::vector<float> aa(200 * 200), bb(200);
    float normaa = 0.0f;
    matgen(aa.data(), 200, 100, bb.data(), &normaa);
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) ASSERT_EQ(aa[200 * j + i], a[201 * j + i]);
    EXPECT_EQ(bb, b);
}

// b holds the row sums, so the solution is all ones.
TEST(Linpack, FactorAndSolveRecoverTheOnesSolution) {
    for (int lda : {201, 200}) {
        std::vector<float> a(lda * 200), b(200), x(200);
        std::vector<int> ipvt(200);
        float norma = 0.0f;
        int info = -1;
        matgen(a.data(), lda, 100, b.data(), &norma);
        dgefa(a.data(), lda, 100, ipvt.data(), &info);
        EXPECT_EQ(info, 0);
        dgesl(a.data(), lda, 100, ipvt.data(), b.data(), 0);
        for (int i = 0; i < 100; ++i) ASSERT_NEAR(b[i], 1.0f, 1e-3f) << "x[" << i << "], lda " << lda;
        // The normalised residual of LINPACK: order 1 for a sound solve.
        for (int i = 0; i < 100; ++i) x[i] = b[i];
        matgen(a.data(), lda, 100, b.data(), &norma);
        for (int i = 0; i < 100; ++i) b[i] = -b[i];
        dmxpy(100, b.data(), 100, lda, x.data(), a.data());
        float resid = 0.0f;
        for (int i = 0; i < 100; ++i) resid = std::max(resid, std::fabs(b[i]));
        EXPECT_LT(resid / (100 * norma * 1.0f * epslon(1.0f)), 10.0f) << "lda " << lda;
    }
}

TEST(Linpack, IdamaxFindsTheFirstLargestMagnitude) {
    struct idamax_case {
        const char* name;
        std::vector<float> x;
        int n, inc, expected;
    };
    const idamax_case cases[] = {
        {"tie keeps the first", {1, -3, 2, 3, 0}, 5, 1, 1},
        {"negative largest", {1, 2, -7, 6}, 4, 1, 2},
        {"last is largest", {1, 2, 3, 4}, 4, 1, 3},
        {"single element", {-5}, 1, 1, 0},
        {"empty", {1, 2}, 0, 1, -1},
        {"negative count", {1, 2}, -3, 1, -1},
        {"stride two skips the odd ones", {1, 9, 2, 9, 3, 9}, 3, 2, 2},
    };
    for (const idamax_case& c : cases) EXPECT_EQ(idamax(c.n, c.x.data(), c.inc), c.expected) << c.name;
}

TEST(Linpack, LevelOneLoopsHonourCountsStridesAndZeroFactor) {
    std::vector<float> x = {1, 2, 3, 4, 5, 6};
    std::vector<float> y = {10, 20, 30, 40, 50, 60};
    std::vector<float> y0 = y;
    ddaxpy(0, 2.0f, x.data(), 1, y.data(), 1);
    ddaxpy(6, 0.0f, x.data(), 1, y.data(), 1);
    EXPECT_EQ(y, y0);
    ddaxpy(3, 2.0f, x.data(), 2, y.data(), 1);  // x[0], x[2], x[4]
    EXPECT_EQ(y, (std::vector<float>{12, 26, 40, 40, 50, 60}));
    ddaxpy(3, 1.0f, x.data(), 1, y.data(), -2);  // y[4], y[2], y[0] in that order
    EXPECT_EQ(y, (std::vector<float>{15, 26, 42, 40, 51, 60}));
    EXPECT_EQ(ddot(0, x.data(), 1, y.data(), 1), 0.0f);
    EXPECT_EQ(ddot(3, x.data(), 1, x.data(), 1), 14.0f);
    EXPECT_EQ(ddot(3, x.data(), 2, x.data(), 1), 1 * 1 + 3 * 2 + 5 * 3);
    std::vector<float> s = {1, 2, 3, 4};
    dscal(-1, 5.0f, s.data(), 1);
    EXPECT_EQ(s, (std::vector<float>{1, 2, 3, 4}));
    dscal(2, -2.0f, s.data(), 2);
    EXPECT_EQ(s, (std::vector<float>{-2, 2, -6, 4}));
    EXPECT_EQ(epslon(1.0f), std::ldexp(1.0f, -23));
    EXPECT_EQ(epslon(-4.0f), std::ldexp(1.0f, -21));
}

// Each step is computed in double and rounded once when stored: with
// u = 1 + 2^-12, u * u = 1 + 2^-11 + 2^-24 needs 25 bits, so -1 + u * u is
// 2^-11 + 2^-24 exactly, where a product rounded to single precision first
// loses the last term.
TEST(Linpack, LevelOneStepsRoundOnceFromDouble) {
    const float u = 1.0f + 0x1p-12f;
    const float want = 0x1p-11f + 0x1p-24f;
    float y[1] = {-1.0f};
    const float x[1] = {u};
    ddaxpy(1, u, x, 1, y, 1);
    EXPECT_EQ(y[0], want) << "ddaxpy";
    const float dx[2] = {1.0f, u}, dy[2] = {-1.0f, u};
    EXPECT_EQ(ddot(2, dx, 1, dy, 1), want) << "ddot";
    float ym[1] = {-1.0f};
    dmxpy(1, ym, 1, 1, x, x);
    EXPECT_EQ(ym[0], want) << "dmxpy";
}

// The leftover columns (n2 mod 2, 4, 8, 16) and the sixteen-column steps.
TEST(Linpack, DmxpyMatchesPlainProductForEveryColumnCount) {
    const int n1 = 7, ldm = 9;
    for (int n2 = 0; n2 <= 40; ++n2) {
        std::vector<float> m(ldm * 40), x(40), y(n1);
        for (size_t k = 0; k < m.size(); ++k) m[k] = static_cast<float>((k * 7919) % 13) - 6.0f;
        for (int j = 0; j < 40; ++j) x[j] = 0.5f * static_cast<float>(j % 5) - 1.0f;
        for (int i = 0; i < n1; ++i) y[i] = static_cast<float>(i);
        std::vector<double> want(n1);
        for (int i = 0; i < n1; ++i) {
            want[i] = y[i];
            for (int j = 0; j < n2; ++j) want[i] += static_cast<double>(x[j]) * m[ldm * j + i];
        }
        dmxpy(n1, y.data(), n2, ldm, x.data(), m.data());
        for (int i = 0; i < n1; ++i) ASSERT_EQ(y[i], want[i]) << "n2 " << n2 << " row " << i;
    }
}

TEST(LinpackRating, RoundsTheSmallerFigureAndDefinesUnmeasurableOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct rating_case {
        const char* name;
        double st33, st37;
        int expected;
    };
    const rating_case cases[] = {
        {"rounds down below .5", 10233.4, 20000.0, 10233},
        {"rounds up at .5", 20000.0, 10233.5, 10234},
        {"the smaller of the two", 5000.2, 4999.7, 5000},
        {"negative counts as 0", -12.0, 800.0, 0},
        {"both negative", -1.0, -2.0, 0},
        {"one time read 0: the other figure", inf, 800.0, 800},
        {"other time read 0", 800.0, inf, 800},
        {"both times read 0: too fast to rate", inf, inf, 0},
        {"not a number counts as 0", nan, 800.0, 0},
    };
    for (const rating_case& c : cases) EXPECT_EQ(flops_rating(c.st33, c.st37), c.expected) << c.name;
}

class LinpackTry : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_yesno_ = valueyesno;
        valueyesno = GetParam();
        saved_span_ = flop_span_ticks;
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        valueyesno = saved_yesno_;
        flop_span_ticks = saved_span_;
        plat::FailNextThreadCreations(0);
    }
    int saved_yesno_ = 0;
    uint32_t saved_span_ = 0;
};

// A first cycle that already fills the span: exactly two runs, and the
// rate is their two ratings per second of that cycle.
TEST_P(LinpackTry, FirstCycleFillingTheSpanMakesTwoRuns) {
    flop_span_ticks = 1;
    global_flopstruct.flops = -1.0;
    EXPECT_EQ(DoFlops(), 0u);
    EXPECT_EQ(flop_runs, 2u);
    ASSERT_GE(clicks, 1u);
    EXPECT_DOUBLE_EQ(global_flopstruct.flops, kflopcount.flops / TicksToFracSecs(clicks));
    // 200 factorisations of a 100 x 100 system: a vanished or untimed run
    // would rate 0; no single core reaches 100 GFLOPS on these rolled loops.
    EXPECT_GT(kflopcount.tempflop, 0u);
    EXPECT_GT(kflopcount.flops, kflopcount.tempflop);
    EXPECT_LT(kflopcount.tempflop, 100000000u);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_P(LinpackTry, RunsInPairsUntilTheSpanIsMeasured) {
    flop_span_ticks = 120;
    EXPECT_EQ(DoFlops(), 0u);
    EXPECT_GE(clicks, 120u);
    EXPECT_EQ(flop_runs % 2, 0u);
    EXPECT_GE(flop_runs, 2u);
    EXPECT_GT(global_flopstruct.flops, 0.0);
}

TEST_P(LinpackTry, WorkerThatCannotStartFailsTheTry) {
    if (GetParam() == 0) GTEST_SKIP() << "no workers on one thread";
    flop_span_ticks = 1;
    plat::FailNextThreadCreations(2);
    EXPECT_EQ(DoFlopIteration(), 4294967295u);
    EXPECT_TRUE(qbxtest::OneBoxShown("Operation Failed!", "Thread Exception", plat::Icon::Stop));
    // The entry then reports no rate rather than the failure value per second.
    plat::FailNextThreadCreations(2);
    DoFlops();
    EXPECT_EQ(global_flopstruct.flops, 0.0);
    qbxtest::TakeMessageBoxes();
}

INSTANTIATE_TEST_SUITE_P(Modes, LinpackTry, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("single") : std::string("multi");
                         });

TEST(LinpackDeathTest, ThreadTableFailureExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoFlops();
        },
        testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception / stop");
    // A run's matrices and vectors come from the page allocator too.
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoBeginFlops();
        },
        testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception / stop");
}

}  // namespace
