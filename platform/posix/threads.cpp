// SPDX-License-Identifier: GPL-3.0-or-later
// Threads over POSIX threads: a start gate for suspended creation, per-thread
// nice values for priorities, a cooperative stop flag, and a handle that is
// reference counted between its owner and the running thread.
#include "plat/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/error.h"
#include "plat/uithread.h"
#include "test_seams.h"
#include "thread_internal.h"

namespace plat {

struct Thread {
    ThreadProc proc = nullptr;
    void* arg = nullptr;

    std::mutex m;
    std::condition_variable cv;  // gate opening, stop requests, the end
    bool released = false;       // start gate open
    bool ended = false;
    bool exitSet = false;        // exit code fixed (by TerminateThread or the end)
    uint32_t exitCode = 0;
    pid_t tid = 0;               // kernel id, known once the thread runs
    Priority wanted = Priority::Normal;  // applied by the thread before its gate
    Priority last = Priority::Normal;    // the level in effect when it ended
    std::atomic<bool> stop{false};
    uint64_t token = 0;          // names it for the request queue, once it runs

    std::atomic<int> refs{2};  // the handle and the running thread
};

namespace {

constexpr size_t kMinStack = 256 * 1024;

thread_local Thread* t_self = nullptr;

// The nice value of the process when it started: "normal" is relative to it,
// so a program started with `nice` keeps its offset.
const int g_baseNice = [] {
    errno = 0;
    int n = getpriority(PRIO_PROCESS, 0);
    return errno ? 0 : n;
}();

int NiceFor(Priority p) {
    int offset = 0;
    switch (p) {
        case Priority::Lowest: offset = 10; break;
        case Priority::BelowNormal: offset = 5; break;
        case Priority::Normal: offset = 0; break;
        case Priority::AboveNormal: offset = -5; break;
        case Priority::Highest: offset = -10; break;
    }
    return std::clamp(g_baseNice + offset, -20, 19);
}

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Applies `p` to kernel thread `tid`. A raise the user may not make is
// skipped: still true, and the thread keeps the nice value it had.
bool ApplyNice(pid_t tid, Priority p) {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(p)) == 0) return true;
    if (errno == EACCES || errno == EPERM) return true;
    SetLastErrorFromErrno();
    return false;
}

// The level whose nice value is nearest to the one `tid` has now.
Priority ReadPriority(pid_t tid) {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno != 0) return Priority::Normal;
    const Priority levels[] = {Priority::Lowest, Priority::BelowNormal, Priority::Normal, Priority::AboveNormal,
                               Priority::Highest};
    Priority best = Priority::Normal;
    int bestDistance = INT_MAX;
    for (Priority p : levels) {
        int d = std::abs(NiceFor(p) - nice);
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void Release(Thread* t) {
    if (t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

void* Entry(void* p) {
    Thread* t = static_cast<Thread*>(p);
    t_self = t;
    bool run = false;
    {
        std::unique_lock<std::mutex> lock(t->m);
        t->tid = CurrentTid();
        t->token = detail::CurrentThreadToken();
        // A new thread inherits its creator's nice value; it starts at the
        // level asked for (normal unless set while it was suspended).
        ApplyNice(t->tid, t->wanted);
        t->cv.wait(lock, [t] { return t->released || t->stop.load(); });
        run = !t->stop.load();
    }
    uint32_t code = 0;
    if (run) code = t->proc(t->arg);
    Priority last = ReadPriority(t->tid);
    {
        std::lock_guard<std::mutex> lock(t->m);
        if (!t->exitSet) {
            t->exitCode = code;
            t->exitSet = true;
        }
        t->last = last;
        t->ended = true;
    }
    t->cv.notify_all();
    NotifyWaiters();
    t_self = nullptr;
    Release(t);
    return nullptr;
}

bool WaitOne(Thread* t, std::chrono::steady_clock::time_point deadline, bool forever) {
    std::unique_lock<std::mutex> lock(t->m);
    if (forever) {
        t->cv.wait(lock, [t] { return t->ended; });
        return true;
    }
    return t->cv.wait_until(lock, deadline, [t] { return t->ended; });
}

}  // namespace

Thread* CreateThread(ThreadProc proc, void* arg, bool suspended, size_t stackSize) {
    if (!proc) {
        SetLastError(EINVAL);
        return nullptr;
    }
    if (seams::TakeFailure(seams::threadCreationsToFail)) {
        SetLastError(EAGAIN);
        return nullptr;
    }
    Thread* t = new Thread;
    t->proc = proc;
    t->arg = arg;
    t->released = !suspended;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) {
        long page = sysconf(_SC_PAGESIZE);
        // A floor: a caller thinking of the first commit of a stack must not
        // get a thread that overflows on its first deep call.
        size_t size = std::max({stackSize, kMinStack, static_cast<size_t>(PTHREAD_STACK_MIN)});
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, size);
    }
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, Entry, t);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete t;
        SetLastError(static_cast<uint32_t>(rc));
        return nullptr;
    }
    return t;
}

bool ResumeThread(Thread* t) {
    if (!t) {
        SetLastError(EINVAL);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(t->m);
        if (t->released) return true;
        t->released = true;
    }
    t->cv.notify_all();
    return true;
}

bool SetThreadPriority(Thread* t, Priority p) {
    if (!t) {
        SetLastError(EINVAL);
        return false;
    }
    std::lock_guard<std::mutex> lock(t->m);
    if (t->ended) return true;
    t->wanted = p;
    // Before it runs, the thread applies `wanted` itself ahead of its gate.
    return t->tid == 0 || ApplyNice(t->tid, p);
}

bool SetCurrentThreadPriority(Priority p) {
    if (t_self) return SetThreadPriority(t_self, p);
    return ApplyNice(CurrentTid(), p);
}

Priority GetThreadPriority(Thread* t) {
    if (!t) return Priority::Normal;
    std::lock_guard<std::mutex> lock(t->m);
    if (t->ended) return t->last;
    if (t->tid == 0) return t->wanted;
    return ReadPriority(t->tid);
}

WaitResult WaitForThread(Thread* t, uint32_t timeoutMs) {
    if (!t) {
        SetLastError(EINVAL);
        return WaitResult::Failed;
    }
    return WaitForAllThreads(&t, 1, timeoutMs);
}

WaitResult WaitForAllThreads(Thread* const* threads, size_t count, uint32_t timeoutMs) {
    for (size_t i = 0; i < count; ++i) {
        if (!threads[i]) {
            SetLastError(EINVAL);
            return WaitResult::Failed;
        }
    }
    auto allEnded = [threads, count] {
        for (size_t i = 0; i < count; ++i)
            if (!ThreadEnded(threads[i])) return false;
        return true;
    };
    if (IsUiThread()) {
        // The UI thread serves requests while it waits (see uithread.h).
        std::vector<uint64_t> tokens;
        for (size_t i = 0; i < count; ++i) {
            std::lock_guard<std::mutex> lock(threads[i]->m);
            if (threads[i]->token && !threads[i]->ended) tokens.push_back(threads[i]->token);
        }
        if (!tokens.empty()) detail::UiAwaitsThreads(tokens.data(), tokens.size());
        return WaitUntil(allEnded, timeoutMs) ? WaitResult::Signaled : WaitResult::Timeout;
    }
    bool forever = timeoutMs == kInfinite;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (size_t i = 0; i < count; ++i)
        if (!WaitOne(threads[i], deadline, forever)) return WaitResult::Timeout;
    return WaitResult::Signaled;
}

bool TerminateThread(Thread* t, uint32_t exitCode) {
    if (!t) {
        SetLastError(EINVAL);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(t->m);
        if (t->ended) return true;
        if (!t->exitSet) {
            t->exitCode = exitCode;
            t->exitSet = true;
        }
        t->stop.store(true);
    }
    t->cv.notify_all();
    // The thread may be inside WaitUntil (a request to the UI thread).
    NotifyWaiters();
    return true;
}

bool ThreadEnded(Thread* t) {
    if (!t) return true;
    std::lock_guard<std::mutex> lock(t->m);
    return t->ended;
}

bool GetThreadExitCode(Thread* t, uint32_t* code) {
    if (!t || !code) {
        SetLastError(EINVAL);
        return false;
    }
    std::lock_guard<std::mutex> lock(t->m);
    if (!t->ended) return false;  // no exit code while it runs
    *code = t->exitCode;
    return true;
}

void CloseThread(Thread* t) {
    if (!t) return;
    {
        // Nobody can resume a suspended thread once its handle is gone: let
        // it end without running rather than wait at its gate forever.
        std::lock_guard<std::mutex> lock(t->m);
        if (!t->released) t->stop.store(true);
    }
    t->cv.notify_all();
    Release(t);
}

bool StopRequested() { return t_self && t_self->stop.load(std::memory_order_relaxed); }

bool Sleep(uint32_t ms) {
    Thread* t = t_self;
    if (!t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    std::unique_lock<std::mutex> lock(t->m);
    return !t->cv.wait_for(lock, std::chrono::milliseconds(ms), [t] { return t->stop.load(); });
}

}  // namespace plat
