// SPDX-License-Identifier: GPL-3.0-or-later
// Memory services: fresh zero-filled pages straight from the kernel, the
// run-time heap's "hand free memory back", and a private growable arena.
#pragma once
#include <cstddef>

namespace plat {

// At least `nbytes` of committed, zero-filled, read-write memory from the
// page allocator, 64-byte aligned; nullptr (last error set) on failure.
void* AllocatePages(size_t nbytes);
// Gives a block from AllocatePages back to the kernel; false for nullptr.
bool FreePages(void* block);

// Asks the C run-time heap to return its free memory to the system.
void TrimHeap();

// A private heap: everything in it lives until the arena is destroyed.
struct Arena;
Arena* CreateArena();
// Sized blocks, aligned for any type, that can grow.
void* ArenaAlloc(Arena* a, size_t nbytes);                  // nullptr on failure
void* ArenaRealloc(Arena* a, void* block, size_t nbytes);   // nullptr on failure, old block kept
// Packed bytes (text), one after another in large chunks, with no
// alignment and no bookkeeping per piece; they cannot grow.
char* ArenaAllocBytes(Arena* a, size_t nbytes);             // nullptr on failure
// Takes back every piece of packed bytes at once: the chunks are kept and
// filled again from the start. Sized blocks are left alone.
void ArenaResetBytes(Arena* a);
void DestroyArena(Arena* a);

}  // namespace plat
