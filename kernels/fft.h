// Fourier transforms of real and complex data.
#pragma once
#include <cstdint>

struct FFTstruct {
    uint32_t request_secs = 0;
    double fflops = 0.0;
};

extern FFTstruct global_fftstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFourierTransform();
