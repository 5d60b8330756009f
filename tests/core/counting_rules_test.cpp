// SPDX-License-Identifier: GPL-3.0-or-later
// Every CPU test's rate, through the test table: a known number of work units
// over a known measured time. The clock advances 300 ms at every read, so a
// timed iteration lasts 300 ticks; one requested second then takes four
// iterations, 1200 ticks, and every rate divides by 1.2 seconds (a division
// by whole seconds would divide by 1).
#include <gtest/gtest.h>

#include <string>

#include "common/random.h"
#include "common/settings.h"
#include "core/harness.h"
#include "kernels/assign.h"
#include "kernels/bitops.h"
#include "kernels/fft.h"
#include "kernels/flops/flops.h"
#include "kernels/fourier.h"
#include "kernels/huffman.h"
#include "kernels/matrixops.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/speed.h"
#include "kernels/strsort.h"
#include "support/step_clock.h"

namespace {

constexpr uint32_t kStep = 300;
constexpr double kSeconds = 1.2;

// Bits of the first 120 bit runs drawn after randnum(13) (four iterations of
// 30), from an independent replica of the generator.
constexpr double kBitsOf120Runs = 8460632.0;
// The rating of one Linpack run when each read of its clock advances 300 ms:
// both repeated runs measure 102 reads over 100 repetitions, 0.306 s, and
// 686666.6875 / 306 rounds to 2244.
constexpr double kLinpackRating = 2244.0;

struct CountingCase {
    int fid;
    const char* rule;
    void (*prepare)();
    double units;  // work units of the four iterations
};

const CountingCase kCases[] = {
    {0, "numeric sort: arrays sorted, 3 per iteration",
     [] { global_numsortstruct = SortStruct{0.0, 1, 8111, 1, 3}; }, 4 * 3},
    {1, "string sort: arrays sorted, 2 per iteration",
     [] { global_strsortstruct = SortStruct{0.0, 1, 8111, 1, 2}; }, 4 * 2},
    {2, "bitfield: bits operated on",
     [] {
         global_bitopstruct = BitOpStruct{1, 0.0, 30, 32768, 1};
         randnum(13);
     },
     kBitsOf120Runs},
    {3, "Linpack: the runs' ratings, two runs per cycle",
     [] {
         global_flopstruct = FlopStruct{1, 0.0};
         flop_span_ticks = 1000;
     },
     4 * 2 * kLinpackRating},
    {4, "Fourier integration: batches, 10 per iteration",
     [] { global_fourierstruct = FourierStruct{1, 10, 0.0}; }, 4 * 10},
    {5, "transforms: cycles, 4 per iteration", [] { global_fftstruct = FFTstruct{1, 0.0}; }, 4 * 4},
    // numarrays counts twice: in every addition and once more at the end.
    {6, "assignment: 3 x (2 x 3) per iteration",
     [] { global_assignstruct = AssignStruct{1, 3, 0.0, 1}; }, 3 * 4 * (2 * 3)},
    {7, "modular speed: iterations of four units", [] { global_sspstruct = SSPstruct{1, 0.0}; }, 4},
    {8, "Huffman: 10 jobs of 553 bytes per iteration", [] { global_compstruct = CompStruct{1, 0.0}; },
     4 * 5530},
    {9, "neural network: trainings, loops = 2 per iteration",
     [] { global_nnetstruct = NNetStruct{1, 2, 0.0, 1}; }, 4 * 2},
    {10, "eigenvalues: 10 computations counted as 15",
     [] { global_matrixopsstruct = MatrixOpsStruct{1, 0, 0.0, 0}; }, 4 * 15},
};

class CountingRules : public testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override {
        valueyesno = 0;
        flop_span_ticks = 8000;
    }
};

TEST_P(CountingRules, RateIsUnitsOverFractionalSecondsOfMeasuredTime) {
    for (const CountingCase& c : kCases) {
        // On one thread Linpack's runs read the same clock as its cycles. The
        // network's count is the same code in both modes, and its stage
        // threads (three per pattern step) make threaded trainings slow.
        if (c.fid == 3 && GetParam() == 0) continue;
        if (c.fid == 9 && GetParam() == 1) continue;
        SCOPED_TRACE(c.rule);
        c.prepare();
        {
            qbxtest::StepClock clock(kStep);
            EXPECT_EQ(cpu_tests[c.fid].entry(), 0u);
        }
        EXPECT_DOUBLE_EQ(getscore(c.fid), c.units / kSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CountingRules, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("single") : std::string("multi");
                         });

TEST(LinpackSpan, EightSecondsByDefault) { EXPECT_EQ(flop_span_ticks, 8000u); }

}  // namespace
