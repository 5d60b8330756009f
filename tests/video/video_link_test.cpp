// SPDX-License-Identifier: GPL-3.0-or-later
// StartProcess against a stand-in vistrope in a second process over the real
// socket: one case per way the link can end, each checked for its record,
// its message boxes and what it leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "children.h"
#include "common/run_stop.h"
#include "plat/clock.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/pipe.h"
#include "plat/process.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "support/msgbox_recorder.h"
#include "videolink/times.h"
#include "videolink/vidtest.h"

namespace {

const char* const kPipe = "\\\\.\\pipe\\qbxpipe";

struct Box {
    std::string caption, text;
    plat::Icon icon;
};

class VideoLink : public testing::Test {
protected:
    void SetUp() override {
        set_video_program(FAKE_VISTROPE);
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        plat::UnsetEnv("QBX_FAKE_MODE");
        set_video_program(nullptr);
    }
    // Runs one video test with the stand-in in `mode`; checks that nothing
    // is left over and returns the boxes it raised.
    std::vector<Box> run(const char* mode) {
        plat::SetEnv("QBX_FAKE_MODE", mode);
        StartProcess();
        EXPECT_EQ(hPipe, nullptr);
        EXPECT_EQ(hProcess, nullptr);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(plat::PipePath(kPipe))));
        EXPECT_EQ(count_children(), 0);
        std::vector<Box> boxes;
        for (const auto& r : qbxtest::TakeMessageBoxes()) boxes.push_back({r.caption, r.text, r.icon});
        return boxes;
    }
    static void expect_zero_times() {
        EXPECT_EQ(times.elapsed1, 0);
        EXPECT_EQ(times.elapsed6, 0);
        EXPECT_EQ(times.rectcount1, 0);
        EXPECT_EQ(times.rectcount2, 0);
    }
};

void expect_full_record(int32_t check) {
    EXPECT_EQ(times.elapsed1, 9153);
    EXPECT_EQ(times.elapsed2, 12829);
    EXPECT_EQ(times.elapsed3, 17716);
    EXPECT_EQ(times.elapsed4, 24125);
    EXPECT_EQ(times.elapsed5, 23083);
    EXPECT_EQ(times.elapsed6, 36242);
    EXPECT_EQ(times.rectcount1, 4800) << "the command word sent must be 0";
    EXPECT_EQ(times.rectcount2, check);
}

TEST_F(VideoLink, RecordArrivesInOneOrSeveralWrites) {
    for (const char* mode : {"good", "split"}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(run(mode).empty());
        expect_full_record(0);
    }
}

// Every way the child can fail leaves `times` all zero, raises exactly the
// box of its row, and the next run can make the socket again.
TEST_F(VideoLink, FailuresLeaveNoRecordAndTheNextRunWorks) {
    struct Row {
        const char* mode;
        const char* caption;
        std::string text;
        plat::Icon icon;
    };
    const Row rows[] = {
        {"close", "Pipe Exception", "Bad Read Handle!", plat::Icon::Stop},
        {"short", "Pipe Exception", "Bad Read Handle!", plat::Icon::Stop},
        {"never", "Operation Failed", plat::ErrorText(plat::kErrBrokenPipe), plat::Icon::Exclamation},
        {"crash", "Operation Failed", plat::ErrorText(plat::kErrBrokenPipe), plat::Icon::Exclamation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // A good run first: a failure must not keep its values.
        run("good");
        ASSERT_EQ(times.elapsed1, 9153);
        std::vector<Box> boxes = run(row.mode);
        expect_zero_times();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, row.caption);
        EXPECT_EQ(boxes[0].text, row.text);
        EXPECT_EQ(boxes[0].icon, row.icon);
    }
    EXPECT_TRUE(run("good").empty());
    expect_full_record(0);
}

TEST_F(VideoLink, MissingProgramShowsThePlatformTextAndTheSocketCanBeMadeAgain) {
    std::string missing = std::string(FAKE_VISTROPE) + "-missing";
    set_video_program(missing.c_str());
    std::vector<Box> boxes = run("good");
    expect_zero_times();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Operation Failed");
    EXPECT_EQ(boxes[0].text, plat::ErrorText(2 /* no such file */));
    EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
    set_video_program(FAKE_VISTROPE);
    EXPECT_TRUE(run("good").empty());
    expect_full_record(0);
}

TEST_F(VideoLink, ShortRecordFromAChildThatStaysIsBoundedAndTheChildEnded) {
    uint32_t start = plat::ClockMs();
    std::vector<Box> boxes = run("short_stay");
    EXPECT_LT(plat::ClockMs() - start, 15000u) << "the rest of a record is not waited for for ever";
    expect_zero_times();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bad Read Handle!");
}

// A vistrope that hangs (stopped here) before it connects or while quobrix
// waits for its record: the run ends within the bound, the child is ended
// and the next run works.
TEST_F(VideoLink, AStoppedChildEndsTheRunWithinTheBound) {
    struct Row {
        const char* mode;
        std::string text;
    };
    const Row rows[] = {
        {"stop", "Bad Read Handle!"},
        {"stop_early", plat::ErrorText(110 /* timed out */)},
    };
    set_video_stall_limit(3000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const uint32_t start = plat::ClockMs();
        std::vector<Box> boxes = run(row.mode);
        const uint32_t took = plat::ClockMs() - start;
        EXPECT_GE(took, 2900u) << "the bound counts from the last sign of progress";
        EXPECT_LT(took, 15000u);
        expect_zero_times();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text);
    }
    // The bound is from the last progress, not from the start: a record that
    // comes after more than the bound in all, with progress between, counts.
    EXPECT_TRUE(run("slow").empty());
    expect_full_record(0);
    set_video_stall_limit(0);
}

// A runtime directory deeper than a socket address holds: both ends, in two
// processes, still meet, and nothing is left behind.
TEST_F(VideoLink, WorksInARuntimeDirOfAnyDepth) {
    const std::string saved = plat::GetEnv("XDG_RUNTIME_DIR");
    std::filesystem::path deep = std::filesystem::path(plat::GetEnv("QBX_TEST_DIR")) / std::string(100, 'd') /
                                 std::string(100, 'e');
    std::filesystem::create_directories(deep);
    std::filesystem::permissions(deep, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    plat::SetEnv("XDG_RUNTIME_DIR", deep.string());
    ASSERT_EQ(plat::PipePath(kPipe), deep.string() + "/qbxpipe");
    EXPECT_TRUE(run("good").empty());
    expect_full_record(0);
    plat::SetEnv("XDG_RUNTIME_DIR", saved);
}

TEST_F(VideoLink, SecondClientIsToldBusy) {
    EXPECT_TRUE(run("busy").empty());
    expect_full_record(static_cast<int32_t>(plat::kErrPipeBusy));
}

TEST_F(VideoLink, ClientOfAnotherUserIsRefusedAndOursServed) {
    std::vector<Box> boxes = run("foreign");
    if (times.rectcount2 == -1) GTEST_SKIP() << "connecting as another user needs root";
    EXPECT_TRUE(boxes.empty());
    expect_full_record(1);
}

// Another program of the same user that connects first gets no command word
// and its record is not taken (it ends on the read of the word, status 4);
// the child that was started is served.
TEST_F(VideoLink, OnlyTheChildStartedIsServed) {
    EXPECT_TRUE(run("stranger").empty());
    expect_full_record(4);
}

TEST_F(VideoLink, AnotherServerOfThePipeMakesTheRunFailAtOnce) {
    plat::Pipe* other = plat::CreatePipeServer(kPipe);
    ASSERT_NE(other, nullptr);
    plat::SetEnv("QBX_FAKE_MODE", "good");
    StartProcess();
    std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    plat::ClosePipe(other);
    expect_zero_times();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Operation Failed");
    EXPECT_EQ(boxes[0].text, plat::ErrorText(plat::kErrPipeBusy));
    EXPECT_EQ(count_children(), 0) << "no child is started without a pipe";
}

// The command-word write failing: the child closed its end before quobrix
// wrote. Reached directly, since in a whole run the order is a race.
TEST_F(VideoLink, CommandWordWriteFailures) {
    hPipe = plat::CreatePipeServer(kPipe);
    ASSERT_NE(hPipe, nullptr);
    plat::SetEnv("QBX_FAKE_MODE", "hangup");
    hProcess = plat::SpawnProcess(FAKE_VISTROPE, {});
    ASSERT_NE(hProcess, nullptr);
    ASSERT_EQ(plat::WaitForProcess(hProcess, 10000), plat::WaitResult::Signaled);
    ASSERT_TRUE(plat::ConnectPipe(hPipe, hProcess, 5000));
    EXPECT_EQ(SendCommand(), 0);
    EXPECT_EQ(hProcess, nullptr) << "the process is released when the word cannot be written";
    EXPECT_EQ(DoRead(), 1);
    plat::ClosePipe(hPipe);
    hPipe = nullptr;
    std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Connection with child was already broken!");
    EXPECT_EQ(boxes[0].caption, "Pipe Exception");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Stop);
    EXPECT_EQ(boxes[1].text, "Bad Read Handle!");

    // No pipe at all: any other error.
    EXPECT_EQ(SendCommand(), 0);
    boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bad write handle!");
}

TEST_F(VideoLink, ProgramIsTakenFromOurOwnDirectoryWithoutExe) {
    set_video_program(nullptr);
    std::string path = video_program_path();
    ASSERT_GE(path.size(), 9u);
    EXPECT_EQ(path.substr(path.size() - 9), "/vistrope");
    EXPECT_EQ(path[0], '/');
}

}  // namespace

// The user stops the run while vistrope works (here: has the command and
// says nothing): the wait ends within a read slice of the answer, vistrope
// is ended and reaped, the socket goes, and the record stays empty, with no
// box beyond the question.
TEST_F(VideoLink, StopAskedWhileVistropeRunsEndsItAndLeavesNothing) {
    run_in_progress = 1;
    run_stop_requested = 0;
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    std::atomic<uint32_t> askedAt{0};
    plat::Thread* user = plat::CreateThread(
        [](void* p) -> uint32_t {
            auto* askedAt = static_cast<std::atomic<uint32_t>*>(p);
            plat::Sleep(500);
            plat::RunOnUiThread([askedAt] {
                ask_to_stop_run(nullptr);
                askedAt->store(plat::ClockMs());
            });
            return 0;
        },
        &askedAt, false);
    std::vector<Box> boxes = run("stop");
    const uint32_t ended = plat::ClockMs();
    plat::WaitForThread(user, 5000);
    plat::CloseThread(user);
    expect_zero_times();
    ASSERT_NE(askedAt.load(), 0u);
    EXPECT_LT(ended - askedAt.load(), 1000u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Stop the benchmark run?");
    run_in_progress = 0;
    run_stop_requested = 0;
}
