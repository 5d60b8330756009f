// The millisecond wall clock since program start (monotonic).
#pragma once
#include <cstdint>

namespace plat {
uint32_t ClockMs();
}  // namespace plat
