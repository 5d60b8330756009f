// SPDX-License-Identifier: GPL-3.0-or-later
// Block files through the cache and with caching off, on real ext4.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/drives.h"
#include "plat/error.h"
#include "plat/files.h"
#include "scratch_fs.h"

using disktest::ScratchFs;

namespace {

constexpr uint32_t kBlock = 4096;
// The alignment lets this buffer serve transfers made with caching off. It holds two blocks
// because one test reads a block into g_block + 1, which touches bytes 1 to 4096 of 8192 and so
// stays inside.
alignas(4096) char g_block[2 * kBlock];

// A new test file on the disk, open with the given caching.
plat::File* NewFile(const ScratchFs& disk, uint32_t flags, std::string* path) {
    plat::File* f = plat::CreateTempFile(disk.dir(), "tempfile", path);
    EXPECT_NE(f, nullptr) << plat::ErrorText(plat::GetLastError());
    // A file whose caching cannot be set is deleted here, so a null return leaves the caller
    // nothing to close.
    if (f != nullptr && !plat::SetFileCaching(f, flags)) {
        plat::CloseAndDeleteFile(f);
        return nullptr;
    }
    return f;
}

// Writes `blocks` whole blocks from the start; true when all went through.
bool WriteBlocks(plat::File* f, int blocks) {
    // Rewinding first makes the result independent of where the caller left the file pointer. A
    // short write counts as failure, even when the call itself reports success.
    if (!plat::SetFilePointer(f, 0)) return false;
    for (int i = 0; i < blocks; ++i) {
        uint32_t done = 0;
        if (!plat::WriteFile(f, g_block, kBlock, &done) || done != kBlock) return false;
    }
    return true;
}

}  // namespace

TEST(Files, CachedDataStaysInTheCacheUncachedDataDoesNot) {
    // Declared before the file is opened: its destructor unmounts, which has to come after the
    // file is closed.
    ScratchFs disk("cache");
    SKIP_UNLESS_MOUNTED(disk);
    std::memset(g_block, '@', sizeof g_block);
    // 100 blocks are 409600 bytes: with caching on, all of them must still be cached after the
    // transfers, with caching off none.
    struct Case {
        uint32_t flags;
        int64_t cachedAfter;
    } cases[] = {{plat::kFileRandomAccess, 100 * kBlock}, {plat::kFileNoBuffering, 0}};
    for (const Case& c : cases) {
        std::string path;
        plat::File* f = NewFile(disk, c.flags, &path);
        ASSERT_NE(f, nullptr) << plat::ErrorText(plat::GetLastError());
        ASSERT_TRUE(WriteBlocks(f, 100));
        // Reads back from the last block to the first, so i = 0 seeks to 99 * 4096 = 405504. By
        // the time the cache is measured, both writes and reads have had their chance to fill it.
        for (int i = 0; i < 100; ++i) {
            uint32_t done = 0;
            ASSERT_TRUE(plat::SetFilePointer(f, static_cast<uint64_t>(99 - i) * kBlock));
            ASSERT_TRUE(plat::ReadFile(f, g_block, kBlock, &done));
            ASSERT_EQ(done, kBlock);
        }
        EXPECT_EQ(plat::GetFileSize(f), 100 * kBlock);
        EXPECT_EQ(plat::CachedBytes(path), c.cachedAfter) << "flags " << c.flags;
        EXPECT_TRUE(plat::CloseAndDeleteFile(f));
        // -1 stands for a file that is gone, as opposed to 0 for one that exists with nothing
        // cached.
        EXPECT_EQ(plat::CachedBytes(path), -1) << "the file is still there";
    }
}

TEST(Files, CachingOffNeedsAlignedTransfersAndSaysSo) {
    ScratchFs disk("align");
    SKIP_UNLESS_MOUNTED(disk);
    std::string path;
    plat::File* f = NewFile(disk, plat::kFileNoBuffering, &path);
    ASSERT_NE(f, nullptr);
    const uint32_t align = plat::TransferAlignment(f);
    // A power of two shares no bit with the number below it (512 & 511 is 0). Zero would pass that
    // test too, so the lower bound is needed to rule it out.
    EXPECT_GE(align, 512u);
    EXPECT_EQ(align & (align - 1), 0u);
    EXPECT_EQ(kBlock % align, 0u);
    // g_block is aligned to kBlock, so this bound is what makes it a valid buffer for the
    // transfers below.
    EXPECT_LE(plat::BufferAlignment(f), kBlock);
    ASSERT_TRUE(WriteBlocks(f, 4));
    uint32_t done = 0;
    // The offset need only be a multiple of the transfer alignment, not of the block size: with
    // 512, this write covers bytes 512 to 4607 and must go through.
    ASSERT_TRUE(plat::SetFilePointer(f, align));
    EXPECT_TRUE(plat::WriteFile(f, g_block, kBlock, &done));
    // One byte off: the device would need the cache to do it, and refuses.
    ASSERT_TRUE(plat::SetFilePointer(f, align + 1));
    EXPECT_FALSE(plat::WriteFile(f, g_block, kBlock, &done));
    EXPECT_TRUE(plat::IsDirectIoRefusal(plat::GetLastError()));
    // Offset and length are aligned again, so only the buffer address, one byte off, can cause the
    // refusal.
    ASSERT_TRUE(plat::SetFilePointer(f, 0));
    EXPECT_FALSE(plat::ReadFile(f, g_block + 1, kBlock, &done));
    EXPECT_TRUE(plat::IsDirectIoRefusal(plat::GetLastError()));
    plat::CloseAndDeleteFile(f);
}

TEST(Files, AFileSystemThatWouldStillCacheRefusesCachingOff) {
    // ext4 with data=journal accepts O_DIRECT and quietly serves it from
    // its cache; the kernel reports no direct-I/O alignment for it.
    ScratchFs disk("journal", 8192, "", "data=journal");
    SKIP_UNLESS_MOUNTED(disk);
    std::string path;
    // Opened with caching on, because NewFile would delete the file and return null if the refusal
    // came there; the test needs an open file to see it.
    plat::File* f = NewFile(disk, plat::kFileRandomAccess, &path);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(plat::SetFileCaching(f, plat::kFileNoBuffering));
    EXPECT_TRUE(plat::IsDirectIoRefusal(plat::GetLastError()));
    // The refusal must leave the file usable, with a supported mode still accepted.
    EXPECT_TRUE(plat::SetFileCaching(f, plat::kFileRandomAccess));
    plat::CloseAndDeleteFile(f);
}

TEST(Files, NoSharingShortReadsAndAFullDisk) {
    ScratchFs disk("edges", 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::string path;
    plat::File* f = NewFile(disk, plat::kFileRandomAccess, &path);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat::OpenExistingFile(path, plat::kFileRandomAccess), nullptr) << "a second opener got in";
    EXPECT_EQ(plat::OpenExistingFile(disk.dir() + "/missing", 0), nullptr);

    // A nonzero start value shows that ReadFile itself stores the 0 at end of file.
    uint32_t done = 7;
    EXPECT_TRUE(plat::ReadFile(f, g_block, kBlock, &done));  // end of file is no error
    EXPECT_EQ(done, 0u);

    // The file is still empty at this point, so its writes need new blocks that the full disk
    // cannot give.
    disk.Fill();
    bool ok = true;
    // Allows up to 64 * 4096 bytes, 256 KiB, before giving up on seeing an error. Stopping at the
    // first failure keeps GetLastError about that write.
    for (int i = 0; ok && i < 64; ++i) ok = plat::WriteFile(f, g_block, kBlock, &done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(plat::ErrorText(plat::GetLastError()), "No space left on device");
    EXPECT_FALSE(plat::IsDirectIoRefusal(plat::GetLastError()));
    plat::CloseAndDeleteFile(f);
}
