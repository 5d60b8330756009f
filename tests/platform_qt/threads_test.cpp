// SPDX-License-Identifier: GPL-3.0-or-later
// Other threads and the user-interface thread: message boxes raised by a
// worker while the user-interface thread waits for it, synchronous sends,
// windows created from a worker, senders that are asked to stop, and
// callers that a procedure ends while it serves them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "plat/draw.h"
#include "plat/msgbox.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "recorder.h"
#include "support/msgbox_recorder.h"

namespace {

using plat::Msg;

// Checks how worker threads and the user-interface thread deal with each other. The test itself
// runs on the user-interface thread and starts workers that raise message boxes, send, post, or
// create windows. Such a call is carried out on the user-interface thread, which serves it while
// it waits for the worker or runs its loop. Job structs on the test's stack carry arguments in and
// results out, so a test must see its worker end before it returns. The later tests end a worker
// while its call is waiting or being served.
constexpr uint32_t kFrame = plat::kStyleOverlapped | plat::kStyleVisible;

class ThreadsTest : public testing::Test {
protected:
    // Boxes recorded by an earlier test and never fetched would otherwise count in this one.
    void SetUp() override { qbxtest::TakeMessageBoxes(); }
    void TearDown() override {
        // The reaction goes before the pending events are run. The lambdas in these tests refer to
        // locals of the test body, which are gone by now, so a late message must not reach them.
        qttest::SetReaction(nullptr);
        plat::ProcessPendingEvents();
    }
    // Runs `proc(arg)` on a worker and waits on this (the user-interface) thread.
    static uint32_t RunWorker(plat::ThreadProc proc, void* arg) {
        // The wait also serves the worker's requests, which is what lets a worker call into
        // windows and boxes while this thread stands still here. The twenty seconds turn a hang
        // into a failure.
        plat::Thread* t = plat::CreateThread(proc, arg, false);
        EXPECT_NE(t, nullptr);
        EXPECT_EQ(plat::WaitForThread(t, 20000), plat::WaitResult::Signaled);
        uint32_t code = 0;
        plat::GetThreadExitCode(t, &code);
        plat::CloseThread(t);
        return code;
    }
};

// Filled in by the worker. Both fields start at values the test does not expect, so a worker that
// did nothing is noticed.
struct BoxJob {
    plat::Answer answer = plat::Answer::None;
    bool onUiThread = true;
};

uint32_t RaiseBox(void* arg) {
    auto* job = static_cast<BoxJob*>(arg);
    job->onUiThread = plat::IsUiThread();
    // The last argument picks the default button counted from 0, so 1 means Cancel in RetryCancel.
    job->answer = plat::MessageBox(nullptr, "Disk full", "Disk Exception!", plat::Icon::Stop, plat::Buttons::RetryCancel, 1);
    return 0;
}

TEST_F(ThreadsTest, WorkerBoxIsAnsweredWhileTheUiThreadWaitsForIt) {
    BoxJob job;
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Retry});
    RunWorker(&RaiseBox, &job);  // would hang if the wait did not serve the box
    EXPECT_FALSE(job.onUiThread);
    EXPECT_EQ(job.answer, plat::Answer::Retry);
    // Fetched before the second worker runs, so exactly one request is expected.
    std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Disk full");
    EXPECT_EQ(boxes[0].caption, "Disk Exception!");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Stop);
    EXPECT_EQ(boxes[0].buttons, plat::Buttons::RetryCancel);
    EXPECT_EQ(boxes[0].defaultButton, 1);
    // Without a queued answer the box gives its default button.
    RunWorker(&RaiseBox, &job);
    EXPECT_EQ(job.answer, plat::Answer::Cancel);
}

TEST_F(ThreadsTest, HandlerRunsOnTheUiThread) {
    std::atomic<bool> handlerOnUi{false};
    // This handler takes the place of the recorder. It refers to a local variable, so the recorder
    // has to be installed again before the test returns.
    plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) {
        handlerOnUi = plat::IsUiThread();
        return plat::Answer::Ignore;
    });
    BoxJob job;
    RunWorker(&RaiseBox, &job);
    EXPECT_TRUE(handlerOnUi);
    EXPECT_EQ(job.answer, plat::Answer::Ignore);
    qbxtest::InstallMessageBoxRecorder();
}

// The index counts the buttons in the order of the set's name: AbortRetryIgnore with 1 is Retry.
// An index beyond either end, such as 3 for Ok or -1, falls back to the first button.
TEST(MessageBoxDefaults, DefaultAnswerFollowsButtonsAndIndex) {
    struct Case {
        plat::Buttons buttons;
        int index;
        plat::Answer answer;
    } cases[] = {
        {plat::Buttons::Ok, 0, plat::Answer::Ok},
        {plat::Buttons::Ok, 3, plat::Answer::Ok},  // out of range: the first
        {plat::Buttons::OkCancel, 1, plat::Answer::Cancel},
        {plat::Buttons::YesNo, 0, plat::Answer::Yes},
        {plat::Buttons::YesNo, 1, plat::Answer::No},
        {plat::Buttons::YesNoCancel, 2, plat::Answer::Cancel},
        {plat::Buttons::RetryCancel, 0, plat::Answer::Retry},
        {plat::Buttons::AbortRetryIgnore, 1, plat::Answer::Retry},
        {plat::Buttons::AbortRetryIgnore, 2, plat::Answer::Ignore},
        {plat::Buttons::AbortRetryIgnore, -1, plat::Answer::Abort},
    };
    for (const Case& c : cases) {
        plat::MessageBoxRequest r;
        r.buttons = c.buttons;
        r.defaultButton = c.index;
        EXPECT_EQ(plat::DefaultAnswer(r), c.answer) << static_cast<int>(c.buttons) << " " << c.index;
    }
}

// The result starts at -1, which differs both from the expected sum and from the 0 an abandoned
// send returns.
struct SendJob {
    plat::Window* w;
    long result = -1;
    bool handledOnUi = false;
};

uint32_t SendFromWorker(void* arg) {
    auto* job = static_cast<SendJob*>(arg);
    job->result = plat::SendMessage(job->w, plat::UserMsg(1), 20, 22);
    return 0;
}

// The handler adds the two parameters, 20 and 22, so the 42 seen by the worker proves that both
// went across and that the result came back.
TEST_F(ThreadsTest, SendFromAWorkerBlocksUntilTheUiThreadHandledIt) {
    plat::Window* w = qttest::Make(kFrame, 50, 50);
    SendJob job{w};
    qttest::SetReaction([&](plat::Window*, Msg m, uintptr_t wp, intptr_t lp) -> std::optional<long> {
        if (m != plat::UserMsg(1)) return std::nullopt;
        job.handledOnUi = plat::IsUiThread();
        return static_cast<long>(wp) + lp;
    });
    RunWorker(&SendFromWorker, &job);
    EXPECT_EQ(job.result, 42);
    EXPECT_TRUE(job.handledOnUi);
    plat::DestroyWindow(w);
}

// Carries the steps of the test: entered says the worker is about to send, go lets it on to its
// second send. The results start at -1, so a 0 must come from SendMessage.
struct StopJob {
    plat::Window* w;
    std::atomic<bool> entered{false}, go{false};
    long before = -1, blocked = -1;
};

uint32_t SendWhenStopped(void* arg) {
    auto* job = static_cast<StopJob*>(arg);
    job->entered = true;
    // Blocks: nobody serves it until the stop request ends the wait.
    job->blocked = plat::SendMessage(job->w, plat::UserMsg(2), 0, 0);
    while (!job->go.load()) std::this_thread::yield();
    // Already asked to stop: no request at all.
    job->before = plat::SendMessage(job->w, plat::UserMsg(2), 0, 0);
    return 0;
}

// This thread deliberately serves nothing while the worker is blocked, so only the stop request
// can end the send. The order is: worker enters, pause, stop request, then go.
TEST_F(ThreadsTest, SenderAskedToStopGetsZeroWithoutBeingServed) {
    plat::Window* w = qttest::Make(kFrame, 50, 50);
    int served = 0;
    qttest::SetReaction([&](plat::Window*, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        if (m != plat::UserMsg(2)) return std::nullopt;
        ++served;
        return 7;
    });
    StopJob job;
    job.w = w;
    plat::Thread* t = plat::CreateThread(&SendWhenStopped, &job, false);
    while (!job.entered.load()) std::this_thread::yield();
    // entered is set just before the send, so the pause gives the worker time to get into it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // into the send, not served
    // This asks the thread to stop and does not cut it off: the worker carries on, makes its
    // second send and returns by itself.
    plat::TerminateThread(t, 3);
    job.go = true;
    // Wait without serving requests.
    for (int i = 0; i < 500 && !plat::ThreadEnded(t); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(plat::ThreadEnded(t));
    EXPECT_EQ(job.blocked, 0);
    EXPECT_EQ(job.before, 0);
    // If the abandoned request were still queued, it would run here and raise served.
    plat::ProcessPendingEvents();
    EXPECT_EQ(served, 0);  // the abandoned request is never run
    plat::CloseThread(t);
    plat::DestroyWindow(w);
}

struct PostJob {
    plat::Window* w;
};

// Posts fifty messages without waiting for any of them. Each carries its number and a heap integer
// of three times that number, which the receiver has to delete.
uint32_t PostFromWorker(void* arg) {
    auto* job = static_cast<PostJob*>(arg);
    for (int i = 0; i < 50; ++i) {
        // The payload is written here and read on the user-interface thread.
        plat::PostMessage(job->w, plat::UserMsg(5), static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(new int(i * 3)));
    }
    return 0;
}

TEST_F(ThreadsTest, PostsFromAWorkerArriveInOrderThroughTheLoop) {
    plat::Window* w = qttest::Make(kFrame, 50, 50);
    std::vector<int> seen;
    bool payloadsRight = true;
    qttest::SetReaction([&](plat::Window*, Msg m, uintptr_t wp, intptr_t lp) -> std::optional<long> {
        if (m != plat::UserMsg(5)) return std::nullopt;
        // Ownership of the integer arrives with the message. Returning 0 below answers the message
        // here, so nothing else sees the pointer after the delete.
        int* payload = reinterpret_cast<int*>(lp);
        payloadsRight = payloadsRight && *payload == static_cast<int>(wp) * 3;
        delete payload;
        seen.push_back(static_cast<int>(wp));
        // The fiftieth message ends the loop. Fewer arrivals would leave RunMessageLoop running.
        if (seen.size() == 50) plat::PostQuitMessage(0);
        return 0;
    });
    PostJob job{w};
    plat::Thread* t = plat::CreateThread(&PostFromWorker, &job, false);
    // The loop runs on this thread while the worker may still be posting, and returns the code
    // given to PostQuitMessage.
    EXPECT_EQ(plat::RunMessageLoop(), 0);  // while the worker posts
    EXPECT_EQ(plat::WaitForThread(t, 20000), plat::WaitResult::Signaled);
    plat::CloseThread(t);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(payloadsRight);
    plat::DestroyWindow(w);
}

// The worker fills the list, and the test reads it after the worker has ended. By then the
// pointers serve only as keys for IsWindow and the recorder.
struct ChildrenJob {
    plat::Window* parent;
    std::vector<plat::Window*> children;
    bool drew = false;
};

// Makes every kind of window call from a worker: create, move, show, draw and destroy. Exit code 1
// means a child could not be created, 2 that one could not be destroyed.
uint32_t CreateChildren(void* arg) {
    auto* job = static_cast<ChildrenJob*>(arg);
    for (int i = 0; i < 100; ++i) {
        plat::CreateParams p;
        p.className = qttest::RecordingClass();
        // Every second child has a caption, so both kinds of frame are covered.
        p.style = plat::kStyleChild | plat::kStyleVisible | (i % 2 ? plat::kStyleCaption : 0u);
        // Lays the children out ten to a row, 30 pixels apart: number 37 goes to 210, 90. At 40
        // pixels wide, neighbours overlap.
        p.x = (i % 10) * 30;
        p.y = (i / 10) * 30;
        p.width = 40;
        p.height = 40;
        p.parent = job->parent;
        plat::Window* c = plat::CreateWindow(p);
        if (!c) return 1;
        job->children.push_back(c);
        plat::MoveWindow(c, p.x + 1, p.y + 1, 41, 41, true);
        plat::ShowWindow(c, plat::Show::Normal);
    }
    plat::DrawContext* dc = plat::GetDC(job->children.back());
    plat::SetPixel(dc, 3, 3, {0, 255, 0});
    // The pixel is read back on the worker through the same context, so drawing and reading both
    // have to work off the user-interface thread.
    job->drew = plat::GetPixel(dc, 3, 3) == plat::Color{0, 255, 0};
    plat::ReleaseDC(job->children.back(), dc);
    for (plat::Window* c : job->children) {
        if (!plat::DestroyWindow(c)) return 2;
    }
    return 0;
}

TEST_F(ThreadsTest, AWorkerCreatesMovesAndDestroysAHundredChildren) {
    plat::Window* frame = qttest::Make(kFrame, 400, 400);
    ChildrenJob job;
    job.parent = frame;
    EXPECT_EQ(RunWorker(&CreateChildren, &job), 0u);
    ASSERT_EQ(job.children.size(), 100u);
    EXPECT_TRUE(job.drew);
    // The record outlives the windows. Whatever came in between, each child must have Create as
    // its first message and Destroy as its last.
    for (plat::Window* c : job.children) {
        EXPECT_FALSE(plat::IsWindow(c));
        std::vector<Msg> msgs = qttest::MsgsOf(c);
        ASSERT_GE(msgs.size(), 2u);
        EXPECT_EQ(msgs.front(), Msg::Create);
        EXPECT_EQ(msgs.back(), Msg::Destroy);
    }
    plat::DestroyWindow(frame);
}

// A worker's call that a procedure answers by ending that very worker, as a
// vistrope stage ends the drawing thread that resized its window: the worker
// returns at once (it must not wait for the procedure that waits for it),
// and the rest of the call, on the user-interface thread, must not touch the
// worker's stack, which is gone by then (the address sanitizer's
// use-after-return check sees it).
struct EndedCaller {
    plat::Window* w = nullptr;
    bool move = false;  // MoveWindow, else SendMessage
    // Set by the test after CreateThread returns. The procedure needs this handle to end the
    // worker, so the worker waits for it before making its call.
    std::atomic<plat::Thread*> self{nullptr};
    // Stays -1 until the worker's call has returned, so it can be told from the failure value 0.
    std::atomic<int> returned{-1};
};

// Writes over 16 KiB of the stack where the finished call had its frames, so that a late access
// finds junk instead of values that still look right. The function is kept out of line to have a
// frame of its own, and volatile keeps the writes from being dropped.
__attribute__((noinline)) void OverwriteStack() {
    volatile char junk[16384];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<char>(0xA5);
}

uint32_t CallAndGetEnded(void* arg) {
    auto* job = static_cast<EndedCaller*>(arg);
    while (job->self.load() == nullptr) std::this_thread::yield();
    // Both calls are brought to one number, with 0 for failure: MoveWindow's false becomes 0, and
    // SendMessage returns 0 when its caller is stopped.
    const long r = job->move ? (plat::MoveWindow(job->w, 10, 10, 240, 160, true) ? 1 : 0)
                             : plat::SendMessage(job->w, plat::UserMsg(7), 1, 2);
    job->returned.store(static_cast<int>(r));
    OverwriteStack();
    return 0;
}

TEST_F(ThreadsTest, AProcedureMayEndTheWorkerWhoseCallItServes) {
    const struct {
        const char* what;
        bool move;
        Msg trigger;
    } cases[] = {
        {"MoveWindow, ended on its Size", true, Msg::Size},
        {"SendMessage, ended by the handler", false, plat::UserMsg(7)},
    };
    for (const auto& c : cases) {
        plat::Window* w = qttest::Make(kFrame, 100, 80);
        EndedCaller job;
        job.w = w;
        job.move = c.move;
        bool ended = false;
        qttest::SetReaction([&](plat::Window* to, Msg m, uintptr_t, intptr_t) -> std::optional<long> {
            // Acts once, on the expected message of this window only. Without ended, a further
            // Size would try to end the same worker again; everything else goes to the default.
            if (to != w || m != c.trigger || ended || job.self.load() == nullptr) return std::nullopt;
            ended = true;
            plat::TerminateThread(job.self.load(), 9);
            // This wait runs inside the procedure, within the test's own WaitForThread. It can
            // succeed only if the worker leaves its call without waiting for this procedure to
            // return.
            EXPECT_EQ(plat::WaitForThread(job.self.load(), 10000), plat::WaitResult::Signaled) << c.what;
            // The worker never gets this 5; it has already returned with 0.
            return 5;
        });
        plat::Thread* t = plat::CreateThread(&CallAndGetEnded, &job, false);
        ASSERT_NE(t, nullptr);
        // Sets the worker off: until now it has been waiting for its own handle.
        job.self.store(t);
        EXPECT_EQ(plat::WaitForThread(t, 20000), plat::WaitResult::Signaled) << c.what;
        EXPECT_TRUE(ended) << c.what;
        EXPECT_EQ(job.returned.load(), 0) << c.what << ": the ended caller gets the failure value";
        if (c.move) {
            // The caller was told 0, but the window did take the new width of 240, because the
            // move goes on after the worker has ended.
            const plat::Rect r = plat::GetWindowRect(w);
            EXPECT_EQ(r.right - r.left, 240) << c.what << ": the move itself is done";
        }
        // The lambda refers to w, job and ended of this pass of the loop, so it is removed before
        // the window is destroyed and before they go out of scope.
        qttest::SetReaction(nullptr);
        plat::CloseThread(t);
        plat::DestroyWindow(w);
    }
}

// No worker is involved: the call is made on the user-interface thread and must be answered
// directly, with the queued No, and recorded once like any other box.
TEST_F(ThreadsTest, BoxFromTheUiThreadItselfUsesTheHandler) {
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});
    EXPECT_EQ(plat::MessageBox(nullptr, "Save?", "Quobrix", plat::Icon::Question, plat::Buttons::YesNo), plat::Answer::No);
    EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 1u);
}

}  // namespace
