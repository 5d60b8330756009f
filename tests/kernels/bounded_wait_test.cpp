// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded wait of the Fourier integration and transform iterations: a
// worker that outlasts the bound (a stand-in unit that sleeps until it is
// asked to stop, at most 5 s) ends the iteration at the bound, and the
// iteration still counts all its units.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "kernels/fft.h"
#include "kernels/fourier.h"
#include "plat/thread.h"
#include "support/step_clock.h"

namespace {

uint32_t outlasting_unit(void*) {
    plat::Sleep(5000);
    return 0;
}

struct WaitCase {
    const char* test;
    uint32_t* wait_ms;
    plat::ThreadProc* unit;
    uint32_t (*iteration)();
    void (*entry)();
    double* rate;
    double units_per_iteration;
};

const WaitCase kCases[] = {
    {"Fourier integration", &fourier_wait_ms, &fourier_unit, [] { return DoFPUTransIteration(10); },
     [] {
         global_fourierstruct = FourierStruct{1, 10, 0.0};
         DoFourier();
     },
     &global_fourierstruct.fflops, 10},
    {"transforms", &fft_wait_ms, &fft_unit, [] { return DoFourierTransformIteration(4); },
     [] {
         global_fftstruct = FFTstruct{1, 0.0};
         DoFourierTransform();
     },
     &global_fftstruct.fflops, 4},
};

TEST(BoundedWait, WorkersThatOutlastTheBoundEndTheIterationThere) {
    valueyesno = 1;
    for (const WaitCase& c : kCases) {
        SCOPED_TRACE(c.test);
        EXPECT_EQ(*c.wait_ms, 40000u) << "the default bound";
        const uint32_t saved_wait = *c.wait_ms;
        const plat::ThreadProc saved_unit = *c.unit;
        *c.unit = outlasting_unit;

        *c.wait_ms = 300;
        const uint32_t elapsed = c.iteration();
        EXPECT_GE(elapsed, 300u);
        EXPECT_LT(elapsed, 3000u) << "the wait went past its bound";

        // Four iterations of 300 ticks on the test clock, every one cut off
        // at a bound of 50 ms: all their units count.
        *c.wait_ms = 50;
        {
            qbxtest::StepClock clock(300);
            c.entry();
        }
        EXPECT_DOUBLE_EQ(*c.rate, 4 * c.units_per_iteration / 1.2);

        *c.unit = saved_unit;
        *c.wait_ms = saved_wait;
    }
    valueyesno = 0;
}

}  // namespace
