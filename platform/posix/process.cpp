// SPDX-License-Identifier: GPL-3.0-or-later
// Child programs started with posix_spawn, waited for without blocking the
// user-interface thread's requests, and never left as zombies.
#include "plat/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "plat/error.h"
#include "plat/uithread.h"

#include "cleanup.h"

extern char** environ;

namespace plat {

struct Process {
    pid_t pid = 0;
    int pidfd = -1;  // readable once the child has ended; -1 on old kernels
    std::mutex m;
    bool reaped = false;
    int exitCode = -1;
};

namespace {

int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Collects the child's status if it has ended; true once it has. Blocking
// is only for CloseProcess, when no other thread may use the handle.
bool Reap(Process* p, bool block = false) {
    std::lock_guard<std::mutex> lock(p->m);
    if (p->reaped) return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == p->pid) {
        p->exitCode = DecodeStatus(status);
        p->reaped = true;
    } else if (r < 0) {
        // Reaped elsewhere (or never ours): nothing left to wait for.
        p->reaped = true;
    }
    return p->reaped;
}

}  // namespace

Process* SpawnProcess(const std::string& path, const std::vector<std::string>& args) {
    // posix_spawn reports a failed exec too, but check first so the error is
    // the file's own and no child is created for nothing.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
        SetLastError(EACCES);
        return nullptr;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default dispositions,
    // whatever this program set for itself (for example an ignored SIGPIPE).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        SetLastError(static_cast<uint32_t>(rc));
        return nullptr;
    }
    Process* p = new Process;
    p->pid = pid;
    p->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    posix::RememberChild(pid, p->pidfd);
    return p;
}

WaitResult WaitForProcess(Process* p, uint32_t timeoutMs) {
    if (!p) {
        SetLastError(EINVAL);
        return WaitResult::Failed;
    }
    if (IsUiThread()) {
        // A child's end notifies no waiter, so look every few milliseconds.
        return WaitUntil([p] { return Reap(p); }, timeoutMs, 2) ? WaitResult::Signaled : WaitResult::Timeout;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == kInfinite ? 0 : timeoutMs);
    for (;;) {
        if (Reap(p)) return WaitResult::Signaled;
        int waitMs = -1;
        if (timeoutMs != kInfinite) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return WaitResult::Timeout;
            waitMs = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        if (p->pidfd >= 0) {
            pollfd pfd{p->pidfd, POLLIN, 0};
            poll(&pfd, 1, waitMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs < 0 || waitMs > 2 ? 2 : waitMs));
        }
    }
}

bool ProcessEnded(Process* p) { return !p || Reap(p); }

int ProcessExitCode(Process* p) {
    if (!p || !Reap(p)) return -1;
    std::lock_guard<std::mutex> lock(p->m);
    return p->exitCode;
}

bool KillProcess(Process* p) {
    if (!p) {
        SetLastError(EINVAL);
        return false;
    }
    std::lock_guard<std::mutex> lock(p->m);
    if (p->reaped) return true;  // already over
    if (kill(p->pid, SIGKILL) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

void CloseProcess(Process* p) {
    if (!p) return;
    if (!Reap(p)) {
        KillProcess(p);
        Reap(p, true);
    }
    posix::ForgetChild(p->pid);
    if (p->pidfd >= 0) close(p->pidfd);
    delete p;
}

int ProcessId(Process* p) { return p ? static_cast<int>(p->pid) : 0; }

// ---- what a termination signal cleans up ----------------------------------

namespace posix {
namespace {

struct ChildSlot {
    std::atomic<pid_t> pid{0};
    std::atomic<int> pidfd{-1};
};
ChildSlot g_children[16];

// state: 0 free, 1 being filled or emptied, 2 in use. `fd` >= 0: the name
// is removed only while it still holds the file open there (in a directory
// others may write, the name could by now be someone else's file).
struct FileSlot {
    std::atomic<int> state{0};
    int dirfd = -1;
    int fd = -1;
    char leaf[96] = "";
};
FileSlot g_files[16];

// Async-signal-safe: fstat and fstatat only.
bool StillNamesFile(const FileSlot& f) {
    if (f.fd < 0) return true;
    struct stat mine, there;
    return fstat(f.fd, &mine) == 0 && fstatat(f.dirfd, f.leaf, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

void Remember(int dirfd, const char* leaf, int fd) {
    if (std::strlen(leaf) >= sizeof g_files[0].leaf) return;
    for (FileSlot& f : g_files) {
        int none = 0;
        if (f.state.compare_exchange_strong(none, 1)) {
            f.dirfd = dirfd;
            f.fd = fd;
            std::strcpy(f.leaf, leaf);
            f.state.store(2);
            return;
        }
    }
}

void Forget(int dirfd, const char* leaf) {
    for (FileSlot& f : g_files) {
        if (f.state.load() != 2 || f.dirfd != dirfd || std::strcmp(f.leaf, leaf) != 0) continue;
        int used = 2;
        if (f.state.compare_exchange_strong(used, 1)) {
            f.dirfd = -1;
            f.fd = -1;
            f.leaf[0] = '\0';
            f.state.store(0);
            return;
        }
    }
}

void OnTerminationSignal(int sig) {
    const int saved = errno;
    for (ChildSlot& c : g_children) {
        pid_t pid = c.pid.load();
        if (pid <= 0) continue;
        int pidfd = c.pidfd.load();
        // A pidfd cannot reach a process that took over a reused number.
        if (pidfd >= 0)
            syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        else
            kill(pid, SIGKILL);
    }
    for (FileSlot& f : g_files)
        if (f.state.load() == 2 && StillNamesFile(f)) unlinkat(f.dirfd, f.leaf, 0);
    errno = saved;
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void RememberChild(pid_t pid, int pidfd) {
    for (ChildSlot& c : g_children) {
        pid_t none = 0;
        if (c.pid.compare_exchange_strong(none, -1)) {
            c.pidfd.store(pidfd);
            c.pid.store(pid);
            return;
        }
    }
}

void ForgetChild(pid_t pid) {
    for (ChildSlot& c : g_children) {
        pid_t mine = pid;
        if (c.pid.compare_exchange_strong(mine, -1)) {
            c.pidfd.store(-1);
            c.pid.store(0);
            return;
        }
    }
}

void RememberSocketFile(int dirfd, const char* leaf) { Remember(dirfd, leaf, -1); }
void ForgetSocketFile(int dirfd, const char* leaf) { Forget(dirfd, leaf); }
void RememberOwnFile(int dirfd, const char* leaf, int fd) { Remember(dirfd, leaf, fd); }
void ForgetOwnFile(int dirfd, const char* leaf) { Forget(dirfd, leaf); }

}  // namespace posix

void InstallTerminationCleanup() {
    struct sigaction sa {};
    sa.sa_handler = posix::OnTerminationSignal;
    sigfillset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool EndWithParent() {
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // A parent that died before the call sent nothing: look once.
    if (getppid() != parent) raise(SIGKILL);
    return true;
}

void ExitProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace plat
