// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/memory.h"

#include "common/results_log.h"
#include "plat/memory.h"

// Wraps the page allocator with an error code and trims the run-time heap on release. A request
// for 100 bytes asks the page allocator for 120.
void* AllocateMemory(size_t nbytes, int* errorcode) {
    void* block = plat::AllocatePages(nbytes + 20);
    if (block == nullptr) {
        passtring("Out of Memory");
        *errorcode = 1;
        return nullptr;
    }
    *errorcode = 0;
    return block;
}

void FreeMemory(void* mempointer, int* errorcode) {
    *errorcode = 0;
    plat::FreePages(mempointer);
    plat::TrimHeap();
}

void release_heap_memory() { plat::TrimHeap(); }
