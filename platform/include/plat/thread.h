// SPDX-License-Identifier: GPL-3.0-or-later
// Threads for the benchmark and the video program: created running or
// suspended (behind a start gate), with best-effort priorities, waits with
// time limits, and cooperative termination.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

struct Thread;  // opaque handle; released with CloseThread

using ThreadProc = uint32_t (*)(void* arg);

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class Priority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

enum class WaitResult { Signaled, Timeout, Failed };

// Starts `proc(arg)` on a new thread. With `suspended` the thread exists but
// does not enter `proc` before ResumeThread. Returns nullptr and sets the last
// error on failure. `stackSize` 0 means the default.
Thread* CreateThread(ThreadProc proc, void* arg, bool suspended, size_t stackSize = 0);

// Opens the start gate of a suspended thread; true also when it already runs.
bool ResumeThread(Thread* t);

// Priorities are nice values relative to the program's own. Lowering always
// succeeds; raising (above normal, or back up after a lowering) needs
// privileges and is silently skipped without them, still returning true.
// A thread starts at normal, or at the level set while it was suspended.
bool SetThreadPriority(Thread* t, Priority p);
bool SetCurrentThreadPriority(Priority p);
// The level in effect (nearest to the thread's nice value).
Priority GetThreadPriority(Thread* t);

// Waits for the end of one thread, or of all of them. On the user-interface
// thread every wait also serves the requests other threads queue for it
// (message boxes, synchronous sends), so that no thread waits on a blocked one.
WaitResult WaitForThread(Thread* t, uint32_t timeoutMs);
WaitResult WaitForAllThreads(Thread* const* threads, size_t count, uint32_t timeoutMs);

// Asks the thread to end. Never blocks. A thread that has ended is unchanged
// (no-op); a suspended thread that never ran ends without entering its
// procedure; a running thread sees StopRequested() and is expected to return.
// `exitCode` becomes the exit code unless the thread already set one.
bool TerminateThread(Thread* t, uint32_t exitCode);

bool ThreadEnded(Thread* t);
// False while the thread has not ended (it has no exit code yet).
bool GetThreadExitCode(Thread* t, uint32_t* code);

// Releases the handle. A thread still running goes on and cleans up after
// itself when it ends; a suspended one that was never resumed ends without
// entering its procedure (nobody could resume it any more).
void CloseThread(Thread* t);

// True when TerminateThread was called for the calling thread.
bool StopRequested();

// Sleeps; returns early (false) when the calling thread is asked to stop.
bool Sleep(uint32_t ms);

}  // namespace plat
