/*
 * Times one pass over a worker table, keeping the creation and the ending of the threads outside
 * the two clock readings.
 */
#include "kernels/transform_workers.h"

#include <vector>

#include "core/timeconv.h"

uint32_t run_bounded_workers(thread_tables& t, plat::ThreadProc proc, uint32_t wait_ms) {
    create_suspended_workers(t, proc, nullptr, 0, false);
    std::vector<plat::Thread*> live;
    live.reserve(t.count);
    uint32_t missing = 0;
    for (uint32_t i = 0; i < t.count; ++i) {
        if (t.handles[i] != nullptr)
            live.push_back(t.handles[i]);
        else
            ++missing;
    }
    uint32_t start = clock_ticks();
    for (plat::Thread* th : live) plat::ResumeThread(th);
    // These units run after the resumes, alongside the live workers, and wait_ms does not limit
    // them.
    for (uint32_t i = 0; i < missing; ++i) proc(nullptr);
    if (!live.empty()) plat::WaitForAllThreads(live.data(), live.size(), wait_ms);
    uint32_t elapsed = clock_ticks() - start;
    end_workers(t);
    return elapsed;
}
