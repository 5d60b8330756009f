// SPDX-License-Identifier: GPL-3.0-or-later
// Page allocation, the failure hook and the private arena.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plat/error.h"
#include "plat/memory.h"
#include "plat/testing.h"

namespace {

TEST(Pages, FreshZeroFilledAlignedAndReusable) {
    // Sizes around page boundaries; freed blocks dirtied first so that a
    // recycled block that is not fresh would show.
    const size_t sizes[] = {1, 20, 4096 - 64, 4096, 4097, 1 << 20, (1 << 20) + 20};
    for (int round = 0; round < 2; ++round) {
        for (size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(plat::AllocatePages(n));
            ASSERT_NE(p, nullptr) << n;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << n;
            size_t nonzero = 0;
            for (size_t i = 0; i < n; ++i) nonzero += p[i] != 0;
            EXPECT_EQ(nonzero, 0u) << n;
            std::memset(p, 0xA5, n);
            EXPECT_TRUE(plat::FreePages(p)) << n;
        }
    }
    EXPECT_FALSE(plat::FreePages(nullptr));
}

TEST(Pages, FailureHookAndImpossibleSizes) {
    plat::FailNextPageAllocations(2);
    for (int i = 0; i < 2; ++i) {
        plat::SetLastError(0);
        EXPECT_EQ(plat::AllocatePages(100), nullptr);
        EXPECT_EQ(plat::GetLastError(), static_cast<uint32_t>(ENOMEM));
    }
    void* p = plat::AllocatePages(100);
    EXPECT_NE(p, nullptr) << "the hook fails only the number asked for";
    plat::FreePages(p);

    plat::FailNextPageAllocations(5);
    plat::FailNextPageAllocations(0);
    p = plat::AllocatePages(100);
    EXPECT_NE(p, nullptr) << "0 turns the hook off";
    plat::FreePages(p);

    plat::SetLastError(0);
    EXPECT_EQ(plat::AllocatePages(SIZE_MAX - 10), nullptr);
    EXPECT_NE(plat::GetLastError(), 0u);
}

TEST(Arena, BlocksGrowKeepTheirContentsAndDieWithTheArena) {
    plat::Arena* a = plat::CreateArena();
    ASSERT_NE(a, nullptr);
    char* blocks[50];
    for (int i = 0; i < 50; ++i) {
        blocks[i] = static_cast<char*>(plat::ArenaAlloc(a, 24));
        ASSERT_NE(blocks[i], nullptr);
        std::snprintf(blocks[i], 24, "line %d", i);
    }
    char* grown = static_cast<char*>(plat::ArenaRealloc(a, blocks[7], 100000));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "line 7");
    blocks[7] = grown;

    // A failed growth keeps the old block and its contents.
    EXPECT_EQ(plat::ArenaRealloc(a, blocks[8], SIZE_MAX - 1), nullptr);
    EXPECT_STREQ(blocks[8], "line 8");
    EXPECT_EQ(plat::ArenaAlloc(a, SIZE_MAX - 1), nullptr);

    // A block of another arena is refused, not freed.
    plat::Arena* other = plat::CreateArena();
    EXPECT_EQ(plat::ArenaRealloc(other, blocks[9], 64), nullptr);
    EXPECT_STREQ(blocks[9], "line 9");
    plat::DestroyArena(other);

    EXPECT_NE(plat::ArenaRealloc(a, nullptr, 8), nullptr) << "no block: a new one";
    plat::DestroyArena(a);  // everything goes; the leak checker watches
    plat::TrimHeap();
    EXPECT_EQ(plat::ArenaAlloc(nullptr, 8), nullptr);
}

TEST(Arena, PackedBytesLieEndToEndAndAResetReusesThem) {
    plat::Arena* a = plat::CreateArena();
    ASSERT_NE(a, nullptr);
    // Short texts cost their own bytes and nothing more.
    char* first = plat::ArenaAllocBytes(a, 1);
    char* second = plat::ArenaAllocBytes(a, 7);
    char* third = plat::ArenaAllocBytes(a, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 7);
    std::memcpy(second, "abcdef", 7);
    // A piece too large to share a chunk gets its own; the chunk goes on.
    char* big = plat::ArenaAllocBytes(a, 3u << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big, 'x', 3u << 20);
    EXPECT_EQ(plat::ArenaAllocBytes(a, 2), third + 3);
    EXPECT_STREQ(second, "abcdef");
    // Many pieces fill chunk after chunk, each piece whole inside one.
    for (int i = 0; i < 300000; ++i) {
        char* p = plat::ArenaAllocBytes(a, 10);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, "123456789", 10);
    }
    plat::ArenaResetBytes(a);
    EXPECT_EQ(plat::ArenaAllocBytes(a, 5), first) << "a reset starts again at the first chunk";
    EXPECT_EQ(plat::ArenaAllocBytes(a, SIZE_MAX - 1), nullptr);
    EXPECT_EQ(plat::ArenaAllocBytes(nullptr, 1), nullptr);
    plat::DestroyArena(a);  // chunks and oversized pieces go; the leak checker watches
}

}  // namespace
