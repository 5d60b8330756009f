// SPDX-License-Identifier: GPL-3.0-or-later
// Pages straight from the kernel (mmap: fresh and zero-filled), the C heap's
// trim, and a private arena built from large malloc'd chunks.
#include "plat/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "plat/error.h"
#include "test_seams.h"

namespace plat {
namespace {

// The mapping's length sits in front of the block; 64 bytes keep the block
// itself 64-byte aligned (mmap returns page-aligned memory).
constexpr size_t kHeader = 64;

// No block can be larger than half the address space; refusing here keeps
// absurd sizes (a negative number cast to size_t) away from malloc.
constexpr size_t kMaxBlock = PTRDIFF_MAX;

}  // namespace

void* AllocatePages(size_t nbytes) {
    if (seams::TakeFailure(seams::pageAllocationsToFail)) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    if (nbytes > SIZE_MAX - kHeader) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    size_t total = nbytes + kHeader;
    void* map = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    *static_cast<size_t*>(map) = total;
    return static_cast<char*>(map) + kHeader;
}

bool FreePages(void* block) {
    if (!block) {
        SetLastError(EINVAL);
        return false;
    }
    char* map = static_cast<char*>(block) - kHeader;
    size_t total = *reinterpret_cast<size_t*>(map);
    if (munmap(map, total) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

void TrimHeap() { malloc_trim(0); }

// Sized blocks (ArenaAlloc, ArenaRealloc) are few: each is its own malloc
// block, kept in a set. Packed bytes (ArenaAllocBytes) are carved one after
// another out of large chunks and have no bookkeeping of their own, so a
// log of millions of short lines costs little more than its text.
struct Arena {
    std::mutex m;
    std::unordered_set<void*> blocks;
    std::vector<char*> chunks;     // regular chunks of kChunk bytes, in order of use
    std::vector<char*> oversized;  // requests too large to share a chunk
    size_t current = 0;            // index into chunks of the one being filled
    size_t used = 0;               // bytes used in it
};

namespace {

constexpr size_t kChunk = 1u << 20;
constexpr size_t kOversized = kChunk / 4;

// An arena is given, and the size is one malloc could ever serve.
bool RequestFits(Arena* a, size_t nbytes) {
    if (!a) {
        SetLastError(EINVAL);
        return false;
    }
    if (nbytes > kMaxBlock) {
        SetLastError(ENOMEM);
        return false;
    }
    return true;
}

}  // namespace

Arena* CreateArena() {
    Arena* a = new (std::nothrow) Arena;
    if (!a) SetLastError(ENOMEM);
    return a;
}

void* ArenaAlloc(Arena* a, size_t nbytes) {
    if (!RequestFits(a, nbytes)) return nullptr;
    void* p = std::malloc(nbytes ? nbytes : 1);
    if (!p) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(a->m);
    a->blocks.insert(p);
    return p;
}

char* ArenaAllocBytes(Arena* a, size_t nbytes) {
    if (!RequestFits(a, nbytes)) return nullptr;
    std::lock_guard<std::mutex> lock(a->m);
    if (nbytes >= kOversized) {
        char* p = static_cast<char*>(std::malloc(nbytes));
        if (!p) {
            SetLastError(ENOMEM);
            return nullptr;
        }
        a->oversized.push_back(p);
        return p;
    }
    if (a->chunks.empty() || kChunk - a->used < nbytes) {
        // On to the next chunk: one kept from before a reset, or a new one.
        size_t next = a->chunks.empty() ? 0 : a->current + 1;
        if (next == a->chunks.size()) {
            char* c = static_cast<char*>(std::malloc(kChunk));
            if (!c) {
                SetLastError(ENOMEM);
                return nullptr;
            }
            a->chunks.push_back(c);
        }
        a->current = next;
        a->used = 0;
    }
    char* p = a->chunks[a->current] + a->used;
    a->used += nbytes;
    return p;
}

void ArenaResetBytes(Arena* a) {
    if (!a) return;
    std::lock_guard<std::mutex> lock(a->m);
    for (char* p : a->oversized) std::free(p);
    a->oversized.clear();
    a->current = 0;
    a->used = 0;
}

void* ArenaRealloc(Arena* a, void* block, size_t nbytes) {
    if (!RequestFits(a, nbytes)) return nullptr;
    if (!block) return ArenaAlloc(a, nbytes);
    std::lock_guard<std::mutex> lock(a->m);
    auto it = a->blocks.find(block);
    if (it == a->blocks.end()) {
        SetLastError(EINVAL);  // not one of this arena's sized blocks
        return nullptr;
    }
    void* p = std::realloc(block, nbytes ? nbytes : 1);
    if (!p) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    a->blocks.erase(it);
    a->blocks.insert(p);
    return p;
}

void DestroyArena(Arena* a) {
    if (!a) return;
    for (void* p : a->blocks) std::free(p);
    for (char* p : a->chunks) std::free(p);
    for (char* p : a->oversized) std::free(p);
    delete a;
}

}  // namespace plat
