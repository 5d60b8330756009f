// SPDX-License-Identifier: GPL-3.0-or-later
// The user's private runtime directory: $XDG_RUNTIME_DIR when it is usable,
// else a directory of the user's own under the user's cache directory
// ($XDG_CACHE_HOME, else ~/.cache), which nobody else can create or replace.
// Every check is made on the open directory, and the callers keep using that
// descriptor, so what was checked is what is used.
#include "runtime_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plat/error.h"
#include "plat/instance.h"

#include "file_safe.h"

namespace plat::posix {

namespace {

bool IsPrivate(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 07777) == 0700;
}

int Fail(int fd, int err) {
    if (fd >= 0) close(fd);
    errno = err;
    return -1;
}

// $XDG_RUNTIME_DIR as it is: the session manager made it, we only check it.
int OpenXdgRuntimeDir(std::string* path) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (!xdg || xdg[0] != '/') return Fail(-1, ENOENT);
    int fd = open(xdg, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !IsPrivate(st)) return Fail(fd, EACCES);
    *path = xdg;
    return fd;
}

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// Makes `dir` and its missing parents, the new ones private.
void MakeDirs(const std::string& dir) {
    for (size_t cut = dir.find('/', 1);; cut = dir.find('/', cut + 1)) {
        std::string part = dir.substr(0, cut);
        if (mkdir(part.c_str(), 0700) == 0) chmod(part.c_str(), 0700);
        if (cut == std::string::npos) return;
    }
}

// The fallback under the user's cache directory. The cache directory must
// belong to the user (or root) and be writable by nobody else, so that no
// one else can make or swap our directory in it; our directory must be a
// real directory of the user's, mode 0700. The host name keeps machines that
// share a home apart.
int OpenHomeRuntimeDir(std::string* path) {
    std::string base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') {
        base = cache;
    } else {
        std::string home = HomeDir();
        if (home.empty()) return Fail(-1, ENOENT);
        base = home + "/.cache";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    MakeDirs(base);
    int basefd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (basefd < 0) return -1;
    struct stat st;
    if (fstat(basefd, &st) != 0 || (st.st_uid != getuid() && st.st_uid != 0) || (st.st_mode & 022) != 0)
        return Fail(basefd, EACCES);
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    const std::string name = "quobrix-" + FileSafe(host);
    const bool made = mkdirat(basefd, name.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return Fail(basefd, errno);
    int fd = openat(basefd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    close(basefd);
    if (fd < 0) return Fail(-1, err == ELOOP ? EACCES : err);
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return Fail(fd, EACCES);
    // The umask may have taken bits off the one we just made.
    if (made && fchmod(fd, 0700) == 0) st.st_mode = (st.st_mode & ~07777) | 0700;
    if (!IsPrivate(st)) return Fail(fd, EACCES);
    *path = base + "/" + name;
    return fd;
}

}  // namespace

int OpenRuntimeDir(std::string* path) {
    std::string found;
    int fd = OpenXdgRuntimeDir(&found);
    if (fd < 0) fd = OpenHomeRuntimeDir(&found);
    if (fd < 0) {
        SetLastError(static_cast<uint32_t>(errno ? errno : EACCES));
        return -1;
    }
    if (path) *path = found;
    return fd;
}

bool AddressInDir(int dirfd, const std::string& name, sockaddr_un* addr, size_t reserve) {
    std::string use = "/proc/self/fd/" + std::to_string(dirfd) + "/" + name;
    if (use.size() + reserve >= sizeof addr->sun_path) {
        SetLastError(ENAMETOOLONG);
        return false;
    }
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::memcpy(addr->sun_path, use.c_str(), use.size() + 1);
    return true;
}

}  // namespace plat::posix

namespace plat {

std::string RuntimeDir() {
    std::string path;
    int fd = posix::OpenRuntimeDir(&path);
    if (fd < 0) return std::string();
    close(fd);
    return path;
}

}  // namespace plat
