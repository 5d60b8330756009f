// SPDX-License-Identifier: GPL-3.0-or-later
// The named pipe over a Unix-domain stream socket in the runtime directory.
// A lock file held by the server makes it the single instance: a second
// server is told "busy", a socket file without a lock holder is stale. The
// server listens only while it has no client, with room for one waiting
// connection, so a second client is refused and, since the lock is held,
// told "busy", the error the video link tests for. Strangers (clients of another user)
// are turned away without the listening socket ever going away. Every name
// is reached through the checked runtime directory's descriptor, so the
// directory may lie at any depth.
#include "plat/pipe.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "plat/error.h"
#include "plat/instance.h"
#include "plat/process.h"
#include "plat/thread.h"
#include "plat/uithread.h"

#include "cleanup.h"
#include "file_safe.h"
#include "pipe_address.h"
#include "runtime_dir.h"

namespace plat {

struct Pipe {
    bool server = false;
    int fd = -1;        // the connection
    int listenFd = -1;  // server: listening while it has no client
    int lockFd = -1;    // server: held for its whole life
    int dirfd = -1;     // server: the runtime directory it serves in
    std::string leaf;   // server: the socket's name there
    sockaddr_un addr{};
};

using plat::posix::FileSafe;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kGraceMs = 2000;  // for the rest of a message once it began

constexpr size_t kLockSuffix = 5;  // ".lock"

// The socket file's name for the pipe `name`: its last component, file-safe.
std::string Leaf(const std::string& name) {
    size_t cut = name.find_last_of("\\/");
    return FileSafe(cut == std::string::npos ? name : name.substr(cut + 1));
}

// The runtime directory, open, and the address of `leaf` in it (with room
// for the lock file's name too). -1 on failure.
int OpenDirAndAddress(const std::string& leaf, sockaddr_un* addr, std::string* dir) {
    int dirfd = posix::OpenRuntimeDir(dir);
    if (dirfd < 0) return -1;
    if (!posix::AddressInDir(dirfd, leaf, addr, kLockSuffix)) {
        close(dirfd);
        return -1;
    }
    return dirfd;
}

// A client of our own user and, when `pid` is given, that very process:
// another program of the same user could otherwise hand in a record of its
// own making before the child we started connects.
bool PeerIsExpected(int fd, pid_t pid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid() &&
           (pid <= 0 || cred.pid == pid);
}

// Milliseconds left until `deadline`, -1 for none.
int MsLeft(bool forever, Clock::time_point deadline) {
    if (forever) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits up to `ms` (-1: no limit) for `events` on `fd`, in slices so the
// caller can look at its watched process; the user-interface thread serves
// its requests between the slices.
void WaitFd(int fd, short events, int ms) {
    const bool ui = IsUiThread();
    int slice = ui ? 5 : 20;
    if (ms >= 0) slice = std::min(slice, ms);
    pollfd pfd{fd, events, 0};
    int rc;
    do {
        rc = poll(&pfd, 1, slice);
    } while (rc < 0 && errno == EINTR);
    if (ui) {
        ServeUiRequests();
        ServeWindowSystem();
    }
}

bool StartListening(Pipe* p) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    const char* leaf = p->leaf.c_str();
    unlinkat(p->dirfd, leaf, 0);  // ours or stale: we hold the lock
    if (bind(fd, reinterpret_cast<sockaddr*>(&p->addr), sizeof p->addr) != 0 ||
        fchmodat(p->dirfd, leaf, 0600, 0) != 0 || listen(fd, 0) != 0) {
        SetLastErrorFromErrno();
        close(fd);
        unlinkat(p->dirfd, leaf, 0);
        return false;
    }
    p->listenFd = fd;
    return true;
}

void StopListening(Pipe* p) {
    if (p->listenFd >= 0) close(p->listenFd);
    p->listenFd = -1;
}

// A server holds the lock of `leaf` in the directory `dirfd`.
bool ServerAlive(int dirfd, const std::string& leaf) {
    int fd = openat(dirfd, (leaf + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

}  // namespace

std::string PipePath(const std::string& name) {
    const std::string leaf = Leaf(name);
    sockaddr_un addr;
    std::string dir;
    int dirfd = OpenDirAndAddress(leaf, &addr, &dir);
    if (dirfd < 0) return std::string();
    close(dirfd);
    return dir + "/" + leaf;
}

Pipe* CreatePipeServer(const std::string& name) {
    Pipe* p = new Pipe;
    p->server = true;
    p->leaf = Leaf(name);
    p->dirfd = OpenDirAndAddress(p->leaf, &p->addr, nullptr);
    auto fail = [p](uint32_t err) -> Pipe* {
        if (p->lockFd >= 0) close(p->lockFd);
        if (p->dirfd >= 0) close(p->dirfd);
        delete p;
        SetLastError(err);
        return nullptr;
    };
    if (p->dirfd < 0) return fail(GetLastError());
    p->lockFd = openat(p->dirfd, (p->leaf + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (p->lockFd < 0) return fail(static_cast<uint32_t>(errno));
    if (flock(p->lockFd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? kErrPipeBusy : static_cast<uint32_t>(errno));
    struct stat st;
    if (fstatat(p->dirfd, p->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISSOCK(st.st_mode))
        return fail(EEXIST);  // not a socket we could have left: leave it alone
    if (!StartListening(p)) return fail(GetLastError());
    posix::RememberSocketFile(p->dirfd, p->leaf.c_str());
    return p;
}

bool ConnectPipe(Pipe* p, Process* watch, uint32_t timeoutMs) {
    if (!p || !p->server) {
        SetLastError(EBADF);
        return false;
    }
    if (p->fd >= 0) return true;
    if (p->listenFd < 0 && !StartListening(p)) return false;
    const bool forever = timeoutMs == kInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    bool lastTry = false;
    const pid_t expected = watch != nullptr ? static_cast<pid_t>(ProcessId(watch)) : 0;
    for (;;) {
        int fd = accept4(p->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (!PeerIsExpected(fd, expected)) {
                // Another user's client, or not the watched process: turned away, the name stays served.
                close(fd);
                continue;
            }
            // One client at a time: later ones are refused until Disconnect.
            StopListening(p);
            p->fd = fd;
            return true;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            SetLastErrorFromErrno();
            return false;
        }
        if (lastTry) {
            SetLastError(kErrBrokenPipe);
            return false;
        }
        int left = MsLeft(forever, deadline);
        if (left == 0) {
            SetLastError(ETIMEDOUT);
            return false;
        }
        WaitFd(p->listenFd, POLLIN, left);
        // A client that connected and then ended still gets accepted once.
        if (watch && ProcessEnded(watch)) lastTry = true;
    }
}

bool FlushPipe(Pipe* p, uint32_t timeoutMs) {
    if (!p || p->fd < 0) {
        SetLastError(EBADF);
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int pending = 0;
        if (ioctl(p->fd, SIOCOUTQ, &pending) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        if (pending == 0) return true;
        pollfd pfd{p->fd, POLLIN, 0};
        if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR))) {
            SetLastError(kErrBrokenPipe);
            return false;
        }
        if (timeoutMs != kInfinite && Clock::now() >= deadline) {
            SetLastError(ETIMEDOUT);
            return false;
        }
        WaitFd(p->fd, 0, 2);
    }
}

bool DisconnectPipe(Pipe* p) {
    if (!p || !p->server) {
        SetLastError(EBADF);
        return false;
    }
    if (p->fd >= 0) {
        shutdown(p->fd, SHUT_RDWR);
        close(p->fd);
        p->fd = -1;
    }
    return true;
}

bool WaitPipe(const std::string& name, uint32_t timeoutMs) {
    const std::string leaf = Leaf(name);
    sockaddr_un addr;
    int dirfd = OpenDirAndAddress(leaf, &addr, nullptr);
    if (dirfd < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        struct stat st;
        if (fstatat(dirfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode)) {
            close(dirfd);
            return true;
        }
        if ((timeoutMs != kInfinite && Clock::now() >= deadline) || !plat::Sleep(10)) {
            close(dirfd);
            SetLastError(ETIMEDOUT);
            return false;
        }
    }
}

Pipe* OpenPipe(const std::string& name) {
    const std::string leaf = Leaf(name);
    sockaddr_un addr;
    int dirfd = OpenDirAndAddress(leaf, &addr, nullptr);
    if (dirfd < 0) return nullptr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        SetLastErrorFromErrno();
        close(dirfd);
        return nullptr;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        close(fd);
        if (err == EAGAIN || err == ECONNREFUSED)
            // No listener: the server is busy with a client, or gone.
            SetLastError(ServerAlive(dirfd, leaf) ? kErrPipeBusy : static_cast<uint32_t>(ENOENT));
        else
            SetLastError(static_cast<uint32_t>(err));
        close(dirfd);
        return nullptr;
    }
    close(dirfd);
    if (!PeerIsExpected(fd, 0)) {
        close(fd);
        SetLastError(EACCES);
        return nullptr;
    }
    Pipe* p = new Pipe;
    p->fd = fd;
    return p;
}

bool ReadPipe(Pipe* p, void* buf, size_t n, size_t* got, Process* watch, uint32_t timeoutMs) {
    if (got) *got = 0;
    if (!p || p->fd < 0) {
        SetLastError(EBADF);
        return false;
    }
    char* out = static_cast<char*>(buf);
    size_t have = 0;
    bool forever = timeoutMs == kInfinite;
    auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    bool watchEnded = false;
    while (have < n) {
        ssize_t r = recv(p->fd, out + have, n - have, 0);
        if (r > 0) {
            if (have == 0) {
                // The rest of a message follows closely; never wait for ever.
                forever = false;
                deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs == kInfinite ? 0 : timeoutMs,
                                                                             kGraceMs));
            }
            have += static_cast<size_t>(r);
            continue;
        }
        if (r == 0 || (r < 0 && (errno == ECONNRESET || errno == EPIPE))) break;  // other end closed
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            SetLastErrorFromErrno();
            if (got) *got = have;
            return false;
        }
        if (watchEnded) break;
        int left = MsLeft(forever, deadline);
        if (left == 0) {
            if (have > 0) break;
            SetLastError(kErrNoData);
            return false;
        }
        WaitFd(p->fd, POLLIN, left);
        // One more look at the socket after the watched process ended.
        if (watch && ProcessEnded(watch)) watchEnded = true;
    }
    if (got) *got = have;
    if (have == 0) {
        SetLastError(kErrBrokenPipe);
        return false;
    }
    return true;
}

bool WritePipe(Pipe* p, const void* buf, size_t n, size_t* written) {
    if (written) *written = 0;
    if (!p || p->fd < 0) {
        SetLastError(EBADF);
        return false;
    }
    const char* in = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t r = send(p->fd, in + done, n - done, MSG_NOSIGNAL);
        if (r > 0) {
            done += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFd(p->fd, POLLOUT, 100);
            continue;
        }
        if (written) *written = done;
        if (r < 0 && (errno == EPIPE || errno == ECONNRESET))
            SetLastError(kErrBrokenPipe);
        else
            SetLastErrorFromErrno();
        return false;
    }
    if (written) *written = done;
    return true;
}

void ClosePipe(Pipe* p) {
    if (!p) return;
    if (p->fd >= 0) close(p->fd);
    if (p->server) {
        StopListening(p);
        posix::ForgetSocketFile(p->dirfd, p->leaf.c_str());
        unlinkat(p->dirfd, p->leaf.c_str(), 0);
        // The lock file stays: removing it while another server may be
        // opening it would let two servers believe they hold the lock.
        close(p->lockFd);
        close(p->dirfd);
    }
    delete p;
}

namespace posix {

int OpenPipeAddress(const std::string& name, sockaddr_un* addr) { return OpenDirAndAddress(Leaf(name), addr, nullptr); }

}  // namespace posix

}  // namespace plat
