// Linpack: solves a dense linear system in double precision.
#pragma once
#include <cstdint>

struct FlopStruct {
    uint32_t request_secs = 0;
    double flops = 0.0;
};

extern FlopStruct global_flopstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFlops();
