// Assignment: the minimum-cost assignment of a cost table.
#pragma once
#include <cstdint>

struct AssignStruct {
    uint32_t request_secs = 0;
    uint32_t numarrays = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern AssignStruct global_assignstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoAssign();
