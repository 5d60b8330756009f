// SPDX-License-Identifier: GPL-3.0-or-later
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

// Worker parameters of a set or clear run: bitmap, first bit, bit count, value.
struct array4 {
    uint32_t* data1;
    uint32_t data2;
    uint32_t data3;
    uint32_t data4;
};
// Worker parameters of a flip run: bitmap, first bit, bit count.
struct array3 {
    uint32_t* data1;
    uint32_t data2;
    uint32_t data3;
};

// Operations reach bits 0 .. kBitopSpan - 1 only (the first 8192 words).
constexpr uint32_t kBitopSpan = 262140;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoBitops();
// Draws bitoparraysize operations into bitoparraybase (first bit, bit count
// pairs), performs them once on the bitmap and writes the bits operated on to
// *nbitops. Returns the elapsed ticks, 4294967295 when its tables could not
// be taken.
uint32_t DoBitfieldIteration(uint32_t* bitarraybase, uint32_t* bitoparraybase,
                             uint32_t bitoparraysize, uint32_t* nbitops);

// The single-threaded timed work: operation i of ops (first bit, bit count
// pairs) sets, clears or flips as i mod 3 is 0, 1 or 2.
void run_bitops(uint32_t* bitmap, const uint32_t* ops, uint32_t n);

// Sets (val != 0) or clears (val == 0) bits bit_addr .. bit_addr + nbits - 1.
void ToggleBitRun(uint32_t* bitmap, uint32_t bit_addr, uint32_t nbits, uint32_t val);
// Inverts bits bit_addr .. bit_addr + nbits - 1.
void FlipBitRun(uint32_t* bitmap, uint32_t bit_addr, uint32_t nbits);
// Worker forms on an array4 / array3: each word change is one indivisible
// read-modify-write, so overlapping runs of concurrent workers lose nothing.
uint32_t ToggleBitRun2(void* params);
uint32_t FlipBitRun2(void* params);
