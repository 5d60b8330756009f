// SPDX-License-Identifier: GPL-3.0-or-later
// The timed pass of the tests whose work comes in equal units (the FFT
// cycle, the Fourier integral, compression, the recurrences, the floating
// point run): in multi-threaded mode each unit runs on a worker of its own
// (run_workers_timed times them together); otherwise the units run one
// after another on this thread inside one pair of clock readings. Every
// unit is done either way.
#pragma once
#include <cstdint>

#include "common/memory.h"
#include "common/settings.h"
#include "common/timeconv.h"
#include "common/workers.h"

// One pass over the t.count units of `t`: `worker` is a unit on a thread,
// `unit` the same work called here. False, and no pass, when
// `check_creation` is set and a worker could not be made (see
// create_suspended_workers); otherwise *elapsed holds the ticks.
template <class Unit>
bool time_units(thread_tables& t, plat::ThreadProc worker, uint32_t wait_ms, bool check_creation, Unit&& unit,
                uint32_t* elapsed) {
    if (valueyesno == 1) {
        if (!create_suspended_workers(t, worker, nullptr, 0, check_creation)) return false;
        *elapsed = run_workers_timed(t, wait_ms);
        return true;
    }
    const uint32_t start = clock_ticks();
    for (uint32_t i = 0; i < t.count; ++i) unit();
    *elapsed = clock_ticks() - start;
    return true;
}

// A whole iteration of `count` units: the thread tables (`alloc_text` is
// the box shown when they cannot be had), the heap given back, one pass.
// The elapsed ticks, or kFailedIteration when the pass could not run.
template <class Unit>
uint32_t unit_iteration(uint32_t count, const char* alloc_text, plat::ThreadProc worker, uint32_t wait_ms,
                        bool check_creation, Unit&& unit) {
    thread_tables t = take_thread_tables(count, alloc_text);
    release_heap_memory();
    uint32_t elapsed = 0;
    if (!time_units(t, worker, wait_ms, check_creation, unit, &elapsed)) elapsed = kFailedIteration;
    free_thread_tables(t);
    return elapsed;
}
