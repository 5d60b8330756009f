// Fourier integration: coefficients of a function by numerical integration.
#pragma once
#include <cstdint>

struct FourierStruct {
    uint32_t request_secs = 0;
    uint32_t arraysize = 0;
    double fflops = 0.0;
};

extern FourierStruct global_fourierstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFourier();
