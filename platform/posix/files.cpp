// SPDX-License-Identifier: GPL-3.0-or-later
// Files for block transfers: cached with a random-access hint, or uncached
// with O_DIRECT and the alignment the file system asks for.
#include "plat/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cleanup.h"
#include "plat/clock.h"
#include "plat/drives.h"
#include "plat/error.h"

namespace plat {

struct File {
    int fd = -1;
    uint32_t transferAlign = 1;
    uint32_t bufferAlign = 1;
    // A file this layer created: the directory it was made in and its name
    // there, so that it is removed through the same directory, never by a
    // path that someone could have redirected meanwhile.
    int dirFd = -1;
    std::string name;
    ~File() {
        // Not before the name is gone: until then a termination signal removes it.
        if (dirFd >= 0) posix::ForgetOwnFile(dirFd, name.c_str());
        if (fd >= 0) close(fd);
        if (dirFd >= 0) close(dirFd);
    }
};

namespace {

bool Fail(int error) {
    errno = error;
    SetLastErrorFromErrno();
    return false;
}

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Direct-I/O alignment of the open file. The kernel tells it (statx,
// STATX_DIOALIGN); 0 there means the file system would serve this file
// from its cache anyway. Without an answer the file-system block size is
// used, which is a multiple of every device's sector size.
bool DirectIoAlignment(int fd, uint32_t* transfer, uint32_t* buffer) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN | STATX_BLOCKS, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN)) {
        if (sx.stx_dio_offset_align == 0 || sx.stx_dio_mem_align == 0) return Fail(EOPNOTSUPP);
        *transfer = sx.stx_dio_offset_align;
        *buffer = sx.stx_dio_mem_align;
        return true;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) return Fail(errno);
    uint32_t block = static_cast<uint32_t>(st.st_blksize);
    if (!IsPowerOfTwo(block) || block < 512 || block > 65536) block = 512;
    *transfer = block;
    *buffer = block;
    return true;
}

// A directory opened for creating files in it: never through a symlink as
// its last component; a directory named by the user's environment ($HOME,
// $TMPDIR) may be reached through one, so that is resolved first.
int OpenDirectory(const std::string& dir, bool resolve) {
    std::string path = dir;
    if (resolve) {
        char* real = realpath(dir.c_str(), nullptr);
        if (real == nullptr) return -1;
        path = real;
        std::free(real);
    }
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Creates `candidate` in the open directory only if nothing has that name
// yet (never through a link): the descriptor, or -1 with errno set.
int CreateExclusive(int dirFd, const char* candidate) {
    return openat(dirFd, candidate, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

uint64_t RandomBits() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits)) return bits;
    // No kernel randomness: the clock and the process still differ from call to call.
    static uint64_t counter = 0;
    return (static_cast<uint64_t>(ClockMs()) << 20) ^ (static_cast<uint64_t>(getpid()) << 40) ^ ++counter * 0x9E3779B97F4A7C15u;
}

// A free name of the usual form, stem + four hex digits + ".tmp", every one
// tried once from `start`. Sixteen bits can all be taken by anyone who may
// write the directory, so then the name gets 64 random bits (stem + sixteen
// hex digits + ".tmp"), drawn until one is created: no one plants 2^64 files.
// The descriptor, or -1 with errno set.
int CreateUnique(int dirFd, const std::string& stem, unsigned start, std::string* name) {
    char candidate[48];
    for (unsigned i = 0; i < 0x10000u; ++i) {
        unsigned unique = (start + i) & 0xFFFFu;
        if (unique == 0) continue;
        std::snprintf(candidate, sizeof candidate, "%s%04X.tmp", stem.c_str(), unique);
        int fd = CreateExclusive(dirFd, candidate);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    for (int draw = 0; draw < 64; ++draw) {
        std::snprintf(candidate, sizeof candidate, "%s%016llX.tmp", stem.c_str(),
                      static_cast<unsigned long long>(RandomBits()));
        int fd = CreateExclusive(dirFd, candidate);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

File* CreateTempFile(const std::string& root, const std::string& prefix, std::string* path) {
    const uint64_t fs = FileSystemId(root);
    if (fs == 0) return nullptr;
    std::vector<std::pair<std::string, bool>> dirs{{root, false}};
    const char* fallbacks[] = {std::getenv("HOME"), std::getenv("TMPDIR"), "/tmp", "/var/tmp"};
    for (const char* d : fallbacks) {
        if (d == nullptr || *d == '\0') continue;
        std::string dir(d);
        if (FileSystemId(dir) != fs) continue;
        bool seen = false;
        for (const auto& have : dirs) seen = seen || have.first == dir;
        if (!seen) dirs.emplace_back(dir, true);
    }
    const std::string stem = prefix.substr(0, 3);
    // Like the old temporary-name call: numbers from the clock, counted up.
    const unsigned start = (ClockMs() ^ static_cast<unsigned>(getpid()) * 2654435761u) & 0xFFFFu;
    int firstError = 0;
    for (size_t k = 0; k < dirs.size(); ++k) {
        int dirFd = OpenDirectory(dirs[k].first, dirs[k].second);
        int error = errno;
        if (dirFd >= 0) {
            auto f = std::make_unique<File>();
            f->dirFd = dirFd;
            f->fd = CreateUnique(dirFd, stem, start, &f->name);
            error = errno;
            // From now on a signal that ends the program removes the file too.
            if (f->fd >= 0) posix::RememberOwnFile(f->dirFd, f->name.c_str(), f->fd);
            // No sharing: a second opener through this layer is turned away.
            if (f->fd >= 0 && flock(f->fd, LOCK_EX | LOCK_NB) == 0) {
                *path = JoinPath(dirs[k].first, f->name);
                return f.release();
            }
            if (f->fd >= 0) {
                error = errno;
                unlinkat(dirFd, f->name.c_str(), 0);
            }
        }
        if (k == 0) firstError = error;
    }
    errno = firstError;
    SetLastErrorFromErrno();
    return nullptr;
}

bool SetFileCaching(File* f, uint32_t flags) {
    if (f == nullptr) return Fail(EBADF);
    int fl = fcntl(f->fd, F_GETFL);
    if (fl < 0) return Fail(errno);
    fl = (flags & kFileNoBuffering) ? (fl | O_DIRECT) : (fl & ~O_DIRECT);
    if (fcntl(f->fd, F_SETFL, fl) != 0) return Fail(errno);
    posix_fadvise(f->fd, 0, 0, (flags & kFileRandomAccess) ? POSIX_FADV_RANDOM : POSIX_FADV_NORMAL);
    f->transferAlign = f->bufferAlign = 1;
    if ((flags & kFileNoBuffering) && !DirectIoAlignment(f->fd, &f->transferAlign, &f->bufferAlign)) return false;
    return true;
}

bool CloseAndDeleteFile(File* f) {
    if (f == nullptr) return Fail(EBADF);
    std::unique_ptr<File> owned(f);
    if (owned->dirFd < 0) return Fail(EINVAL);  // not created here: nothing to delete
    // Only our own file goes: if another user replaced the name (in a
    // directory that lets them), what is there now is theirs.
    struct stat mine, there;
    if (fstat(owned->fd, &mine) != 0) return Fail(errno);
    if (fstatat(owned->dirFd, owned->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && mine.st_nlink == 0 ? true : Fail(errno);
    if (mine.st_dev != there.st_dev || mine.st_ino != there.st_ino) {
        // Our file was already taken out of the directory: nothing of ours is left.
        if (mine.st_nlink == 0) return true;
        return Fail(EEXIST);
    }
    if (unlinkat(owned->dirFd, owned->name.c_str(), 0) != 0) return Fail(errno);
    return true;
}

File* OpenExistingFile(const std::string& path, uint32_t flags) {
    int oflags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    if (flags & kFileNoBuffering) oflags |= O_DIRECT;
    auto f = std::make_unique<File>();
    f->fd = open(path.c_str(), oflags);
    if (f->fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    // No sharing: a second opener through this layer is turned away.
    if (flock(f->fd, LOCK_EX | LOCK_NB) != 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    if (flags & kFileRandomAccess) posix_fadvise(f->fd, 0, 0, POSIX_FADV_RANDOM);
    if ((flags & kFileNoBuffering) && !DirectIoAlignment(f->fd, &f->transferAlign, &f->bufferAlign)) return nullptr;
    return f.release();
}

bool CloseFile(File* f) {
    if (f == nullptr) return Fail(EBADF);
    int fd = f->fd;
    f->fd = -1;
    delete f;
    if (close(fd) != 0) return Fail(errno);
    return true;
}

uint32_t TransferAlignment(File* f) { return f ? f->transferAlign : 1; }
uint32_t BufferAlignment(File* f) { return f ? f->bufferAlign : 1; }

bool ReadFile(File* f, void* buf, uint32_t bytes, uint32_t* done) {
    *done = 0;
    if (f == nullptr) return Fail(EBADF);
    char* p = static_cast<char*>(buf);
    while (*done < bytes) {
        ssize_t n = read(f->fd, p + *done, bytes - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) break;  // end of file: a short read, not an error
        *done += static_cast<uint32_t>(n);
    }
    return true;
}

bool WriteFile(File* f, const void* buf, uint32_t bytes, uint32_t* done) {
    *done = 0;
    if (f == nullptr) return Fail(EBADF);
    const char* p = static_cast<const char*>(buf);
    // A short write means the next one reports why (a full disk): go on
    // until all is written or the error shows.
    while (*done < bytes) {
        ssize_t n = write(f->fd, p + *done, bytes - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);
        *done += static_cast<uint32_t>(n);
    }
    return true;
}

bool SetFilePointer(File* f, uint64_t offset) {
    if (f == nullptr) return Fail(EBADF);
    if (lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(errno);
    return true;
}

int64_t GetFileSize(File* f) {
    struct stat st;
    if (f == nullptr) {
        Fail(EBADF);
        return -1;
    }
    if (fstat(f->fd, &st) != 0) {
        Fail(errno);
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool DeleteFile(const std::string& path) {
    if (unlink(path.c_str()) != 0) return Fail(errno);
    return true;
}

bool IsDirectIoRefusal(uint32_t error) { return error == EINVAL || error == EOPNOTSUPP; }

int64_t CachedBytes(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetLastErrorFromErrno();
        close(fd);
        return -1;
    }
    if (st.st_size == 0) {
        close(fd);
        return 0;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        SetLastErrorFromErrno();
        return -1;
    }
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    int64_t bytes = -1;
    if (mincore(map, size, resident.data()) == 0) {
        bytes = 0;
        for (size_t i = 0; i < resident.size(); ++i)
            if (resident[i] & 1) bytes += static_cast<int64_t>(i + 1 < resident.size() ? page : size - i * page);
    } else {
        SetLastErrorFromErrno();
    }
    munmap(map, size);
    return bytes;
}

}  // namespace plat
