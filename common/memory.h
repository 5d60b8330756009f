// SPDX-License-Identifier: GPL-3.0-or-later
// Page allocation for kernel buffers and thread tables.
#pragma once
#include <cstddef>

// A block of at least nbytes + 20 zero-filled bytes from the page allocator.
// *errorcode = 0, or on failure: "Out of Memory" is appended to the results
// log, *errorcode = 1 and the result is null.
void* AllocateMemory(size_t nbytes, int* errorcode);
// Gives the block back to the system, then has the run-time heap hand its
// free memory back. *errorcode = 0.
void FreeMemory(void* mempointer, int* errorcode);
// Asks the run-time heap to hand its free memory back to the system.
void release_heap_memory();
