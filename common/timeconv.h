// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark clock: milliseconds of wall-clock time since program start.
#pragma once
#include <cstdint>

uint32_t clock_ticks();
uint32_t TicksToSecs(uint32_t ticks);     // whole seconds, truncated
double TicksToFracSecs(uint32_t ticks);   // seconds
