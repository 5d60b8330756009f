// Summing iteration times without wrap-around: an iteration that failed
// returns 4294967295, and adding that to a 32-bit total would wrap it back
// below the target and keep the timing loop going (one error box per pass).
// Saturating instead ends the try at once with a rate near zero.
#pragma once
#include <cstdint>

inline uint32_t accum_ticks(uint32_t total, uint32_t ticks) {
    uint32_t sum = total + ticks;
    return sum < total ? 0xFFFFFFFFu : sum;
}
