// Files for block transfers: cached with a random-access hint, or uncached
// with O_DIRECT and the alignment the file system asks for.
#include "plat/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "plat/error.h"

namespace plat {

struct File {
    int fd = -1;
    uint32_t transferAlign = 1;
    uint32_t bufferAlign = 1;
    ~File() {
        if (fd >= 0) close(fd);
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

}  // namespace

File* OpenExistingFile(const std::string& path, uint32_t flags) {
    int oflags = O_RDWR | O_CLOEXEC;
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
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
