// Matrix eigenvalues of generated matrices.
#pragma once
#include <cstdint>

struct MatrixOpsStruct {
    uint32_t request_secs = 0;
    uint32_t numarrays = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern MatrixOpsStruct global_matrixopsstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoMatrixOps();
