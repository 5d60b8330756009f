// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/timeconv.h"

#include "plat/clock.h"

// Reads the platform's millisecond clock and converts tick counts to seconds.
uint32_t clock_ticks() { return plat::ClockMs(); }

// The cast drops the fraction: 1999 ticks give 1.
uint32_t TicksToSecs(uint32_t ticks) { return static_cast<uint32_t>(static_cast<double>(ticks) * 0.001); }

double TicksToFracSecs(uint32_t ticks) { return static_cast<double>(ticks) * 0.001; }
