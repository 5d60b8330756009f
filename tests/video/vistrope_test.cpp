// SPDX-License-Identifier: GPL-3.0-or-later
// The real vistrope in a second process over the real socket: the stage
// order and titles, the counts, the command words, a close by the user in
// every stage, and a start by hand. vistrope's trace file tells what it
// did; quobrix's side is the real video link or the layer's pipe.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "children.h"
#include "plat/display.h"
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
namespace fs = std::filesystem;

struct Stage {
    int stage = -1;
    std::string title;
    int elapsed[6] = {};
    int rectcount1 = 0, rectcount2 = 0, fewest = 0, command = 0;
};

struct Trace {
    std::vector<Stage> stages;
    std::vector<std::string> boxes;  // "caption: text"
    std::string newest;              // title of the last window of test 5
    std::map<std::string, std::string> work;  // what a test counted it did, by test
};

std::string quoted(std::istringstream& in) {
    std::string word, out;
    in >> std::ws;
    std::getline(in, out, '"');
    std::getline(in, out, '"');
    return out;
}

Trace read_trace(const std::string& path) {
    Trace t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "stage") {
            Stage s;
            std::string skip;
            ls >> s.stage >> skip >> skip >> skip >> skip;  // at N ms: title
            s.title = quoted(ls);
            ls >> skip;
            for (int& e : s.elapsed) ls >> e;
            ls >> skip >> s.rectcount1 >> s.rectcount2 >> skip >> s.fewest >> skip >> s.command;
            t.stages.push_back(s);
        } else if (word == "box") {
            std::string caption = quoted(ls);
            t.boxes.push_back(caption + ": " + quoted(ls));
        } else if (word == "newest") {
            t.newest = quoted(ls);
        } else if (word == "work") {
            std::string test, rest;
            ls >> test >> std::ws;
            std::getline(ls, rest);
            t.work[test] = rest;
        }
    }
    return t;
}

const char* const kTitles[7] = {"QUOBRIX Figure Drawing Test",    "QUOBRIX Figure Drawing Test",
                                "QUOBRIX Font Scrolling Test",    "QUOBRIX Line/Arc Drawing Test",
                                "QUOBRIX BMP drawing Test",       "QUOBRIX Window Invocation Test",
                                "QUOBRIX 3-D Render Test"};

// Tests 2, 4 and 5 do a fixed amount of work whatever the machine: 50 screens
// of 4 passes over the rows that fit; the tiles that cover the client area
// plus 120, 3, 75, 120 and 3 copies; 100 windows made and destroyed with the
// stack shown 1 + 2 + ... + 100 times each way.
void expect_fixed_amounts_of_work(Trace& t) {
    int rows = -1;
    std::sscanf(t.work["fonts"].c_str(), "rows %d", &rows);
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, 79);
    EXPECT_EQ(t.work["fonts"], "rows " + std::to_string(rows) + " screens 50 passes 200 lines " +
                                   std::to_string(200 * rows));
    int w = 0, h = 0;
    std::sscanf(t.work["bitmaps"].c_str(), "client %d %d", &w, &h);
    auto tiles = [&](int bw, int bh) { return ((w + bw - 1) / bw) * ((h + bh - 1) / bh); };
    EXPECT_GE(w, 1000);
    EXPECT_GE(h, 700);
    std::ostringstream bitmaps;
    bitmaps << "client " << w << " " << h << " copies " << tiles(33, 35) + 120 << " 3 " << tiles(123, 160) + 75
            << " " << tiles(32, 32) + 120 << " 3";
    EXPECT_EQ(t.work["bitmaps"], bitmaps.str());
    EXPECT_EQ(t.work["windows"], "created 100 destroyed 100 shown 10100");
}

class Vistrope : public testing::Test {
protected:
    void SetUp() override {
        trace_ = (fs::path(plat::GetEnv("QBX_TEST_DIR")) / "vistrope.trace").string();
        fs::remove(trace_);
        plat::SetEnv("QBX_VISTROPE_TRACE", trace_);
        // Nobody answers vistrope's boxes here: they go to its trace.
        plat::SetEnv("QBX_BATCH", "1");
        set_video_program(VISTROPE);
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        plat::UnsetEnv("QBX_VISTROPE_TRACE");
        plat::UnsetEnv("QBX_VISTROPE_CLOSE_AT");
        set_video_program(nullptr);
        if (HasFailure()) {
            std::ifstream in(trace_);
            std::cerr << "vistrope's trace:\n" << in.rdbuf();
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(plat::PipePath(kPipe))));
        EXPECT_EQ(count_children(), 0);
    }
    std::string trace_;
};

// The stages a run went through: in order, each entered once with its title
// (stage 1's notification comes before its layout, so it still has test 1's).
void expect_stages_in_order(const Trace& t, int last) {
    ASSERT_EQ(static_cast<int>(t.stages.size()), last + 1);
    for (int k = 0; k <= last; ++k) {
        EXPECT_EQ(t.stages[k].stage, k);
        if (k > 0) {
            EXPECT_EQ(t.stages[k].title, kTitles[k - 1]) << "stage " << k;
        }
    }
}

TEST_F(Vistrope, StandardRunGoesThroughTheTestsInOrderAndSendsItsRecord) {
    StartProcess();
    Trace t = read_trace(trace_);
    expect_stages_in_order(t, 7);
    const Stage& last = t.stages.back();
    for (int i = 0; i < 5; ++i) EXPECT_GT(last.elapsed[i], 0) << "test " << i + 1;
    EXPECT_EQ(last.command, 0);
    EXPECT_EQ(last.rectcount1 % 3, 0);
    EXPECT_GE(last.rectcount1, 4 * 1200);
    EXPECT_GE(last.rectcount2, 2200);
    EXPECT_GE(t.stages[1].fewest, 600) << "the grid comes at the first threshold";
    EXPECT_GE(t.stages[2].fewest, 1200);
    EXPECT_EQ(t.newest, "Window #100");
    // The record is what vistrope measured, field by field.
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(times.elapsed1, last.elapsed[0]);
    EXPECT_EQ(times.elapsed2, last.elapsed[1]);
    EXPECT_EQ(times.elapsed3, last.elapsed[2]);
    EXPECT_EQ(times.elapsed4, last.elapsed[3]);
    EXPECT_EQ(times.elapsed5, last.elapsed[4]);
    EXPECT_EQ(times.elapsed6, last.elapsed[5]);
    EXPECT_EQ(times.rectcount1, last.rectcount1);
    EXPECT_EQ(times.rectcount2, last.rectcount2);
    // Without an X display no OpenGL context can be made: the 3-D test is
    // then not measured.
    if (plat::GetEnv("DISPLAY").empty())
        EXPECT_EQ(times.elapsed6, 0);
    else
        EXPECT_GT(times.elapsed6, 0);
    expect_fixed_amounts_of_work(t);
}

// The user closes vistrope's window in a stage: it ends at once, writes
// nothing, and quobrix reports a broken read with no record.
TEST_F(Vistrope, ClosedByTheUserInEachStage) {
    for (int stage = 0; stage <= 6; ++stage) {
        SCOPED_TRACE(stage);
        fs::remove(trace_);
        plat::SetEnv("QBX_VISTROPE_CLOSE_AT", std::to_string(stage));
        StartProcess();
        EXPECT_EQ(times.elapsed1, 0);
        EXPECT_EQ(times.rectcount1, 0);
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Bad Read Handle!");
        Trace t = read_trace(trace_);
        ASSERT_FALSE(t.stages.empty());
        // The close is a queued message, as a user's click is: on a busy
        // machine the next stage may begin before it is handled, but no
        // test after that one.
        EXPECT_GE(t.stages.back().stage, stage);
        EXPECT_LE(t.stages.back().stage, stage + 1) << "tests went on after the close";
    }
}

// quobrix only sends 0; the protocol also has 1 (long thresholds) and
// ignores other words.
TEST_F(Vistrope, CommandWordsOtherThanZeroOrOneAreIgnoredAndOneRunsLong) {
    plat::SetEnv("QBX_VISTROPE_CLOSE_AT", "3");
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    plat::Process* child = plat::SpawnProcess(VISTROPE, {});
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(plat::ConnectPipe(server, child, 30000));
    const unsigned char words[] = {7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0};
    ASSERT_TRUE(plat::WritePipe(server, words, sizeof words, nullptr));
    char rec[32];
    size_t got = 0;
    EXPECT_FALSE(plat::ReadPipe(server, rec, sizeof rec, &got, child, 120000));
    EXPECT_EQ(plat::GetLastError(), plat::kErrBrokenPipe) << "closed in stage 3: nothing written";
    EXPECT_EQ(plat::WaitForProcess(child, 10000), plat::WaitResult::Signaled);
    plat::CloseProcess(child);
    plat::ClosePipe(server);

    Trace t = read_trace(trace_);
    expect_stages_in_order(t, 3);
    ASSERT_EQ(t.stages.size(), 4u);
    EXPECT_EQ(t.stages[3].command, 1);
    EXPECT_GE(t.stages[1].fewest, 6000) << "long run: the grid at 6000";
    EXPECT_GE(t.stages[2].rectcount1, 4 * 12000) << "long run: the end at 12000";
    EXPECT_TRUE(t.boxes.empty());
}

// Started by hand, without quobrix: the pipe cannot be opened, the tests
// still run with the standard thresholds.
TEST_F(Vistrope, StartedByHandRunsTheTestsWithTheStandardThresholds) {
    plat::SetEnv("QBX_VISTROPE_CLOSE_AT", "3");
    plat::Process* child = plat::SpawnProcess(VISTROPE, {});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(plat::WaitForProcess(child, 120000), plat::WaitResult::Signaled);
    EXPECT_EQ(plat::ProcessExitCode(child), 0);
    plat::CloseProcess(child);
    Trace t = read_trace(trace_);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0], "Exception: Could not open file for read");
    expect_stages_in_order(t, 3);
    ASSERT_EQ(t.stages.size(), 4u);
    EXPECT_EQ(t.stages[3].command, 0);
    EXPECT_GE(t.stages[2].fewest, 1200);
    EXPECT_LT(t.stages[2].fewest, 6000) << "standard thresholds: the end when the last window has 1200";
}

// The rows of vistrope's failure table that concern the pipe once it is
// open: a command word that cannot be read (the server hangs up) still
// starts test 1; a record that cannot be written to a server that has gone
// ends the program quietly.
TEST_F(Vistrope, ReadFailureStartsTheTestsAndAWriteToAGoneServerEndsQuietly) {
    struct Row {
        bool sendWord;
        const char* closeAt;
    };
    for (const Row row : {Row{false, "2"}, Row{true, ""}}) {
        SCOPED_TRACE(row.sendWord);
        fs::remove(trace_);
        plat::SetEnv("QBX_VISTROPE_CLOSE_AT", row.closeAt);
        plat::Pipe* server = plat::CreatePipeServer(kPipe);
        ASSERT_NE(server, nullptr);
        plat::Process* child = plat::SpawnProcess(VISTROPE, {});
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(plat::ConnectPipe(server, child, 30000));
        if (row.sendWord) {
            const unsigned char zero[4] = {0, 0, 0, 0};
            ASSERT_TRUE(plat::WritePipe(server, zero, sizeof zero, nullptr));
            ASSERT_TRUE(plat::FlushPipe(server, 5000));
        }
        plat::ClosePipe(server);
        EXPECT_EQ(plat::WaitForProcess(child, 120000), plat::WaitResult::Signaled);
        EXPECT_EQ(plat::ProcessExitCode(child), 0);
        plat::CloseProcess(child);
        Trace t = read_trace(trace_);
        if (!row.sendWord) {
            ASSERT_EQ(t.boxes.size(), 1u);
            EXPECT_EQ(t.boxes[0], "Operation Failed: " + plat::ErrorText(plat::kErrBrokenPipe));
            expect_stages_in_order(t, 2);
        } else if (!plat::GetEnv("DISPLAY").empty()) {
            EXPECT_TRUE(t.boxes.empty()) << "a broken pipe at the end shows nothing";
            expect_stages_in_order(t, 7);
        }
    }
}

// A server that is not there yet when vistrope first looks (the pipe's
// name gone for a moment) is looked for again, for a bounded time.
TEST_F(Vistrope, AServerThatComesLateIsStillFound) {
    plat::SetEnv("QBX_VISTROPE_CLOSE_AT", "1");
    plat::Process* child = plat::SpawnProcess(VISTROPE, {});
    ASSERT_NE(child, nullptr);
    plat::Sleep(2000);
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(plat::ConnectPipe(server, child, 30000));
    const unsigned char zero[4] = {0, 0, 0, 0};
    EXPECT_TRUE(plat::WritePipe(server, zero, sizeof zero, nullptr));
    EXPECT_EQ(plat::WaitForProcess(child, 120000), plat::WaitResult::Signaled);
    plat::CloseProcess(child);
    plat::ClosePipe(server);
    Trace t = read_trace(trace_);
    EXPECT_TRUE(t.boxes.empty());
    ASSERT_FALSE(t.stages.empty());
    EXPECT_EQ(t.stages.back().command, 0);
}

bool ended_or_zombie(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
}

int only_child_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    in >> child;
    return child;
}

// quobrix ended in the middle of its video test: SIGINT and SIGTERM end
// vistrope and remove the pipe's socket before quobrix ends by the signal;
// SIGKILL, which nothing catches, still takes vistrope with it.
TEST_F(Vistrope, EndingQuobrixEndsVistrope) {
    if (plat::GetEnv("DISPLAY").empty()) GTEST_SKIP() << "the batch video test needs an X display";
    struct Row {
        int sig;
        bool socketRemoved;
    };
    for (const Row row : {Row{SIGINT, true}, Row{SIGTERM, true}, Row{SIGKILL, false}}) {
        SCOPED_TRACE(row.sig);
        fs::remove(trace_);
        plat::Process* q = plat::SpawnProcess(QUOBRIX, {"--batch", "--tests", "video"});
        ASSERT_NE(q, nullptr);
        // vistrope has begun its first test.
        ASSERT_TRUE(plat::WaitUntil([&] { return !read_trace(trace_).stages.empty() || plat::ProcessEnded(q); },
                                    60000, 20));
        const int vis = only_child_of(plat::ProcessId(q));
        ASSERT_GT(vis, 0);
        ASSERT_TRUE(fs::exists(fs::symlink_status(plat::PipePath(kPipe))));
        kill(plat::ProcessId(q), row.sig);
        ASSERT_EQ(plat::WaitForProcess(q, 20000), plat::WaitResult::Signaled);
        EXPECT_EQ(plat::ProcessExitCode(q), 128 + row.sig) << "quobrix ends by the signal";
        plat::CloseProcess(q);
        // At once: the whole of its tests takes longer than this.
        EXPECT_TRUE(plat::WaitUntil([vis] { return ended_or_zombie(vis); }, 3000, 10)) << "vistrope still runs";
        EXPECT_EQ(fs::exists(fs::symlink_status(plat::PipePath(kPipe))), !row.socketRemoved);
        fs::remove(plat::PipePath(kPipe));  // what a killed server leaves, the next one replaces
    }
}

// Batch mode: quobrix's own windows stay offscreen, the screen check asks
// the real display, and the video section runs the real vistrope on it.
TEST_F(Vistrope, BatchRunOfTheVideoSectionUsesTheRealDisplay) {
    if (plat::GetEnv("DISPLAY").empty()) GTEST_SKIP() << "needs an X display";
    plat::Size s = plat::DisplayScreenSize();
    EXPECT_EQ(s.cx, 1280);
    EXPECT_EQ(s.cy, 1024);
    std::string out = (fs::path(plat::GetEnv("QBX_TEST_DIR")) / "video.bmf").string();
    plat::Process* q = plat::SpawnProcess(QUOBRIX, {"--batch", "--tests", "video", "--out", out});
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(plat::WaitForProcess(q, 120000), plat::WaitResult::Signaled);
    int code = plat::ProcessExitCode(q);
    plat::CloseProcess(q);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[4], "Performing Video Test ... ");
    Trace t = read_trace(trace_);
    ASSERT_FALSE(t.stages.empty()) << "vistrope ran";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t.stages.back().stage, 7);
    ASSERT_GE(lines.size(), 13u);
    const char* const starts[6] = {"1.) Figure Drawing Test:  ", "2.) Font Scrolling Test:  ",
                                   "3.) Line/Arc Drawing Test:  ", "4.) BMP Drawing Test:  ",
                                   "5.) Window Invocation Test:  ", "6.) 3-D Rendering Test:  "};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[6 + i].rfind(starts[i], 0), 0u) << lines[6 + i];
}

}  // namespace
