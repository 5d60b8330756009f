// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/speed.h"

#include <atomic>

#include "common/failures.h"
#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/timed_loop.h"
#include "kernels/unit_iteration.h"

// Times a fixed load of integer divisions by running second-order recurrences until they return to
// their starting cycle point. The entry repeats batches of units until the requested seconds are
// measured, and the units add their step counts to one atomic total shared by all threads.
SSPstruct global_sspstruct;

namespace {
std::atomic<uint64_t> g_speed_steps{0};

uint32_t speed_worker(void*) { return Speed(); }
}  // namespace

// State (1, a) is the successor of (0, 1), so the count is one less than the full period. With a =
// 1, b = 1 and modulus 3 it takes 7 steps. The loop ends only if b shares no factor with the
// modulus, which makes each step reversible.
uint32_t speed_recurrence_steps(int a, int b, int modulus) {
    // The modulus is hidden from the optimizer so that every step is a real
    // 32-bit division, as the test means to measure.
    int m = modulus;
    asm volatile("" : "+r"(m));
    int32_t u0 = 1;
    int32_t u1 = a;
    uint32_t steps = 0;
    while (!(u0 == 0 && u1 == 1)) {
        int32_t next = (a * u1 + b * u0) % m;
        u0 = u1;
        u1 = next;
        ++steps;
    }
    return steps;
}

uint32_t Speed() {
    uint64_t steps = 0;
    for (int b = 1; b <= 9; ++b) {
        if (b % prime == 0) continue;
        for (int a = 1; a <= 11; ++a) {
            steps += speed_recurrence_steps(a, b, prime);
            steps += speed_recurrence_steps(a, b, prime2);
        }
    }
    g_speed_steps.fetch_add(steps, std::memory_order_relaxed);
    return 0;
}

uint64_t speed_steps_done() { return g_speed_steps.load(std::memory_order_relaxed); }

uint32_t DoSpeedTestIteration(uint32_t nloops) {
    return unit_iteration(nloops, "Allocation error!", speed_worker, plat::kInfinite, true, Speed);
}

uint32_t DoSpeedTest() {
    // Four units count as 1.0, so the rate is in batches of four: 10 batches in 5 seconds give 2.
    const timed_total total = loop_until_seconds(global_sspstruct.request_secs, [] {
        return timed_step{DoSpeedTestIteration(4), 1.0};
    });
    global_sspstruct.iterspersec = total.units / TicksToFracSecs(total.ticks);
    return 0;
}
