// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up lock (a lock file held with flock) and single-instance support
// (a Unix-domain socket that a later copy connects to), both in the private
// runtime directory and reached through its checked descriptor.
#include "plat/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "plat/error.h"
#include "plat/uithread.h"

#include "cleanup.h"
#include "file_safe.h"
#include "runtime_dir.h"

namespace plat {
using plat::posix::FileSafe;

struct StartupLock {
    int fd = -1;
};

StartupLock* AcquireStartupLock(const std::string& name, uint32_t timeoutMs) {
    int dirfd = posix::OpenRuntimeDir(nullptr);
    if (dirfd < 0) return nullptr;
    int fd = openat(dirfd, (FileSafe(name) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    close(dirfd);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return new StartupLock{fd};
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        auto waited = std::chrono::steady_clock::now() - start;
        if (timeoutMs != 0xFFFFFFFFu && waited >= std::chrono::milliseconds(timeoutMs)) {
            errno = ETIMEDOUT;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    SetLastErrorFromErrno();
    close(fd);
    return nullptr;
}

void ReleaseStartupLock(StartupLock* lock) {
    if (!lock) return;
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}

// ---- single instance -------------------------------------------------------

namespace {

constexpr int kAnswerMs = 2000;  // how long either side waits for the other's byte

// The socket's file and the address that bind and connect use for it: the
// file reached through an open descriptor of the checked runtime directory,
// so that it fits a socket address however deep that directory lies.
class SocketName {
public:
    explicit SocketName(const std::string& name) {
        std::string dir;
        dirfd_ = posix::OpenRuntimeDir(&dir);
        if (dirfd_ < 0) return;
        leaf_ = FileSafe(name) + ".sock";
        if (!posix::AddressInDir(dirfd_, leaf_, &addr_)) return;
        file_ = dir + "/" + leaf_;
    }
    ~SocketName() {
        if (dirfd_ >= 0) close(dirfd_);
    }
    SocketName(const SocketName&) = delete;
    SocketName& operator=(const SocketName&) = delete;

    bool ok() const { return !file_.empty(); }
    const std::string& file() const { return file_; }
    int dir() const { return dirfd_; }
    const std::string& leaf() const { return leaf_; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&addr_); }
    socklen_t length() const { return sizeof addr_; }

private:
    std::string file_, leaf_;
    sockaddr_un addr_{};
    int dirfd_ = -1;
};

bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool WaitReadable(int fd, int ms) {
    pollfd pfd{fd, POLLIN, 0};
    int rc;
    do {
        rc = poll(&pfd, 1, ms);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// A connected socket to a live listener of `name`, or -1: nobody listens (no
// file, or a stale file left by a copy that crashed), or with `*busy` a live
// listener whose queue is full. Non-blocking, so a hung first copy cannot
// hang this one.
int ConnectTo(const SocketName& name, bool* busy) {
    *busy = false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, name.address(), name.length()) != 0) {
        *busy = errno == EAGAIN;
        close(fd);
        return -1;
    }
    return fd;
}

struct Listener {
    std::mutex m;  // serialises Listen and Stop
    int fd = -1;
    int wake[2] = {-1, -1};  // a byte on wake[1] ends the listener thread
    std::thread thread;
    int dirfd = -1;    // the runtime directory the socket was made in
    std::string leaf;  // the socket's name there
    dev_t dev = 0;
    ino_t ino = 0;
};

// Never destroyed: a listener still running at exit must not meet a
// destroyed std::thread.
Listener& TheListener() {
    static Listener* l = new Listener;
    return *l;
}

void Serve(int listenFd, int wakeFd, void (*bringForward)()) {
    for (;;) {
        pollfd pfds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(pfds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (pfds[1].revents) return;
        if (!(pfds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        char byte = 0;
        if (PeerIsUs(fd) && WaitReadable(fd, kAnswerMs) && read(fd, &byte, 1) == 1) {
            if (bringForward) PostToUiThread(bringForward);
            char ack = 'A';
            (void)!send(fd, &ack, 1, MSG_NOSIGNAL);
        }
        close(fd);
    }
}

void StopLocked(Listener& l) {
    if (l.fd < 0) return;
    char byte = 'x';
    (void)!write(l.wake[1], &byte, 1);
    if (l.thread.joinable()) l.thread.join();
    close(l.fd);
    close(l.wake[0]);
    close(l.wake[1]);
    l.fd = l.wake[0] = l.wake[1] = -1;
    // Remove the file only while it is still the one this copy made.
    posix::ForgetSocketFile(l.dirfd, l.leaf.c_str());
    struct stat st;
    if (fstatat(l.dirfd, l.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == l.dev && st.st_ino == l.ino)
        unlinkat(l.dirfd, l.leaf.c_str(), 0);
    close(l.dirfd);
    l.dirfd = -1;
    l.leaf.clear();
}

}  // namespace

bool SignalFirstInstance(const std::string& name) {
    SocketName socketName(name);
    if (!socketName.ok()) return false;
    bool busy = false;
    int fd = ConnectTo(socketName, &busy);
    if (fd < 0) return busy;
    // Only a copy run by this user counts (the directory is private, but a
    // listener's identity costs one call to check).
    if (!PeerIsUs(fd)) {
        close(fd);
        return false;
    }
    // Ask, and give the first copy a moment to take the request. A live
    // listener that does not answer in time is still a first copy.
    char byte = 'F';
    if (send(fd, &byte, 1, MSG_NOSIGNAL) == 1 && WaitReadable(fd, kAnswerMs)) (void)!read(fd, &byte, 1);
    close(fd);
    return true;
}

bool ListenForLaterInstances(const std::string& name, void (*bringForward)()) {
    Listener& l = TheListener();
    std::lock_guard<std::mutex> lock(l.m);
    StopLocked(l);
    SocketName socketName(name);
    if (!socketName.ok()) return false;
    const int dirfd = socketName.dir();
    const char* leaf = socketName.leaf().c_str();
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    auto bindIt = [&] { return bind(fd, socketName.address(), socketName.length()) == 0; };
    bool bound = bindIt();
    if (!bound && errno == EADDRINUSE) {
        bool busy = false;
        int probe = ConnectTo(socketName, &busy);
        struct stat st;
        if (probe >= 0 || busy) {
            if (probe >= 0) close(probe);  // another copy is listening
            errno = EADDRINUSE;
        } else if (fstatat(dirfd, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode)) {
            // Left behind by a copy that ended without cleaning up.
            unlinkat(dirfd, leaf, 0);
            bound = bindIt();
        } else {
            errno = EADDRINUSE;
        }
    }
    if (!bound || listen(fd, 16) != 0) {
        SetLastErrorFromErrno();
        close(fd);
        return false;
    }
    struct stat st;
    int keptDir = -1;
    if (fstatat(dirfd, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0 || (keptDir = fcntl(dirfd, F_DUPFD_CLOEXEC, 0)) < 0 ||
        pipe2(l.wake, O_CLOEXEC) != 0) {
        SetLastErrorFromErrno();
        if (keptDir >= 0) close(keptDir);
        close(fd);
        unlinkat(dirfd, leaf, 0);
        return false;
    }
    l.fd = fd;
    l.dirfd = keptDir;
    l.leaf = socketName.leaf();
    posix::RememberSocketFile(keptDir, l.leaf.c_str());
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.thread = std::thread(Serve, fd, l.wake[0], bringForward);
    return true;
}

void StopListening() {
    Listener& l = TheListener();
    std::lock_guard<std::mutex> lock(l.m);
    StopLocked(l);
}

}  // namespace plat
