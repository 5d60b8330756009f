// SPDX-License-Identifier: GPL-3.0-or-later
// Files read and written in whole blocks, through the file cache or with
// caching switched off (direct I/O).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct File;  // opaque

enum : uint32_t {
    kFileRandomAccess = 1u << 0,  // a hint: the file is read and written at random places
    kFileNoBuffering = 1u << 1,   // caching off: every transfer goes to the device
};

// Creates an empty, unique file named after the first three characters of
// `prefix`, four hex digits and ".tmp" (sixteen random hex digits when all
// 65535 such names are taken), in `root` or, when the user cannot
// write there, in the first writable directory of the same file system among
// $HOME, $TMPDIR, /tmp and /var/tmp, and keeps it open for reading and
// writing, locked against other openers, through the cache. Its full path
// goes to `*path` (for messages: the file is never opened by it again).
// Until CloseAndDeleteFile, a termination signal that InstallTerminationCleanup
// (plat/process.h) handles removes it.
// nullptr (last error set from the attempt in `root`) when no place takes it.
File* CreateTempFile(const std::string& root, const std::string& prefix, std::string* path);
// Switches caching of an open file: kFileNoBuffering turns it off (it fails
// as OpenExistingFile does where the file system cannot), otherwise on;
// kFileRandomAccess gives the random-access hint.
bool SetFileCaching(File* f, uint32_t flags);
// Closes a file from CreateTempFile and removes it from the directory it
// was created in, provided that name still holds this file. The handle is
// gone in either case.
bool CloseAndDeleteFile(File* f);

// Opens an existing file (never through a symlink) for reading and
// writing, locked against other openers. With kFileNoBuffering the open
// fails when the file system would still go through its cache (for example ext4 with data=journal: last
// error "not supported"). nullptr on failure, last error set.
File* OpenExistingFile(const std::string& path, uint32_t flags);
bool CloseFile(File* f);

// With caching off, transfers, their offsets and the buffer must be
// multiples of these; 1 and 1 for a cached file.
uint32_t TransferAlignment(File* f);
uint32_t BufferAlignment(File* f);

// One transfer at the file position, which then moves on by the bytes done.
// A short transfer is reported through *done; false (last error set) when
// the transfer failed.
bool ReadFile(File* f, void* buf, uint32_t bytes, uint32_t* done);
bool WriteFile(File* f, const void* buf, uint32_t bytes, uint32_t* done);
// Moves the file position to `offset` from the start of the file.
bool SetFilePointer(File* f, uint64_t offset);
// The file's size in bytes; -1 on failure.
int64_t GetFileSize(File* f);

bool DeleteFile(const std::string& path);

// The last error of an uncached open or transfer that the file system
// refused because of caching off (not a fault of the device or of space).
bool IsDirectIoRefusal(uint32_t error);

// Bytes of the file's data held in the file cache; -1 when it cannot be
// examined. Shows whether caching off really bypassed the cache (tests).
int64_t CachedBytes(const std::string& path);

}  // namespace plat
