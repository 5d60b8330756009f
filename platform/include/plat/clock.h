// The millisecond wall clock since program start (monotonic).
#pragma once
#include <cstdint>

namespace plat {
uint32_t ClockMs();

// Test hook: while a source is set, ClockMs returns what it returns instead
// of the wall clock (nullptr restores the wall clock).
void SetClockSource(uint32_t (*source)());
}  // namespace plat
