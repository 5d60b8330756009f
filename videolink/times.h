// SPDX-License-Identifier: GPL-3.0-or-later
// The video timing record: what vistrope measures and sends back, eight
// signed 32-bit little-endian integers on the wire. Both programs link
// videolink/times.cpp: one definition of the record and of its wire form.
#pragma once
#include <cstdint>

struct TIMES {
    int32_t elapsed1, elapsed2, elapsed3, elapsed4, elapsed5, elapsed6;  // milliseconds per test
    int32_t rectcount1, rectcount2;                                      // figures and lines drawn
};
static_assert(sizeof(TIMES) == 32, "the record is 32 bytes on the wire");

constexpr int kTimesWireBytes = 32;

// The record lives in a namespace so that its symbol cannot collide with the
// C library's times() function; everyone still calls it `times`.
namespace video_record {
extern TIMES times;
}
using video_record::times;

// The wire form of `tm`: its fields in order, each little-endian.
void encode_times(const TIMES& tm, unsigned char out[kTimesWireBytes]);
// The record a wire form holds.
TIMES decode_times(const unsigned char in[kTimesWireBytes]);
