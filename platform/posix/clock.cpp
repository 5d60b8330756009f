// SPDX-License-Identifier: GPL-3.0-or-later
// Milliseconds of the monotonic clock since the program was loaded. The C
// library's clock() counts CPU time here and must not be used for timing.
#include "plat/clock.h"

#include <time.h>

#include <atomic>

#include "test_seams.h"

namespace plat {
namespace {

uint64_t MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t MonotonicUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// The start is taken by whichever comes first: the load of this unit, or a
// call from another unit's static initialisation that runs before it.
uint64_t StartMs() {
    static const uint64_t start = MonotonicMs();
    return start;
}

const uint64_t g_loaded = StartMs();

}  // namespace

uint32_t ClockMs() {
    if (uint32_t (*source)() = seams::clockSource.load(std::memory_order_acquire)) return source();
    return static_cast<uint32_t>(MonotonicMs() - StartMs());
}

uint64_t ClockUs() {
    if (uint32_t (*source)() = seams::clockSource.load(std::memory_order_acquire))
        return static_cast<uint64_t>(source()) * 1000u;
    return MonotonicUs() - StartMs() * 1000u;
}

}  // namespace plat
