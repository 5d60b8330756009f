// Bitfield operations: runs of bits set, cleared and flipped.
#pragma once
#include <cstdint>

struct BitOpStruct {
    uint32_t request_secs = 0;
    double bitopspersec = 0.0;
    uint32_t bitoparraysize = 0;
    uint32_t bitfieldarraysize = 0;
    int adjust = 0;
};

extern BitOpStruct global_bitopstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoBitops();
