// Numeric sort: how many arrays of 8111 signed 32-bit integers the machine
// heap-sorts per second, one worker per array in multi-threaded mode.
#include "kernels/numsort.h"

#include <cstddef>
#include <cstring>

#include "core/failures.h"
#include "core/harness.h"
#include "core/memory.h"
#include "core/random.h"
#include "core/sink.h"
#include "core/timeconv.h"
#include "core/workers.h"
#include "kernels/tick_total.h"
#include "mail/settings.h"

SortStruct global_numsortstruct;

namespace {

const char kAllocText[] = "Allocation Error!";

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
    int32_t* block = nullptr;
    if (s->adjust == 0) {
        s->numarrays = 1;
        for (;;) {
            block = take_num_block(s->arraysize, s->numarrays);
            if (DoNumSortIteration(block, s->arraysize, s->numarrays) > global_min_ticks) break;
            // A machine that sorts even the largest count within the minimum
            // time is fast, not faulty: it keeps that count, and the timing
            // loop below still sums at least request_secs of measured time.
            if (s->numarrays == kNumSortMaxArrays) break;
            release_block(block);
            ++s->numarrays;
        }
    } else {
        block = take_num_block(s->arraysize, s->numarrays);
    }

    uint32_t total = 0;
    double iterations = 0.0;
    do {
        total = add_ticks(total, DoNumSortIteration(block, s->arraysize, s->numarrays));
        iterations += 1.0;
    } while (TicksToSecs(total) < s->request_secs);

    // The smallest value of every sorted array: proof the sorts ran.
    for (uint32_t i = 0; i < s->numarrays; ++i)
        sink_add(static_cast<uint32_t>(block[static_cast<size_t>(i) * s->arraysize]));
    release_block(block);

    s->sortspersec = static_cast<double>(s->numarrays) * iterations / TicksToFracSecs(total);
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
