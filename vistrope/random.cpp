// SPDX-License-Identifier: GPL-3.0-or-later
#include "vistrope/random.h"

#include <chrono>

namespace {
thread_local uint64_t t_state = 1;
}

void vsrand(uint32_t seed) { t_state = seed; }

int32_t vrand() {
    // 64-bit linear congruential step; the high bits are the good ones.
    t_state = t_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>(t_state >> 33);
}

int32_t vrand_mod(int32_t n) { return n == 0 ? 0 : vrand() % n; }

uint32_t time_of_day_seed() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}
