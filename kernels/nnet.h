// Neural network: back-propagation training.
#pragma once
#include <cstdint>

struct NNetStruct {
    uint32_t request_secs = 0;
    uint32_t loops = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern NNetStruct global_nnetstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoNNET();
