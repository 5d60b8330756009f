// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/vectors.h"

#include <cstddef>

#include "common/failures.h"
#include "common/memory.h"

// The block's first element is the slack; index nl sits right after it, so
// for nl = 1 the returned pointer is the block itself.
float* vector(long nl, long nh) {
    int errorcode = 0;
    size_t count = static_cast<size_t>(nh - nl + 2);
    float* block = static_cast<float*>(AllocateMemory(count * sizeof(float), &errorcode));
    if (errorcode != 0 || block == nullptr) memory_exception_exit("Allocation Error");
    return block + 1 - nl;
}

void free_vector(float* v, long nl, long nh) {
    (void)nh;
    int errorcode = 0;
    FreeMemory(v + nl - 1, &errorcode);
}
