// SPDX-License-Identifier: GPL-3.0-or-later
// Requests to the user-interface thread: served by every wait of that
// thread, abandoned cleanly by a thread asked to stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/process.h"
#include "plat/sysinfo.h"
#include "plat/thread.h"
#include "plat/uithread.h"

namespace {

using plat::Thread;
using plat::WaitResult;

// The test program's main thread is the user-interface thread (the test main
// marks it); mark it again so these tests do not depend on that.
class UiThread : public testing::Test {
protected:
    void SetUp() override {
        plat::MarkUiThread();
        plat::ServeUiRequests();  // nothing left over from an earlier test
    }
};

struct Asker {
    std::atomic<int>* servedOnUi;
    std::atomic<int>* servedElsewhere;
    int requests;
    std::atomic<uint32_t> lastReturnMs{0};
};

uint32_t AskManyTimes(void* arg) {
    auto* a = static_cast<Asker*>(arg);
    for (int i = 0; i < a->requests; ++i) {
        int local = 0;
        bool ok = plat::RunOnUiThread([&] {
            local = 1;
            (plat::IsUiThread() ? a->servedOnUi : a->servedElsewhere)->fetch_add(1);
        });
        if (!ok || local != 1) return 1;  // a synchronous request returned before it ran
    }
    a->lastReturnMs.store(plat::ClockMs() + 1);
    return 0;
}

TEST_F(UiThread, WaitsOfTheUiThreadServeManyWorkers) {
    constexpr int workers = 8, requests = 40;
    std::atomic<int> onUi{0}, elsewhere{0};
    std::vector<std::unique_ptr<Asker>> askers;
    Thread* threads[workers];
    for (int i = 0; i < workers; ++i) {
        askers.push_back(std::unique_ptr<Asker>(new Asker{&onUi, &elsewhere, requests}));
        threads[i] = plat::CreateThread(AskManyTimes, askers.back().get(), false);
        ASSERT_NE(threads[i], nullptr);
    }
    // Half through a wait for one, then a wait for all: both must serve.
    EXPECT_EQ(plat::WaitForThread(threads[0], 20000), WaitResult::Signaled);
    EXPECT_EQ(plat::WaitForAllThreads(threads, workers, 20000), WaitResult::Signaled);
    for (Thread* t : threads) {
        uint32_t code = 9;
        EXPECT_TRUE(plat::GetThreadExitCode(t, &code));
        EXPECT_EQ(code, 0u);
        plat::CloseThread(t);
    }
    EXPECT_EQ(onUi.load(), workers * requests);
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST_F(UiThread, WaitUntilServesNotifiesAndTimesOut) {
    std::atomic<int> onUi{0}, elsewhere{0};
    Asker asker{&onUi, &elsewhere, 5};
    Thread* t = plat::CreateThread(AskManyTimes, &asker, false);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(plat::WaitUntil([&] { return asker.lastReturnMs.load() != 0; }, 20000));
    EXPECT_EQ(onUi.load(), 5);
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);

    // A notification wakes a waiter that does not poll.
    std::atomic<bool> flag{false};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flag.store(true);
        plat::NotifyWaiters();
    });
    uint32_t start = plat::ClockMs();
    EXPECT_TRUE(plat::WaitUntil([&] { return flag.load(); }, 20000));
    EXPECT_LT(plat::ClockMs() - start, 5000u);
    setter.join();

    // Polling sees a change nobody announced; without either, a time-out.
    uint32_t due = plat::ClockMs() + 30;
    EXPECT_TRUE(plat::WaitUntil([&] { return plat::ClockMs() >= due; }, 20000, 5));
    start = plat::ClockMs();
    EXPECT_FALSE(plat::WaitUntil([] { return false; }, 40));
    EXPECT_GE(plat::ClockMs() - start, 39u);
    EXPECT_FALSE(plat::WaitUntil([] { return false; }, 0));
}

TEST_F(UiThread, WaitForProcessServesRequests) {
    std::string helper = plat::ProgramDir() + "/platform_test_helper";
    plat::Process* p = plat::SpawnProcess(helper, {"sleep", "400"});
    ASSERT_NE(p, nullptr);
    std::atomic<int> onUi{0}, elsewhere{0};
    Asker asker{&onUi, &elsewhere, 3};
    Thread* t = plat::CreateThread(AskManyTimes, &asker, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(plat::WaitForProcess(p, 20000), WaitResult::Signaled);
    uint32_t ended = plat::ClockMs();
    // The worker was answered while the UI thread waited for the program.
    EXPECT_NE(asker.lastReturnMs.load(), 0u);
    EXPECT_LE(asker.lastReturnMs.load(), ended + 1);
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);
    plat::CloseProcess(p);
}

TEST_F(UiThread, PostedRequestsRunInOrderAndWakeTheEventLoop) {
    static std::atomic<int> wakes;
    wakes = 0;
    auto* previous = plat::detail::UiWakeHook();
    plat::detail::SetUiWakeHook([] { wakes.fetch_add(1); });
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) plat::PostToUiThread([&order, i] { order.push_back(i); });
    });
    poster.join();
    plat::detail::SetUiWakeHook(previous);
    EXPECT_EQ(wakes.load(), 3);
    EXPECT_TRUE(order.empty()) << "a post runs only when the UI thread serves";
    plat::ServeUiRequests();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // On the UI thread itself a synchronous request runs inline.
    bool ran = false;
    EXPECT_TRUE(plat::RunOnUiThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// A worker whose request the UI thread never gets to before it is stopped.
struct Abandoner {
    std::atomic<bool> started{false};
    std::atomic<bool> asking{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    std::atomic<bool> stopFirst{false};
    std::atomic<bool> go{false};
    std::atomic<int>* ran;
};

uint32_t AskThenGiveUp(void* arg) {
    auto* a = static_cast<Abandoner*>(arg);
    a->started.store(true);
    while (!a->go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The request refers to memory that dies when RunOnUiThread returns.
    auto* mine = new int(0);
    a->asking.store(true);
    bool ok = plat::RunOnUiThread([mine, ran = a->ran] {
        *mine = 1;
        ran->fetch_add(1);
    });
    delete mine;
    a->result.store(ok);
    a->returned.store(true);
    return 0;
}

TEST_F(UiThread, StoppedThreadsAbandonTheirRequests) {
    struct Case {
        const char* what;
        bool stopBeforeAsking;
    };
    const Case cases[] = {{"stopped while waiting", false}, {"stopped before asking", true}};
    for (const Case& c : cases) {
        std::atomic<int> ran{0};
        Abandoner a;
        a.ran = &ran;
        Thread* t = plat::CreateThread(AskThenGiveUp, &a, false);
        ASSERT_NE(t, nullptr);
        while (!a.started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (c.stopBeforeAsking) {
            plat::TerminateThread(t, 0);
            a.go.store(true);
        } else {
            a.go.store(true);
            while (!a.asking.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // now inside the wait
            plat::TerminateThread(t, 0);
        }
        // Not serving meanwhile: the worker must give up on its own.
        for (int i = 0; i < 5000 && !a.returned.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(a.returned.load()) << c.what;
        EXPECT_FALSE(a.result.load()) << c.what;
        plat::ServeUiRequests();  // a dropped request must not run now
        EXPECT_EQ(ran.load(), 0) << c.what;
        EXPECT_EQ(plat::WaitForThread(t, 5000), WaitResult::Signaled);
        plat::CloseThread(t);
    }
}

// A handler that ends the very thread whose request it serves, as a stage
// action does: the asker waits for the handler to finish with its state,
// unless the handler waits for the asker's end (then it must not wait).
struct SelfEnding {
    bool handlerWaits;
    std::atomic<Thread*> self{nullptr};
    std::atomic<bool> result{true};
    std::atomic<int> seen{0};
};

uint32_t AskToBeEnded(void* arg) {
    auto* s = static_cast<SelfEnding*>(arg);
    int local = 0;
    bool ok = plat::RunOnUiThread([s, &local] {
        Thread* t = s->self.load();
        plat::TerminateThread(t, 4);
        if (s->handlerWaits) {
            plat::WaitForThread(t, 10000);
            return;  // the asker may be gone: leave its stack alone
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        local = 1;
    });
    s->seen.store(local);
    s->result.store(ok);
    return 0;
}

TEST_F(UiThread, AHandlerMayEndTheThreadThatAsked) {
    struct Case {
        const char* what;
        bool handlerWaits;
        bool result;
        int seen;
        uint32_t maxMs;
    };
    const Case cases[] = {
        {"handler finishes first", false, true, 1, 5000},
        {"handler waits for the asker", true, false, 0, 5000},
    };
    for (const Case& c : cases) {
        SelfEnding s;
        s.handlerWaits = c.handlerWaits;
        Thread* t = plat::CreateThread(AskToBeEnded, &s, true);
        ASSERT_NE(t, nullptr);
        s.self.store(t);
        plat::ResumeThread(t);
        uint32_t start = plat::ClockMs();
        ASSERT_EQ(plat::WaitForThread(t, 20000), WaitResult::Signaled) << c.what;
        EXPECT_LT(plat::ClockMs() - start, c.maxMs) << c.what;
        EXPECT_EQ(s.result.load(), c.result) << c.what;
        EXPECT_EQ(s.seen.load(), c.seen) << c.what;
        uint32_t code = 0;
        EXPECT_TRUE(plat::GetThreadExitCode(t, &code));
        EXPECT_EQ(code, 4u) << c.what;
        plat::CloseThread(t);
    }
}

}  // namespace
