// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/huffman_vectors.h"

#include <cstddef>

#include "common/failures.h"
#include "common/memory.h"

namespace {
// Hands out page-allocator blocks as pointers shifted so that index nl falls on the block's second
// element, and undoes that shift before freeing.
void* take_elements(long nl, long nh, size_t elem) {
    int errorcode = 0;
    // For nl 1 and nh 5 this is 6: five elements and the spare one in front.
    size_t count = static_cast<size_t>(nh - nl + 2);
    void* block = AllocateMemory(count * elem, &errorcode);
    if (errorcode != 0 || block == nullptr) memory_exception_exit("Allocation Error!");
    return block;
}
}  // namespace

uint32_t* lvector(long nl, long nh) {
    return static_cast<uint32_t*>(take_elements(nl, nh, sizeof(uint32_t))) + 1 - nl;
}

void free_lvector(uint32_t* v, long nl, long nh) {
    (void)nh;
    int errorcode = 0;
    // Needs the nl given at allocation to find the block's start again.
    FreeMemory(v + nl - 1, &errorcode);
}

unsigned char* cvector(long nl, long nh) {
    return static_cast<unsigned char*>(take_elements(nl, nh, 1)) + 1 - nl;
}

void free_cvector(unsigned char* v, long nl, long nh) {
    (void)nh;
    int errorcode = 0;
    FreeMemory(v + nl - 1, &errorcode);
}
