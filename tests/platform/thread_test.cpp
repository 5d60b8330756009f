// SPDX-License-Identifier: GPL-3.0-or-later
// Threads: the start gate, cooperative termination, priorities, waits and
// the handle's lifetime.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/error.h"
#include "plat/testing.h"
#include "plat/thread.h"

namespace {

using plat::Priority;
using plat::Thread;
using plat::WaitResult;

// Spins until `flag` is set, at most `ms`; false on time-out.
bool WaitFor(const std::atomic<bool>& flag, int ms = 5000) {
    // Each round sleeps at least 1 ms, so the real limit is `ms` or somewhat more.
    for (int i = 0; i < ms && !flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read once more, so a flag set during the last sleep still counts.
    return flag.load();
}

uint32_t CountCall(void* arg) {
    static_cast<std::atomic<int>*>(arg)->fetch_add(1);
    // A value unlike the codes given to TerminateThread, so a test can tell which of the two was
    // kept.
    return 42;
}

// Runs until asked to stop; returns a code that TerminateThread must override.
uint32_t RunUntilStopped(void* arg) {
    auto* started = static_cast<std::atomic<bool>*>(arg);
    // Tells the test that the procedure has been entered. A terminate before that could end the
    // thread without running it.
    started->store(true);
    while (!plat::StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 99;
}

// Blocks until `*arg` becomes true.
uint32_t BlockOn(void* arg) {
    // Never looks at the stop flag, so only the test can let it go.
    auto* go = static_cast<std::atomic<bool>*>(arg);
    while (!go->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Runs on, stop or no stop, until told.
struct Deaf {
    std::atomic<bool> started{false};
    std::atomic<bool> go{false};
};
uint32_t IgnoreStop(void* arg) {
    auto* d = static_cast<Deaf*>(arg);
    d->started.store(true);
    while (!d->go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

struct OrderRecord {
    // Guards `order`: the test reads it while the threads exist, and a faulty start gate could let
    // several in at once.
    std::mutex m;
    std::vector<int> order;
};
struct OrderArg {
    OrderRecord* record;
    int id;
};
uint32_t RecordOrder(void* arg) {
    auto* a = static_cast<OrderArg*>(arg);
    std::lock_guard<std::mutex> lock(a->record->m);
    a->record->order.push_back(a->id);
    return 0;
}

// Creates five threads behind the start gate, checks that none has run, then releases them one by
// one in an order unlike that of creation. Threads that started by themselves, or in creation
// order, would show in the record.
TEST(Threads, SuspendedThreadsRunOnlyWhenResumedInResumeOrder) {
    constexpr int n = 5;
    OrderRecord record;
    OrderArg args[n];
    Thread* threads[n];
    for (int i = 0; i < n; ++i) {
        args[i] = {&record, i};
        threads[i] = plat::CreateThread(RecordOrder, &args[i], true);
        ASSERT_NE(threads[i], nullptr);
    }
    // Gives a thread that wrongly started time to leave its mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        // Held only for this block. The resumed threads take the same mutex, and would run into
        // the 5 s limit below if it were still locked.
        std::lock_guard<std::mutex> lock(record.m);
        EXPECT_TRUE(record.order.empty()) << "a suspended thread entered its procedure";
    }
    for (int i = 0; i < n; ++i) EXPECT_FALSE(plat::ThreadEnded(threads[i]));
    const int resumeOrder[n] = {3, 0, 4, 1, 2};
    for (int i : resumeOrder) {
        ASSERT_TRUE(plat::ResumeThread(threads[i]));
        // Waiting before the next resume is what fixes the order. Resumed all at once, the threads
        // could reach the record in any sequence.
        ASSERT_EQ(plat::WaitForThread(threads[i], 5000), WaitResult::Signaled);
        EXPECT_TRUE(plat::ResumeThread(threads[i])) << "resuming an ended thread is harmless";
    }
    // Read without the lock, since every thread has ended by now.
    EXPECT_EQ(record.order, std::vector<int>(std::begin(resumeOrder), std::end(resumeOrder)));
    for (Thread* t : threads) plat::CloseThread(t);
}

TEST(Threads, TerminateBeforeResumeNeverEntersTheProcedure) {
    std::atomic<int> calls{0};
    Thread* t = plat::CreateThread(CountCall, &calls, true);
    ASSERT_NE(t, nullptr);
    // The wait below comes before any resume, so terminating must itself open the gate and let the
    // thread end with code 7.
    EXPECT_TRUE(plat::TerminateThread(t, 7));
    EXPECT_EQ(plat::WaitForThread(t, 5000), WaitResult::Signaled);
    EXPECT_TRUE(plat::ResumeThread(t));
    // Time for a late start to show: the resume above must not bring the procedure back.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(calls.load(), 0);
    uint32_t code = 0;
    ASSERT_TRUE(plat::GetThreadExitCode(t, &code));
    EXPECT_EQ(code, 7u);
    plat::CloseThread(t);
}

TEST(Threads, TerminateAfterTheEndChangesNothing) {
    std::atomic<int> calls{0};
    Thread* t = plat::CreateThread(CountCall, &calls, false);
    ASSERT_NE(t, nullptr);
    // The thread must have ended by itself first, so that 42 is already its exit code when the
    // terminate with 0 arrives.
    ASSERT_EQ(plat::WaitForThread(t, plat::kInfinite), WaitResult::Signaled);
    EXPECT_TRUE(plat::TerminateThread(t, 0));
    uint32_t code = 0;
    ASSERT_TRUE(plat::GetThreadExitCode(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(calls.load(), 1);
    plat::CloseThread(t);
}

TEST(Threads, TerminateOfARunningThreadIsCooperativeAndSetsTheCode) {
    // One that watches its stop flag ends by itself.
    std::atomic<bool> started{false};
    Thread* t = plat::CreateThread(RunUntilStopped, &started, false);
    ASSERT_NE(t, nullptr);
    // Makes sure the procedure is running, so this is not the case of a terminate before the
    // start.
    ASSERT_TRUE(WaitFor(started));
    uint32_t code = 0;
    EXPECT_FALSE(plat::GetThreadExitCode(t, &code)) << "no exit code while it runs";
    EXPECT_FALSE(plat::StopRequested()) << "the stop flag belongs to the thread asked";
    EXPECT_TRUE(plat::TerminateThread(t, 5));
    ASSERT_EQ(plat::WaitForThread(t, 5000), WaitResult::Signaled);
    ASSERT_TRUE(plat::GetThreadExitCode(t, &code));
    EXPECT_EQ(code, 5u) << "the terminate code wins over the procedure's return value";
    plat::CloseThread(t);

    // One that does not look is not waited for: terminate returns while it
    // still runs (were it to wait, this test would hang here).
    Deaf d;
    // `d` is on this stack, so the thread has to be released and waited for before the test
    // returns.
    Thread* deaf = plat::CreateThread(IgnoreStop, &d, false);
    ASSERT_NE(deaf, nullptr);
    ASSERT_TRUE(WaitFor(d.started));
    EXPECT_TRUE(plat::TerminateThread(deaf, 6));
    // Certain, not a matter of timing: the procedure cannot return until `go` is set below.
    EXPECT_FALSE(plat::ThreadEnded(deaf));
    EXPECT_EQ(plat::WaitForThread(deaf, 20), WaitResult::Timeout);
    d.go.store(true);
    ASSERT_EQ(plat::WaitForThread(deaf, 5000), WaitResult::Signaled);
    ASSERT_TRUE(plat::GetThreadExitCode(deaf, &code));
    // The procedure returned 1 long after the request, yet the terminate code is still the one
    // reported.
    EXPECT_EQ(code, 6u);
    plat::CloseThread(deaf);
}

// Sleeps ten times longer than the 2 s the test allows, so only a sleep cut short can pass.
uint32_t SleepLong(void*) { return plat::Sleep(20000) ? 1 : 0; }

TEST(Threads, SleepEndsEarlyWhenTheThreadIsAskedToStop) {
    Thread* t = plat::CreateThread(SleepLong, nullptr, false);
    ASSERT_NE(t, nullptr);
    // Lets the thread get into its sleep, so that the stop has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint32_t start = plat::ClockMs();
    plat::TerminateThread(t, 3);
    ASSERT_EQ(plat::WaitForThread(t, 5000), WaitResult::Signaled);
    // The difference is unsigned, so it stays right even if the clock wraps between the two
    // readings.
    EXPECT_LT(plat::ClockMs() - start, 2000u);
    plat::CloseThread(t);
    // Outside our threads Sleep is an ordinary sleep.
    start = plat::ClockMs();
    EXPECT_TRUE(plat::Sleep(20));
    EXPECT_GE(plat::ClockMs() - start, 19u);
}

TEST(Threads, WaitsTimeOutAndWaitAllWaitsForEveryThread) {
    std::atomic<bool> go{false};
    std::atomic<int> calls{0};
    Thread* threads[8];
    threads[0] = plat::CreateThread(BlockOn, &go, false);
    // Threads 2, 4 and 6 start suspended and the odd ones run at once, so the waits cover both
    // kinds.
    for (int i = 1; i < 8; ++i) threads[i] = plat::CreateThread(CountCall, &calls, i % 2 == 0);
    for (Thread* t : threads) ASSERT_NE(t, nullptr);
    for (int i = 2; i < 8; i += 2) plat::ResumeThread(threads[i]);

    struct Case {
        const char* what;
        size_t first, count;
        uint32_t timeoutMs;
        WaitResult expected;
    };
    // `first` and `count` pick a run of `threads`. Thread 0 stays blocked throughout, so a run
    // that includes it must time out, while threads 1 to 7 can all end.
    const Case cases[] = {
        {"one blocked, no time", 0, 1, 0, WaitResult::Timeout},
        {"one blocked, 50 ms", 0, 1, 50, WaitResult::Timeout},
        {"all, one blocked", 0, 8, 60, WaitResult::Timeout},
        {"the others", 1, 7, 5000, WaitResult::Signaled},
    };
    for (const Case& c : cases) {
        uint32_t start = plat::ClockMs();
        WaitResult r = c.count == 1 ? plat::WaitForThread(threads[c.first], c.timeoutMs)
                                    : plat::WaitForAllThreads(threads + c.first, c.count, c.timeoutMs);
        EXPECT_EQ(r, c.expected) << c.what;
        if (c.expected == WaitResult::Timeout) {
            // Allows one millisecond for rounding: a 50 ms wait measured as 49 passes, one
            // measured as 48 does not.
            EXPECT_GE(plat::ClockMs() - start + 1, c.timeoutMs) << c.what;
        }
    }
    // Exact, because the last case has waited for all seven counting threads.
    EXPECT_EQ(calls.load(), 7);
    go.store(true);
    EXPECT_EQ(plat::WaitForAllThreads(threads, 8, plat::kInfinite), WaitResult::Signaled);
    // With no time to wait this only asks for the state, and an ended thread answers Signaled
    // however often it is asked.
    EXPECT_EQ(plat::WaitForThread(threads[0], 0), WaitResult::Signaled);
    for (Thread* t : threads) plat::CloseThread(t);
    EXPECT_EQ(plat::WaitForThread(nullptr, 0), WaitResult::Failed);
}

// The thread outlives its handle: it must still find its own state intact.
struct Outliving {
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
};
uint32_t OutliveHandle(void* arg) {
    auto* o = static_cast<Outliving*>(arg);
    while (!o->go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plat::Sleep(1);  // touches its own thread object after the handle is gone
    bool stop = plat::StopRequested();
    // Closing the handle must not count as a request to stop. If it did, `done` would stay false
    // and the test's wait would run out.
    o->done.store(!stop);
    return 0;
}

TEST(Threads, CloseWhileRunningLeavesTheThreadToFinish) {
    Outliving o;
    Thread* t = plat::CreateThread(OutliveHandle, &o, false);
    ASSERT_NE(t, nullptr);
    // `go` is still false, so the thread is certainly unfinished when its handle goes.
    plat::CloseThread(t);
    o.go.store(true);
    // With no handle left to wait on, `done` stands in for the end of the thread. Storing it is
    // the thread's last use of `o`, which may go out of scope after that.
    EXPECT_TRUE(WaitFor(o.done));
    // A suspended thread whose handle is closed can never be resumed: it
    // must end without running.
    std::atomic<int> calls{0};
    Thread* s = plat::CreateThread(CountCall, &calls, true);
    ASSERT_NE(s, nullptr);
    plat::CloseThread(s);
    // There is no handle to ask, so the test can only give a wrong start time to show in `calls`.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), 0);
}

int NiceOf(pid_t tid) {
    // getpriority can return -1 as a real nice value, so only errno tells a failure. It has to be
    // cleared first, because success leaves it alone. The result -100 lies outside the nice range
    // of -20 to 19.
    errno = 0;
    int n = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno ? -100 : n;
}

struct NiceProbe {
    std::atomic<bool> go{false};
    // Doubles as "not reported yet" for the polling loop in the test.
    std::atomic<int> nice{-100};
    std::atomic<pid_t> tid{0};
};
uint32_t ReportNice(void* arg) {
    auto* p = static_cast<NiceProbe*>(arg);
    // Stored before `nice`: the test waits for `nice` to change and then relies on `tid` being
    // set.
    p->tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
    p->nice.store(NiceOf(p->tid.load()));
    while (!p->go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

TEST(Threads, PrioritiesLowerAlwaysAndRaiseWhenPermitted) {
    // The creating thread's own value. The checks compare with it instead of with 0, since the
    // tests may themselves run under a changed nice value.
    const int base = NiceOf(0);
    // Set while suspended: in effect when the procedure starts.
    NiceProbe probe;
    Thread* t = plat::CreateThread(ReportNice, &probe, true);
    ASSERT_NE(t, nullptr);
    // The thread has not entered its procedure yet, so the level must be kept and applied by the
    // time ReportNice reads it.
    ASSERT_TRUE(plat::SetThreadPriority(t, Priority::BelowNormal));
    EXPECT_EQ(plat::GetThreadPriority(t), Priority::BelowNormal);
    ASSERT_TRUE(plat::ResumeThread(t));
    for (int i = 0; i < 5000 && probe.nice.load() == -100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(probe.nice.load(), base) << "below normal is a higher nice value";
    int below = probe.nice.load();

    // Lowering further on the running thread always works.
    ASSERT_TRUE(plat::SetThreadPriority(t, Priority::Lowest));
    // Read from the kernel through the thread's id, so the change is checked on the running thread
    // and not just in the level the handle remembers.
    EXPECT_GT(NiceOf(probe.tid.load()), below);
    EXPECT_EQ(plat::GetThreadPriority(t), Priority::Lowest);

    // Raising needs privileges: either it happens or it is skipped, never an error.
    ASSERT_TRUE(plat::SetThreadPriority(t, Priority::Highest));
    // Either Highest was granted, or the level is still Lowest from the step before. A refused
    // raise must not be reported as if it had happened.
    Priority now = plat::GetThreadPriority(t);
    EXPECT_TRUE(now == Priority::Highest || now == Priority::Lowest);
    if (now == Priority::Highest) {
        EXPECT_LT(NiceOf(probe.tid.load()), base);
    }

    probe.go.store(true);
    // The probe is on this stack, so the thread has to end before the test does.
    ASSERT_EQ(plat::WaitForThread(t, 5000), WaitResult::Signaled);
    EXPECT_EQ(plat::GetThreadPriority(t), now) << "the last level stays readable after the end";
    EXPECT_TRUE(plat::SetThreadPriority(t, Priority::Normal)) << "an ended thread is not an error";
    plat::CloseThread(t);

    // The priority of the calling (user-interface) thread: best effort too.
    EXPECT_TRUE(plat::SetCurrentThreadPriority(Priority::AboveNormal));
}

TEST(Threads, ThousandsOfShortThreadsComeAndGo) {
    std::atomic<int> calls{0};
    constexpr int batch = 100;
    for (int round = 0; round < 10; ++round) {
        Thread* threads[batch];
        for (int i = 0; i < batch; ++i) {
            threads[i] = plat::CreateThread(CountCall, &calls, true);
            ASSERT_NE(threads[i], nullptr);
            plat::SetThreadPriority(threads[i], Priority::BelowNormal);
        }
        for (Thread* t : threads) plat::ResumeThread(t);
        // All must have ended before the loop below. A terminate that reached a thread still short
        // of its procedure could keep it from counting.
        ASSERT_EQ(plat::WaitForAllThreads(threads, batch, 20000), WaitResult::Signaled);
        for (Thread* t : threads) {
            // Terminating an ended thread and then closing it must leave nothing behind, round
            // after round.
            plat::TerminateThread(t, 0);
            plat::CloseThread(t);
        }
    }
    // 10 rounds of 100 make 1000 calls: no thread was lost and none ran twice.
    EXPECT_EQ(calls.load(), 10 * batch);
}

TEST(Threads, CreationFailuresReportAnError) {
    std::atomic<int> calls{0};
    // Two creations fail and the third goes through, which shows that the hook counts down and
    // then stops.
    plat::FailNextThreadCreations(2);
    for (int i = 0; i < 2; ++i) {
        plat::SetLastError(0);
        EXPECT_EQ(plat::CreateThread(CountCall, &calls, false), nullptr);
        EXPECT_NE(plat::GetLastError(), 0u);
    }
    Thread* t = plat::CreateThread(CountCall, &calls, false);
    ASSERT_NE(t, nullptr);
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);
    // Only the successful creation ran the procedure. A failed one that had started a thread
    // anyway would raise the count.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(plat::CreateThread(nullptr, nullptr, false), nullptr);
}

uint32_t SmallStack(void* arg) {
    // Takes 16 KiB of stack, and volatile keeps the compiler from dropping it. Where the stack
    // grows downwards, element 0 is the far end of the buffer, so writing it reaches the full
    // depth.
    volatile char buf[16 * 1024];
    buf[0] = 1;
    return CountCall(arg) + buf[0];
}

TEST(Threads, StackSizeIsHonouredOrRoundedUp) {
    std::atomic<int> calls{0};
    // One byte is far less than the procedure needs, and the last size is 3 bytes past 1 MiB, so
    // not a whole number of pages. Both have to be rounded up for the thread to start and run.
    for (size_t size : {size_t(1), size_t(64 * 1024), size_t(1024 * 1024 + 3)}) {
        Thread* t = plat::CreateThread(SmallStack, &calls, false, size);
        ASSERT_NE(t, nullptr) << size;
        plat::WaitForThread(t, plat::kInfinite);
        plat::CloseThread(t);
    }
    EXPECT_EQ(calls.load(), 3);
}

}  // namespace
