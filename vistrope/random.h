// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's pseudo-random numbers: one generator state per thread, so the
// drawing threads never share (or race on) a state; 31-bit values.
#pragma once
#include <cstdint>

void vsrand(uint32_t seed);
int32_t vrand();                 // 0 .. 2^31 - 1
int32_t vrand_mod(int32_t n);    // vrand() mod n; 0 when n is 0
uint32_t time_of_day_seed();     // seconds of the wall clock
