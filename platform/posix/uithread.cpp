// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface thread's request queue and the waits that serve it.
// Every wait of the UI thread goes through WaitUntil, which runs queued
// requests between checks, so a worker that needs the UI thread while the UI
// thread waits for that worker is still served.
#include "plat/uithread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "plat/thread.h"
#include "thread_internal.h"

namespace plat {
namespace {

// One request; shared between the queue and a synchronous caller, so a
// caller that gives up never leaves the queue holding its stack.
struct Request {
    enum State { Pending, Running, Done, Abandoned };
    std::function<void()> fn;
    uint64_t owner = 0;        // token of the asking thread
    State state = Pending;     // guarded by the shared mutex
    bool ownerAwaited = false; // the UI thread waits for the asker inside it
};

// The shared state lives for the whole run, past static destruction:
// threads still running when the program exits may still queue and wait.
struct Shared {
    std::mutex mutex;              // queue, request states, wait generation
    std::condition_variable cv;    // NotifyWaiters
    uint64_t generation = 0;       // bumped by every NotifyWaiters
    std::deque<std::shared_ptr<Request>> queue;
    std::vector<Request*> running;  // requests on the UI thread's stack, outermost first
};
Shared& S() {
    static Shared* s = new Shared;
    return *s;
}

std::atomic<uint64_t> g_uiToken{0};  // token of the marked thread, 0 for none
std::atomic<uint64_t> g_nextToken{1};
std::atomic<void (*)()> g_wakeHook{nullptr};
std::atomic<void (*)()> g_serveHook{nullptr};

// A wait of the user-interface thread looks at the window system this often:
// its traffic (an expose, the window manager's ping) wakes no condition of ours.
constexpr uint32_t kServeSliceMs = 10;

uint64_t MyToken() {
    thread_local uint64_t token = g_nextToken.fetch_add(1);
    return token;
}

void Enqueue(std::shared_ptr<Request> r) {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().queue.push_back(std::move(r));
        ++S().generation;
    }
    S().cv.notify_all();
    if (auto hook = g_wakeHook.load()) hook();
}

}  // namespace

void MarkUiThread() { g_uiToken.store(MyToken()); }

bool IsUiThread() { return g_uiToken.load() == MyToken(); }

bool RunOnUiThread(std::function<void()> fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    if (StopRequested()) return false;
    if (g_uiToken.load() == 0) {
        fn();
        return true;
    }
    auto r = std::make_shared<Request>();
    r->fn = std::move(fn);
    r->owner = MyToken();
    Enqueue(r);
    auto finished = [&r] {
        std::lock_guard<std::mutex> lock(S().mutex);
        return r->state == Request::Done;
    };
    WaitUntil([&] { return finished() || StopRequested(); }, kInfinite);
    std::unique_lock<std::mutex> lock(S().mutex);
    if (r->state == Request::Pending) {
        // Asked to stop before the UI thread took it: it never runs, and the
        // function (with whatever it refers to) is dropped here and now.
        r->state = Request::Abandoned;
        std::function<void()> dropped = std::move(r->fn);
        lock.unlock();
        return false;
    }
    // Already running: it may use the caller's state, so wait for its end,
    // unless the UI thread is (also) waiting for this thread to end, from
    // inside this very request (a handler that ends the thread that asked
    // for it): waiting then would never end. The request record and the
    // function stay alive with the UI thread's reference either way.
    S().cv.wait(lock, [&r] { return r->state == Request::Done || r->ownerAwaited; });
    return r->state == Request::Done;
}

void PostToUiThread(std::function<void()> fn) {
    if (g_uiToken.load() == 0) {
        // Nobody would ever serve it.
        fn();
        return;
    }
    auto r = std::make_shared<Request>();
    r->fn = std::move(fn);
    Enqueue(std::move(r));
}

void ServeUiRequests() {
    if (!IsUiThread()) return;
    for (;;) {
        std::shared_ptr<Request> r;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            while (!S().queue.empty() && !r) {
                r = std::move(S().queue.front());
                S().queue.pop_front();
                if (r->state != Request::Pending) r.reset();
            }
            if (!r) return;
            r->state = Request::Running;
            S().running.push_back(r.get());
        }
        r->fn();
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            S().running.pop_back();
            r->state = Request::Done;
            r->fn = nullptr;
            ++S().generation;
        }
        S().cv.notify_all();
    }
}

bool WaitUntil(const std::function<bool()>& done, uint32_t timeoutMs, uint32_t pollMs) {
    using Clock = std::chrono::steady_clock;
    const bool ui = IsUiThread();
    const bool forever = timeoutMs == kInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            seen = S().generation;
        }
        if (ui) {
            ServeUiRequests();
            ServeWindowSystem();
        }
        if (done()) return true;
        auto now = Clock::now();
        if (!forever && now >= deadline) return false;
        auto until = forever ? Clock::time_point::max() : deadline;
        if (pollMs != 0) until = std::min(until, now + std::chrono::milliseconds(pollMs));
        if (ui && g_serveHook.load()) until = std::min(until, now + std::chrono::milliseconds(kServeSliceMs));
        std::unique_lock<std::mutex> lock(S().mutex);
        auto changed = [&] { return S().generation != seen || (ui && !S().queue.empty()); };
        if (until == Clock::time_point::max())
            S().cv.wait(lock, changed);
        else
            S().cv.wait_until(lock, until, changed);
    }
}

void ServeWindowSystem() {
    if (!IsUiThread()) return;
    // Long work between its steps serves the other threads' requests too.
    ServeUiRequests();
    if (auto hook = g_serveHook.load()) hook();
}

void NotifyWaiters() {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        ++S().generation;
    }
    S().cv.notify_all();
}

namespace detail {

uint64_t CurrentThreadToken() { return MyToken(); }

void UiAwaitsThreads(const uint64_t* tokens, size_t count) {
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        for (Request* r : S().running)
            for (size_t i = 0; i < count; ++i)
                if (r->owner == tokens[i]) {
                    r->ownerAwaited = true;
                    any = true;
                }
    }
    if (any) S().cv.notify_all();
}

void SetUiWakeHook(void (*hook)()) { g_wakeHook.store(hook); }
void (*UiWakeHook())() { return g_wakeHook.load(); }
void SetWindowSystemServeHook(void (*hook)()) { g_serveHook.store(hook); }
}  // namespace detail

}  // namespace plat
