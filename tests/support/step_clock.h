// SPDX-License-Identifier: GPL-3.0-or-later
// A clock for tests of measured rates: while it is installed, every read of
// the layer's clock on a thread advances that thread's own time by `step`
// milliseconds, from 0 on each thread. A timed interval that reads the clock
// once at each end on one thread thus lasts exactly `step` ticks, whatever
// other threads read meanwhile.
#pragma once
#include <cstdint>

namespace qbxtest {

class StepClock {
public:
    // on_read, if given, runs on every read with the number of reads made on
    // the thread that installed the clock (1 for its first).
    explicit StepClock(uint32_t step, void (*on_read)(uint32_t reads) = nullptr);
    ~StepClock();
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;
};

}  // namespace qbxtest
