// SPDX-License-Identifier: GPL-3.0-or-later
#include "videolink/times.h"

namespace video_record {
// Holds the video timing record and converts it to and from its wire bytes by shifts, so the
// host's byte order does not matter.
TIMES times = {};
}

namespace {
constexpr int kFields = kTimesWireBytes / 4;
}  // namespace

void encode_times(const TIMES& tm, unsigned char out[kTimesWireBytes]) {
    // This order must match the one decode_times uses to fill TIMES.
    const int32_t v[kFields] = {tm.elapsed1, tm.elapsed2, tm.elapsed3, tm.elapsed4,
                                tm.elapsed5, tm.elapsed6, tm.rectcount1, tm.rectcount2};
    for (int i = 0; i < kFields; ++i) {
        const uint32_t u = static_cast<uint32_t>(v[i]);
        // Lowest byte first: 300 becomes 44, 1, 0, 0, and -1 becomes four bytes of 255.
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(u >> (8 * b));
    }
}

TIMES decode_times(const unsigned char in[kTimesWireBytes]) {
    int32_t v[kFields];
    for (int i = 0; i < kFields; ++i) {
        const unsigned char* b = in + 4 * i;
        v[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    return TIMES{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}
