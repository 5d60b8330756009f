// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's pseudo-random generator: process-wide two-word state,
// reset to its fixed start (13, 117) by any non-zero argument.
#pragma once
#include <cstdint>

extern int32_t randw[2];

int32_t randnum(int32_t lngval);
int32_t randwc(int32_t num);
uint32_t abs_randwc(int32_t num);
