// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric sort: how many arrays of 8111 signed 32-bit integers the machine
// heap-sorts per second, one worker per array in multi-threaded mode.
#include "kernels/numsort.h"

#include <cstddef>
#include <cstring>

#include "common/failures.h"
#include "common/memory.h"
#include "common/random.h"
#include "common/run_state.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/sort_sizing.h"
#include "kernels/timed_loop.h"

// Repeatedly heap-sorts equal arrays laid end to end in one block and turns the elapsed ticks into
// arrays per second. The entry gets its block from the sizing step, which calibrates the array
// count on a first try, then repeats iterations until the requested time is reached. Each
// iteration reloads unsorted data before its clock starts, then sorts on one worker per array or
// in turn on the calling thread. The shared record carries request_secs and arraysize in and the
// rate out.
SortStruct global_numsortstruct;

namespace {

const char kAllocText[] = "Allocation Error!";

// sizeof leads the product, so it is computed in size_t, not 32 bits; 1001 arrays of 8111 values
// need 32476444 bytes.
int32_t* take_num_block(uint32_t arraysize, uint16_t numarrays) {
    int err = 0;
    void* block = AllocateMemory(sizeof(int32_t) * arraysize * numarrays, &err);
    if (err != 0) memory_exception_exit(kAllocText);
    return static_cast<int32_t*>(block);
}

void release_block(void* block) {
    int err = 0;
    FreeMemory(block, &err);
}

}  // namespace

uint32_t DoNumSort() {
    SortStruct* s = &global_numsortstruct;
    int32_t* block = size_sort_arrays(
        s, kNumSortMaxArrays, [s](uint16_t n) { return take_num_block(s->arraysize, n); },
        [s](int32_t* b, uint16_t n) { return DoNumSortIteration(b, s->arraysize, n); });

    const timed_total total = loop_until_seconds(s->request_secs, [&] {
        return timed_step{DoNumSortIteration(block, s->arraysize, s->numarrays), 1.0};
    });

    // The smallest value of every sorted array: proof the sorts ran.
    for (uint32_t i = 0; i < s->numarrays; ++i)
        sink_add(static_cast<uint32_t>(block[static_cast<size_t>(i) * s->arraysize]));
    release_block(block);

    // A timed step counts as 1.0 unit whatever the array count, so the count is multiplied in
    // here: 10 arrays, 50 iterations and 5 seconds give 100.
    s->sortspersec = static_cast<double>(s->numarrays) * total.units / TicksToFracSecs(total.ticks);
    // Marks the array count as settled, so the next try skips calibration and reuses numarrays.
    if (s->adjust == 0) s->adjust = 1;
    return 0;
}

uint32_t DoNumSortIteration(int32_t* arraybase, uint32_t arraysize, uint16_t numarrays) {
    thread_tables tables = take_thread_tables(numarrays, kAllocText);
    const bool threaded = valueyesno == 1;
    arraythread* params = nullptr;
    if (threaded) {
        int err = 0;
        params = static_cast<arraythread*>(AllocateMemory(sizeof(arraythread) * numarrays, &err));
        if (err != 0) {
            free_thread_tables(tables);
            memory_exception_exit(kAllocText);
        }
    }

    // The previous iteration left the block sorted, so it is refilled here, ahead of the clock,
    // and loading stays out of the result.
    LoadNumArrayWithRand(arraybase, arraysize, numarrays);
    release_heap_memory();

    uint32_t elapsed = 0;
    if (threaded) {
        for (uint32_t i = 0; i < numarrays; ++i)
            params[i] = arraythread{arraybase + static_cast<size_t>(i) * arraysize, 0, arraysize - 1};
        if (create_suspended_workers(tables, NumHeapSort2, params, sizeof(arraythread), true))
            elapsed = run_workers_timed(tables, plat::kInfinite);
        else
            elapsed = kFailedIteration;
        release_block(params);
    } else {
        uint32_t start = clock_ticks();
        for (uint32_t i = 0; i < numarrays; ++i)
            NumHeapSort(arraybase + static_cast<size_t>(i) * arraysize, 0, arraysize - 1);
        elapsed = clock_ticks() - start;
    }
    keep_buffer(arraybase);

    free_thread_tables(tables);
    return elapsed;
}

void LoadNumArrayWithRand(int32_t* array, uint32_t arraysize, uint16_t numarrays) {
    randnum(13);
    for (uint32_t i = 0; i < arraysize; ++i) array[i] = randnum(0);
    for (uint32_t i = 1; i < numarrays; ++i)
        std::memcpy(array + static_cast<size_t>(i) * arraysize, array, sizeof(int32_t) * arraysize);
}

// For {3, 1, 2} the first loop gives {3, 2, 1}; the second swaps 3 to the end, giving {1, 2, 3},
// then lifts 2 to index 0 and swaps it back to index 1.
void NumHeapSort(int32_t* array, uint32_t bottom, uint32_t top) {
    // Index 0 sits above the heap of 1..top; the extraction sift lifts the
    // larger of array[0] and the heap's top into it.
    for (uint32_t i = top / 2; i > 0; --i) NumSift(array, i, top);
    for (uint32_t i = top; i > 0; --i) {
        NumSift(array, bottom, i);
        int32_t t = array[0];
        array[0] = array[i];
        array[i] = t;
    }
}

uint32_t NumHeapSort2(void* arg) {
    const arraythread* p = static_cast<const arraythread*>(arg);
    NumHeapSort(p->data1, p->data2, p->data3);
    return 0;
}

// From i = 0 the first child index is 0 itself, so the root is compared with array[1] alone; if
// that is not larger, the second test compares the root with itself and stops.
void NumSift(int32_t* array, uint32_t i, uint32_t j) {
    while (2 * i <= j) {
        uint32_t k = 2 * i;
        if (k < j && array[k] < array[k + 1]) ++k;
        if (!(array[i] < array[k])) break;
        int32_t t = array[i];
        array[i] = array[k];
        array[k] = t;
        i = k;
    }
}
