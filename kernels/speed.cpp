#include "kernels/speed.h"

#include <atomic>

#include "core/failures.h"
#include "core/memory.h"
#include "core/sink.h"
#include "core/timeconv.h"
#include "core/workers.h"
#include "kernels/tick_total.h"
#include "mail/settings.h"

SSPstruct global_sspstruct;

namespace {
std::atomic<uint64_t> g_speed_steps{0};

uint32_t speed_worker(void*) { return Speed(); }
}  // namespace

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
    thread_tables t = take_thread_tables(nloops, "Allocation error!");
    release_heap_memory();
    uint32_t elapsed = 0;
    if (valueyesno == 1) {
        if (!create_suspended_workers(t, speed_worker, nullptr, 0, true)) {
            free_thread_tables(t);
            return kFailedIteration;
        }
        elapsed = run_workers_timed(t, plat::kInfinite);
    } else {
        uint32_t start = clock_ticks();
        for (uint32_t i = 0; i < nloops; ++i) Speed();
        elapsed = clock_ticks() - start;
    }
    free_thread_tables(t);
    return elapsed;
}

uint32_t DoSpeedTest() {
    uint32_t total = 0;
    double iterations = 0.0;
    do {
        total = add_ticks(total, DoSpeedTestIteration(4));
        iterations += 1.0;
    } while (TicksToSecs(total) < global_sspstruct.request_secs);
    global_sspstruct.iterspersec = iterations / TicksToFracSecs(total);
    return 0;
}
