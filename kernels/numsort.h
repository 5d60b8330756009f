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

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoNumSort();
