// Huffman compression and decompression of generated text.
#pragma once
#include <cstdint>

struct CompStruct {
    uint32_t request_secs = 0;
    double iterspersec = 0.0;
};

extern CompStruct global_compstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoComp();
