// Modular speed: a loop of modular arithmetic.
#pragma once
#include <cstdint>

struct SSPstruct {
    uint32_t request_secs = 0;
    double iterspersec = 0.0;
};

extern SSPstruct global_sspstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoSpeedTest();
