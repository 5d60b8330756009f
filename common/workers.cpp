// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/workers.h"

#include <vector>

#include "common/failures.h"
#include "common/memory.h"
#include "common/timeconv.h"

// Runs the units of one timed iteration on several threads. The tables are taken first, filled
// with suspended workers, run under the clock and freed last, with thread_tables carrying the
// handles, procedure and parameters from step to step. Running ends the workers and clears their
// handles but keeps the tables themselves, so freeing them remains a separate call.
thread_tables take_thread_tables(uint32_t count, const char* alloc_text) {
    thread_tables t;
    int err = 0;
    t.handles = static_cast<plat::Thread**>(AllocateMemory(sizeof(plat::Thread*) * count, &err));
    if (err != 0) memory_exception_exit(alloc_text);
    t.ids = static_cast<uint32_t*>(AllocateMemory(sizeof(uint32_t) * count, &err));
    if (err != 0) {
        FreeMemory(t.handles, &err);
        memory_exception_exit(alloc_text);
    }
    t.count = count;
    return t;
}

void free_thread_tables(thread_tables& t) {
    int err = 0;
    if (t.handles != nullptr) FreeMemory(t.handles, &err);
    if (t.ids != nullptr) FreeMemory(t.ids, &err);
    // Resetting the structure makes a second call harmless, as both pointers are then null.
    t = thread_tables{};
}

// Asks every worker to stop before waiting for any, so they wind down side by side. Handles are
// closed only after the wait and then nulled, so a repeated call finds nothing to do.
void end_workers(thread_tables& t) {
    std::vector<plat::Thread*> live;
    for (uint32_t i = 0; i < t.count; ++i) {
        if (t.handles[i] == nullptr) continue;
        plat::TerminateThread(t.handles[i], 0);
        live.push_back(t.handles[i]);
    }
    // A worker asked to stop may still be between two steps: let it finish
    // before anyone frees what it works on.
    if (!live.empty()) plat::WaitForAllThreads(live.data(), live.size(), plat::kInfinite);
    for (uint32_t i = 0; i < t.count; ++i) {
        if (t.handles[i] == nullptr) continue;
        plat::CloseThread(t.handles[i]);
        t.handles[i] = nullptr;
    }
}

bool create_suspended_workers(thread_tables& t, plat::ThreadProc proc, void* params,
                              size_t param_stride, bool check_creation) {
    t.proc = proc;
    t.params = static_cast<unsigned char*>(params);
    t.param_stride = param_stride;
    for (uint32_t i = 0; i < t.count; ++i) {
        plat::Thread* th = plat::CreateThread(proc, t.params + i * param_stride, true);
        t.handles[i] = th;
        t.ids[i] = i + 1;
        if (th == nullptr) {
            if (!check_creation) continue;
            thread_exception(plat::Icon::Stop);
            // The copy shares the handle array but stops at count i, leaving out slots this call
            // has not filled. A failure at i = 3 ends workers 0 to 2.
            thread_tables made = t;
            made.count = i;
            end_workers(made);
            return false;
        }
        plat::SetThreadPriority(th, plat::Priority::BelowNormal);
    }
    return true;
}

uint32_t run_workers_timed(thread_tables& t, uint32_t wait_ms, void (*last_step)()) {
    std::vector<plat::Thread*> live;
    std::vector<uint32_t> missing;
    // Sorting the handles into lists happens before the clock is read, so its allocations are not
    // timed.
    live.reserve(t.count);
    for (uint32_t i = 0; i < t.count; ++i) {
        if (t.handles[i] != nullptr)
            live.push_back(t.handles[i]);
        else
            missing.push_back(i);
    }
    uint32_t start = clock_ticks();
    for (plat::Thread* th : live) plat::ResumeThread(th);
    // These units run one after another here while the resumed workers are already busy; wait_ms
    // starts counting only afterwards.
    for (uint32_t i : missing) t.proc(t.params + i * t.param_stride);
    if (!live.empty()) plat::WaitForAllThreads(live.data(), live.size(), wait_ms);
    if (last_step != nullptr) last_step();
    // Unsigned subtraction stays right across a clock wrap: from 4294967290 to 10 is 16 ticks.
    // Ending the workers comes later and is not timed.
    uint32_t elapsed = clock_ticks() - start;
    end_workers(t);
    return elapsed;
}
