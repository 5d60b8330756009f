// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface thread and the requests other threads make of it.
// A request is a function run on the user-interface thread: from its event
// loop, from UpdateWindow-style synchronous work, and from every wait that
// thread makes (thread, process and socket waits), so a worker that needs the
// user-interface thread is served even while that thread waits for it.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Marks the calling thread as the user-interface thread (done by InitApp).
void MarkUiThread();
bool IsUiThread();

// Runs `fn` on the user-interface thread and returns when it has run: at once
// and inline when called on that thread, or when no thread is marked.
// Returns false at once when the calling thread has been asked to stop
// (TerminateThread), also while it waits: a request not yet started is then
// dropped and never runs. A request the user-interface thread has already
// started is waited for (it may use the caller's state), except when that
// thread, inside the request, waits for the caller to end: the caller then
// returns false at once and `fn` runs on to its end after it, so such a
// handler must not write to the caller's stack.
bool RunOnUiThread(std::function<void()> fn);

// Queues `fn` for the user-interface thread and returns at once. With no
// user-interface thread marked, runs `fn` at once on the caller.
void PostToUiThread(std::function<void()> fn);

// Runs the queued requests; only on the user-interface thread.
void ServeUiRequests();

// Serves the window system's own traffic on the user-interface thread:
// exposes and repaints of every window, moves and resizes of top-level
// windows, the window manager's ping. No menu command, key or click acts
// meanwhile (see window.h, Msg::KeyDown), no timer fires and nothing posted
// runs. Every wait of the user-interface thread calls it; long work on that
// thread calls it between its steps, never inside a timed interval. Serves
// the queued requests first. Cheap when nothing is pending; a no-op on other
// threads, and its window part inside itself.
void ServeWindowSystem();

// Waits until `done()` is true or `timeoutMs` passed (kInfinite: no limit).
// On the user-interface thread queued requests are served while waiting.
// `done` is re-checked whenever NotifyWaiters() is called and at least every
// `pollMs` milliseconds (0: only on notification). Returns done()'s last value.
bool WaitUntil(const std::function<bool()>& done, uint32_t timeoutMs, uint32_t pollMs = 0);

// Wakes every WaitUntil to re-check its condition. Call after changing state
// that a waiter may be looking at.
void NotifyWaiters();

namespace detail {
// Called (from any thread) whenever a request is queued; the window back end
// uses it to wake its event loop.
void SetUiWakeHook(void (*hook)());
// The hook in place (tests put their own in and the old one back).
void (*UiWakeHook())();
// What ServeWindowSystem runs (the window back end's); null: nothing.
void SetWindowSystemServeHook(void (*hook)());
}  // namespace detail

}  // namespace plat
