// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file by writing a new one, syncing it and renaming it over
// the old: a full disk or any other failure leaves the old file whole.
#include "plat/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "plat/error.h"

namespace plat {
namespace {

bool Fail(int error) {
    errno = error;
    SetLastErrorFromErrno();
    return false;
}

// The directory part and the name part of a path ("." for a bare name).
void SplitPath(const std::string& path, std::string* dir, std::string* name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *dir = ".";
        *name = path;
    } else {
        *dir = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
}

int OpenDir(const std::string& path, std::string* name) {
    std::string dir;
    SplitPath(path, &dir, name);
    if (name->empty() || *name == "." || *name == "..") {
        errno = EISDIR;
        return -1;
    }
    return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::atomic<unsigned> g_serial{0};

// A new, empty file with a hidden name beside `name`; its descriptor or -1.
int CreateBeside(int dirFd, const std::string& name, std::string* tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.new", static_cast<long>(getpid()), g_serial.fetch_add(1));
        // Names of any length: the directory decides what fits.
        *tempName = "." + name.substr(0, 200) + suffix;
        int fd = openat(dirFd, tempName->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return Fail(ENOSPC);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SaveTarget ExamineSaveTarget(const std::string& path) {
    std::string name;
    int dirFd = OpenDir(path, &name);
    if (dirFd < 0) return errno == EISDIR ? SaveTarget::NotRegular : SaveTarget::NoDirectory;
    struct stat st;
    SaveTarget t = SaveTarget::Absent;
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        t = S_ISREG(st.st_mode) ? SaveTarget::Regular : SaveTarget::NotRegular;
    else if (errno != ENOENT)
        t = SaveTarget::NoDirectory;  // the directory cannot be searched
    close(dirFd);
    return t;
}

bool CanCreateBeside(const std::string& path) {
    std::string name, tempName;
    int dirFd = OpenDir(path, &name);
    if (dirFd < 0) return Fail(errno);
    int fd = CreateBeside(dirFd, name, &tempName);
    int error = errno;
    if (fd >= 0) {
        close(fd);
        unlinkat(dirFd, tempName.c_str(), 0);
    }
    close(dirFd);
    return fd >= 0 ? true : Fail(error);
}

bool ReplaceFile(const std::string& path, const char* bytes, size_t size, std::FILE** keep) {
    if (keep != nullptr) *keep = nullptr;
    std::string name, tempName;
    int dirFd = OpenDir(path, &name);
    if (dirFd < 0) return Fail(errno);
    struct stat old;
    bool exists = fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        close(dirFd);
        return Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    }
    int fd = CreateBeside(dirFd, name, &tempName);
    if (fd < 0) {
        int error = errno;
        close(dirFd);
        return Fail(error);
    }
    bool ok = WriteAll(fd, bytes, size);
    if (ok && exists) {
        ok = fchmod(fd, old.st_mode & 07777) == 0;
        // The owner too where we may (root saving a user's file); where we
        // may not, the new file stays the saver's, which is no failure.
        const bool owner_kept = !ok || geteuid() != 0 || fchown(fd, old.st_uid, old.st_gid) == 0;
        static_cast<void>(owner_kept);
    }
    ok = ok && fsync(fd) == 0;
    ok = ok && renameat(dirFd, tempName.c_str(), dirFd, name.c_str()) == 0;
    int error = errno;
    if (!ok) {
        unlinkat(dirFd, tempName.c_str(), 0);
        close(fd);
        close(dirFd);
        return Fail(error);
    }
    // The rename itself lasts only once the directory is on the disk.
    fsync(dirFd);
    close(dirFd);
    std::FILE* f = nullptr;
    if (keep != nullptr && lseek(fd, 0, SEEK_SET) == 0) f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    if (keep != nullptr) *keep = f;
    return true;
}

std::FILE* OpenRegularFile(const std::string& path, bool write) {
    // O_NONBLOCK: opening a FIFO with no writer would wait forever.
    int fd = -1;
    bool writable = write;
    if (write) fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (!write || errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        Fail(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        Fail(error);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, writable ? "r+b" : "rb");
    if (f == nullptr) {
        int error = errno;
        close(fd);
        Fail(error);
    }
    return f;
}

}  // namespace plat
