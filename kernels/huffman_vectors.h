// SPDX-License-Identifier: GPL-3.0-or-later
// One-based vectors of the compression test: unsigned 32-bit and byte
// elements, placed like the float vectors (indices nl to nh, one element of
// slack), each a fresh block from the page allocator. On failure:
// "Allocation Error!" / "Memory Exception", then exit status 1.
#pragma once
#include <cstdint>

uint32_t* lvector(long nl, long nh);
void free_lvector(uint32_t* v, long nl, long nh);
unsigned char* cvector(long nl, long nh);
void free_cvector(unsigned char* v, long nl, long nh);
