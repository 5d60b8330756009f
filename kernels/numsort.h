// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric sort: heap sorts of arrays of 32-bit integers.
#pragma once
#include <cstdint>

// The parameter record of both sorting tests.
struct SortStruct {
    double sortspersec = 0.0;
    uint32_t request_secs = 0;
    uint32_t arraysize = 0;
    int adjust = 0;
    uint16_t numarrays = 0;
};

extern SortStruct global_numsortstruct;

// Calibration tries 1 to this many arrays per iteration before it settles.
constexpr uint16_t kNumSortMaxArrays = 1001;

// One worker's share of a multi-threaded iteration: its own array and the
// bounds to sort, fixed before the worker is resumed.
struct arraythread {
    int32_t* data1;   // first element of the worker's array
    uint32_t data2;   // lowest index to sort (0)
    uint32_t data3;   // highest index to sort (arraysize - 1)
};

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoNumSort();
// Loads the block and sorts its numarrays arrays once; the elapsed ticks, or
// 4294967295 when a worker could not be created.
uint32_t DoNumSortIteration(int32_t* arraybase, uint32_t arraysize, uint16_t numarrays);
// Fills every array of the block with the same values from a freshly seeded
// generator.
void LoadNumArrayWithRand(int32_t* array, uint32_t arraysize, uint16_t numarrays);
// Sorts array[bottom..top] ascending in place (callers pass bottom 0).
void NumHeapSort(int32_t* array, uint32_t bottom, uint32_t top);
// Worker start routine: arg is the worker's arraythread.
uint32_t NumHeapSort2(void* arg);
// Sifts array[i] down the heap that ends at index j.
void NumSift(int32_t* array, uint32_t i, uint32_t j);
