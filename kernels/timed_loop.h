// SPDX-License-Identifier: GPL-3.0-or-later
// The timed part of every CPU test: iterations until their summed ticks
// reach the requested seconds. Each iteration reads the clock around its own
// work and returns the ticks it took together with the units of work it did;
// the loop only sums them, so nothing but the measured work lies inside a
// timed interval.
#pragma once
#include <cstdint>

#include "common/timeconv.h"
#include "kernels/tick_total.h"

struct timed_step {
    uint32_t ticks;  // the iteration's own measured interval
    double units;    // the work it counts toward the rate
};

struct timed_total {
    uint32_t ticks = 0;
    double units = 0.0;
};

template <class Iteration>
timed_total loop_until_seconds(uint32_t request_secs, Iteration&& iteration) {
    timed_total total;
    do {
        const timed_step step = iteration();
        total.ticks = add_ticks(total.ticks, step.ticks);
        total.units += step.units;
    } while (TicksToSecs(total.ticks) < request_secs);
    return total;
}
