// SPDX-License-Identifier: GPL-3.0-or-later
// How many arrays each iteration of a sorting test sorts. On the first try
// (adjust 0) the count grows from 1 until one iteration lasts longer than
// the minimum ticks: a machine that sorts even the largest count within
// that time is fast, not faulty, and keeps that count, while the timed loop
// that follows still sums at least the requested seconds of measured time.
// Later tries take the count already fixed. Either way the block for the
// count is returned, loaded by the last sizing iteration if there was one.
#pragma once
#include <cstdint>

#include "common/memory.h"
#include "common/run_state.h"
#include "kernels/numsort.h"

// take(numarrays) allocates a block for that many arrays; iterate(block,
// numarrays) loads and sorts it once and returns the ticks it took.
template <class Take, class Iterate>
auto size_sort_arrays(SortStruct* s, uint16_t maxArrays, Take&& take, Iterate&& iterate) {
    if (s->adjust != 0) return take(s->numarrays);
    s->numarrays = 1;
    for (;;) {
        auto* block = take(s->numarrays);
        if (iterate(block, s->numarrays) > global_min_ticks || s->numarrays == maxArrays) return block;
        int err = 0;
        FreeMemory(block, &err);
        ++s->numarrays;
    }
}
