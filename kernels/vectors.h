// SPDX-License-Identifier: GPL-3.0-or-later
// One-based float vectors for the transform and eigenvalue kernels.
#pragma once

// A float vector whose valid indices run from nl to nh (nl <= nh + 1), with
// one element of slack in front, taken fresh from the page allocator through
// AllocateMemory. On failure: "Allocation Error" / "Memory Exception" box,
// then exit status 1; it never returns null.
float* vector(long nl, long nh);
// Gives a vector from vector(nl, nh) back through FreeMemory.
void free_vector(float* v, long nl, long nh);
