// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps measured results observable: the optimizer cannot prove that a value
// or a buffer handed here is unread, so the work that produced it stays.
#pragma once
#include <cstddef>
#include <cstdint>

template <class T>
inline void keep_result(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}
inline void keep_buffer(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// A running checksum that tests and benchmarks read to prove the work ran.
extern volatile uint64_t g_result_sink;
inline void sink_add(uint64_t v) { g_result_sink = g_result_sink + v; }
