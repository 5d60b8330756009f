// SPDX-License-Identifier: GPL-3.0-or-later
// Summing the ticks of timed iterations. A failed iteration reports
// 4294967295; in plain 32-bit arithmetic adding it would wind the total back
// by one tick (and a try could then go on for ever), so the sum saturates:
// the try ends and its rate shows the failure as close to zero.
#pragma once
#include <cstdint>

inline uint32_t add_ticks(uint32_t total, uint32_t elapsed) {
    uint64_t sum = uint64_t{total} + elapsed;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}
