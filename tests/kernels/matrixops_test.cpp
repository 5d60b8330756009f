// SPDX-License-Identifier: GPL-3.0-or-later
// Matrix eigenvalues: the first computation of the start matrix, thousands
// of computations on the carried-over matrix, small hqr and balanc cases,
// a write outside the matrix, both modes of the timed iteration and the
// allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "common/settings.h"
#include "kernels/matrixops.h"
#include "kernels/vectors.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "support/boxes_to_stderr.h"

namespace {

// The start matrix's eigenvalues by index: hqr splits off 7 (index 5) and
// 0 first, then the complex pair (wi[3] > 0, wi[2] < 0), then 50.
const std::complex<double> kStartEigen[6] = {
    {0, 0}, {50, 0}, {2, -1.7320508}, {2, 1.7320508}, {0, 0}, {7, 0}};

// Puts the start matrix back, so that a test sees the first computation of
// a process whatever ran before it.
void restart_matrix() { std::memcpy(c, matrix_start, sizeof c); }

TEST(MatrixEigen, FirstComputationFindsTheKnownEigenvalues) {
    restart_matrix();
    eigen_computation();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(eigen_wr[i], kStartEigen[i].real(), 1e-4) << i;
        EXPECT_NEAR(eigen_wi[i], kStartEigen[i].imag(), 1e-4) << i;
    }
    EXPECT_GE(hqr_last.iterations, 5);
    EXPECT_LE(hqr_last.iterations, 6);
    EXPECT_EQ(hqr_last.exceptional_shifts, 0);
    EXPECT_EQ(hqr_last.gave_up, 0);
}

TEST(MatrixEigen, CarriedOverMatrixStaysFiniteAndNearTheSet) {
    restart_matrix();
    for (int n = 0; n < 5000; ++n) {
        eigen_computation();
        ASSERT_EQ(hqr_last.exceptional_shifts, 0) << "computation " << n;
        ASSERT_EQ(hqr_last.gave_up, 0) << "computation " << n;
        for (int i = 1; i <= 5; ++i) {
            std::complex<double> got(eigen_wr[i], eigen_wi[i]);
            ASSERT_TRUE(std::isfinite(got.real()) && std::isfinite(got.imag())) << n;
            // As a set: the order of splitting changes, and the leftovers of
            // the reduction make the values drift a little (about 0.2 here).
            double nearest = 1e9;
            for (int j = 1; j <= 5; ++j) nearest = std::min(nearest, std::abs(got - kStartEigen[j]));
            ASSERT_LT(nearest, 0.5) << "computation " << n << " eigenvalue " << got;
        }
    }
}

// The matrix as it stood before computation 112 of a process: a split at
// row 2 or below with the QR sweep running down to row 1, whose element to
// the left lies outside the matrix.
const float kSweepBelowSplit[5][5] = {
    {0x1.8fff3ep+5, -0x1.83f356p-47, 0x1.b0f03ap-49, 0x1.d099c6p-47, -0x1.7880f2p-52},
    {0x1.a88448p-53, 0x1.867a08p+1, -0x1.49faa6p+2, 0x1.6d0dc8p-5, -0x1.101d2ap-9},
    {-0x1.c580ep-54, 0x1.9768a2p-1, 0x1.e666ep-1, 0x1.5f8128p-5, -0x1.49bb3ep-8},
    {0x1.b69506p-77, -0x1.ac28ep-43, 0x0p+0, 0x1.c00452p+2, 0x1.55b4a6p-4},
    {0x0p+0, 0x1.0a6576p-47, 0x0p+0, -0x1.4d0fd2p-5, -0x1.043b7ap-11},
};

TEST(MatrixEigen, SweepFromRowOneWritesNothingOutsideTheMatrix) {
    float guarded[1 + 25 + 1];
    guarded[0] = 1.0f;
    guarded[26] = 1.0f;
    std::memcpy(guarded + 1, kSweepBelowSplit, sizeof kSweepBelowSplit);
    float wr[6] = {}, wi[6] = {};
    float** a = convert_matrix(guarded + 1, 1, 5, 1, 5);
    balanc(a, 5);
    elmhes(a, 5);
    hqr(a, 5, wr, wi);
    free_convert_matrix(a, 1, 5, 1, 5);
    EXPECT_EQ(guarded[0], 1.0f);
    EXPECT_EQ(guarded[26], 1.0f);
    EXPECT_EQ(hqr_last.gave_up, 0);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(std::isfinite(wr[i]) && std::isfinite(wi[i])) << i;
}

TEST(MatrixEigen, TwoByTwoBlocks) {
    struct Case {
        const char* name;
        float m[2][2];
        float wr1, wi1, wr2, wi2;
    } cases[] = {
        // q < 0: the complex pair, positive imaginary part at index nn.
        {"rotation", {{0, -1}, {1, 0}}, 0, -1, 0, 1},
        // q >= 0 with p = 0: SIGN counts p = 0 as negative, so z = -1 and
        // the smaller root lands at index nn - 1.
        {"symmetric", {{2, 1}, {1, 2}}, 1, 0, 3, 0},
    };
    for (const auto& cs : cases) {
        float m[2][2];
        std::memcpy(m, cs.m, sizeof m);
        float wr[3] = {}, wi[3] = {};
        float** a = convert_matrix(&m[0][0], 1, 2, 1, 2);
        hqr(a, 2, wr, wi);
        free_convert_matrix(a, 1, 2, 1, 2);
        EXPECT_FLOAT_EQ(wr[1], cs.wr1) << cs.name;
        EXPECT_FLOAT_EQ(wi[1], cs.wi1) << cs.name;
        EXPECT_FLOAT_EQ(wr[2], cs.wr2) << cs.name;
        EXPECT_FLOAT_EQ(wi[2], cs.wi2) << cs.name;
        EXPECT_EQ(hqr_last.iterations, 0) << cs.name;
    }
}

TEST(MatrixEigen, BalancingSkipsRowsOrColumnsWithoutOffDiagonalValues) {
    struct Case {
        const char* name;
        float m[2][2];
        bool scaled;
    } cases[] = {
        {"zero row off the diagonal", {{5, 0}, {1000, 7}}, false},
        {"zero column off the diagonal", {{5, 1000}, {0, 7}}, false},
        {"unbalanced", {{5, 0.001f}, {1000, 7}}, true},
    };
    for (const auto& cs : cases) {
        float m[2][2];
        std::memcpy(m, cs.m, sizeof m);
        float** a = convert_matrix(&m[0][0], 1, 2, 1, 2);
        balanc(a, 2);
        free_convert_matrix(a, 1, 2, 1, 2);
        EXPECT_EQ(std::memcmp(m, cs.m, sizeof m) != 0, cs.scaled) << cs.name;
        // Scaling is a similarity: the diagonal stays, and so does the
        // product of the two off-diagonal values.
        EXPECT_EQ(m[0][0], cs.m[0][0]) << cs.name;
        EXPECT_EQ(m[1][1], cs.m[1][1]) << cs.name;
        EXPECT_FLOAT_EQ(m[0][1] * m[1][0], cs.m[0][1] * cs.m[1][0]) << cs.name;
        if (cs.scaled) {
            EXPECT_LT(std::fabs(m[1][0]) / std::fabs(m[0][1]), 1e6f) << cs.name;
        }
    }
}

class MatrixModes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override { valueyesno = 0; }
};

// The computations of an iteration run one at a time on the shared matrix,
// so both modes leave exactly the matrix that ten plain computations leave.
TEST_P(MatrixModes, IterationRunsTenSerialisedComputations) {
    restart_matrix();
    for (int i = 0; i < 10; ++i) eigen_computation();
    float expected[5][5];
    std::memcpy(expected, c, sizeof c);

    restart_matrix();
    EXPECT_NE(DoMatrixOpsIteration(10), 4294967295u);
    EXPECT_EQ(std::memcmp(c, expected, sizeof c), 0);
}

TEST_P(MatrixModes, TryGivesARate) {
    global_matrixopsstruct.request_secs = 1;
    global_matrixopsstruct.iterspersec = 0.0;
    EXPECT_EQ(DoMatrixOps(), 0u);
    EXPECT_GT(global_matrixopsstruct.iterspersec, 0.0);
    for (const auto& row : c)
        for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

INSTANTIATE_TEST_SUITE_P(BothModes, MatrixModes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Threaded" : "Single"; });

TEST(MatrixFailures, AllocationFailuresEndTheProgram) {
    struct Case {
        const char* name;
        void (*run)();
        const char* stderr_text;
    } cases[] = {
        {"thread tables", [] { DoMatrixOpsIteration(10); }, "box: Allocation Error1 / Memory Exception"},
        {"eigenvalue vectors", [] { eigen_computation(); }, "box: Allocation Error / Memory Exception"},
        // The row view ends the program without a box.
        {"row view", [] { convert_matrix(&c[0][0], 1, 5, 1, 5); }, "^$"},
    };
    for (const auto& cs : cases) {
        EXPECT_EXIT(
            {
                qbxtest::print_boxes_to_stderr();
                plat::FailNextPageAllocations(1);
                cs.run();
            },
            ::testing::ExitedWithCode(1), cs.stderr_text)
            << cs.name;
    }
}

}  // namespace
