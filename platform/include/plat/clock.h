// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond wall clock since program start (monotonic).
#pragma once
#include <cstdint>

namespace plat {
uint32_t ClockMs();
}  // namespace plat
