// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/random.h"

#include <cstdlib>

// Produces a repeatable sequence from a recurrence over the last two values. The callers share
// randw, so the order of calls decides who gets which number.
int32_t randw[2] = {13, 117};

namespace {
// Signed 32-bit arithmetic that wraps on overflow, without undefined behaviour.
int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

int32_t randnum(int32_t lngval) {
    if (lngval != 0) {
        randw[0] = 13;
        randw[1] = 117;
    }
    // From the reset state: 13 * 254754 + 117 * 529562 = 65270556, and the remainder is 298961. A
    // wrapped sum can be negative, and so can the result.
    int32_t x = wrap_add(wrap_mul(randw[0], 254754), wrap_mul(randw[1], 529562)) % 999563;
    randw[1] = randw[0];
    randw[0] = x;
    return x;
}

// Passing 0 continues the sequence; num must not be 0.
int32_t randwc(int32_t num) { return randnum(0) % num; }

uint32_t abs_randwc(int32_t num) {
    int32_t v = randwc(num);
    return static_cast<uint32_t>(v < 0 ? -v : v);
}
