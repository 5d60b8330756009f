// SPDX-License-Identifier: GPL-3.0-or-later
// What the scheduler and the memory manager did to one thread and to the
// process: the counters a timing study reads before and after a measured
// piece of work, to tell the work's own spread from the machine's.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The kernel's id of the calling thread (what ThreadCounters reads by).
int CurrentThreadKernelId();

struct ThreadCounters {
    uint64_t migrations = 0;            // moves from one processor to another
    uint64_t voluntarySwitches = 0;     // the thread waited
    uint64_t involuntarySwitches = 0;   // the thread was preempted
    uint64_t minorFaults = 0;           // pages mapped without reading a file (first touch)
    uint64_t majorFaults = 0;           // pages that had to be read in
    int lastCpu = -1;                   // the processor it ran on last
    uint64_t cpuNanos = 0;              // time it ran, where the kernel keeps it (schedstat)
};

// The counters of thread `kernelId` of this process; false when they could
// not be read (the thread has ended, or no /proc).
bool ReadThreadCounters(int kernelId, ThreadCounters* out);

// Kilobytes of the process's anonymous memory backed by transparent huge
// pages right now (0 also when that cannot be read).
uint64_t AnonHugePagesKb();

// The system's transparent huge page mode ("always", "madvise", "never"),
// or empty when the system does not say.
std::string TransparentHugePagesMode();

}  // namespace plat
