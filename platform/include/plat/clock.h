// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond wall clock since program start (monotonic).
#pragma once
#include <cstdint>

namespace plat {
uint32_t ClockMs();
// Microseconds of the same clock, for spans of a few milliseconds. While a
// test sets the clock's source, this follows it (the source's milliseconds
// times 1000), so a test sees every reading of either clock.
uint64_t ClockUs();
}  // namespace plat
