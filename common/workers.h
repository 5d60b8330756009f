// SPDX-License-Identifier: GPL-3.0-or-later
// The worker-thread part of a timed iteration in multi-threaded mode:
// thread tables from the page allocator, workers created suspended at
// below-normal priority, and the timed resume-wait-end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/thread.h"

constexpr uint32_t kFailedIteration = 4294967295u;

struct thread_tables {
    plat::Thread** handles = nullptr;
    uint32_t* ids = nullptr;
    uint32_t count = 0;
    // The units, set by create_suspended_workers: unit i is
    // proc(params + i * param_stride).
    plat::ThreadProc proc = nullptr;
    unsigned char* params = nullptr;
    size_t param_stride = 0;
};

// Takes a table of `count` handles and one of `count` identifiers. On
// failure: box `alloc_text` / "Memory Exception", exit status 1.
thread_tables take_thread_tables(uint32_t count, const char* alloc_text);
void free_thread_tables(thread_tables& t);

// Creates worker i suspended, running proc(params + i * param_stride), at
// below-normal priority. With `check_creation` a failure shows "Operation
// Failed!" / "Thread Exception" (stop icon), ends and closes the workers made
// so far and returns false. Without it a worker that could not be made keeps
// a null handle; run_workers_timed then does its unit on the calling thread.
bool create_suspended_workers(thread_tables& t, plat::ThreadProc proc, void* params,
                              size_t param_stride, bool check_creation);

// start = clock; resume in creation order; do the unit of every worker that
// could not be made on the calling thread, so that every unit counted is
// done; wait for all (at most wait_ms); then `last_step`, if given, the end
// of the timed interval; elapsed = clock - start; then end and close every
// worker in creation order. Workers still running after a bounded wait are
// asked to stop and waited for before their handles go, so none outlives the
// iteration's data. Returns elapsed ticks.
uint32_t run_workers_timed(thread_tables& t, uint32_t wait_ms, void (*last_step)() = nullptr);

// Ends (cooperatively, waiting for them) and closes the workers in the table.
void end_workers(thread_tables& t);
