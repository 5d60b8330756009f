// SPDX-License-Identifier: GPL-3.0-or-later
// Child programs: exit codes, failures to start, waits, kill and reaping.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/clock.h"
#include "plat/error.h"
#include "plat/process.h"
#include "plat/sysinfo.h"
#include "plat/thread.h"

namespace {

using plat::Process;
using plat::WaitResult;

// Relies on the helper program lying in the directory that ProgramDir reports.
std::string Helper() { return plat::ProgramDir() + "/platform_test_helper"; }

// Falls back to the system's temporary directory when QBX_TEST_DIR is not set. A directory that
// already exists is no error, so several tests can call this.
std::filesystem::path ScratchDir() {
    const char* dir = std::getenv("QBX_TEST_DIR");
    std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path();
    p /= "process";
    std::filesystem::create_directories(p);
    return p;
}

TEST(Processes, ExitCodesComeBack) {
    // 255 is the largest code an exit status can carry. The helper ends with 100 when its
    // arguments do not arrive, so a match also shows that they were passed on.
    for (int code : {0, 3, 255}) {
        Process* p = plat::SpawnProcess(Helper(), {"exit", std::to_string(code)});
        ASSERT_NE(p, nullptr) << code;
        EXPECT_GT(plat::ProcessId(p), 0);
        EXPECT_EQ(plat::WaitForProcess(p, 20000), WaitResult::Signaled) << code;
        EXPECT_TRUE(plat::ProcessEnded(p));
        EXPECT_EQ(plat::ProcessExitCode(p), code);
        plat::CloseProcess(p);
    }
}

TEST(Processes, ProgramsThatCannotStartFailWithAnError) {
    std::filesystem::path dir = ScratchDir();
    std::filesystem::path plain = dir / "not-a-program";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    // Without an execute bit the start fails with EACCES, even for root.
    chmod(plain.c_str(), 0644);
    struct Case {
        const char* what;
        std::string path;
        uint32_t error;
    };
    const Case cases[] = {
        {"missing", (dir / "no-such-program").string(), ENOENT},
        {"not executable", plain.string(), EACCES},
        {"a directory", dir.string(), EACCES},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error left by the one before cannot pass for this one.
        plat::SetLastError(0);
        EXPECT_EQ(plat::SpawnProcess(c.path, {}), nullptr) << c.what;
        EXPECT_EQ(plat::GetLastError(), c.error) << c.what;
    }
}

// The same wait from the user-interface thread and from a worker thread.
struct WaitJob {
    // Lives on the stack of WaitFrom, which must not return before the worker has finished with
    // it.
    Process* p;
    uint32_t timeoutMs;
    WaitResult result;
};
uint32_t WaitOnWorker(void* arg) {
    auto* j = static_cast<WaitJob*>(arg);
    j->result = plat::WaitForProcess(j->p, j->timeoutMs);
    return 0;
}
WaitResult WaitFrom(bool worker, Process* p, uint32_t timeoutMs) {
    if (!worker) return plat::WaitForProcess(p, timeoutMs);
    // Starts as Failed, so a worker that never ran cannot look like a time-out or a finished wait.
    WaitJob job{p, timeoutMs, WaitResult::Failed};
    plat::Thread* t = plat::CreateThread(WaitOnWorker, &job, false);
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);
    return job.result;
}

TEST(Processes, WaitsTimeOutAndKillEndsTheProgram) {
    for (bool worker : {false, true}) {
        Process* p = plat::SpawnProcess(Helper(), {"sleep", "20000"});
        ASSERT_NE(p, nullptr);
        uint32_t start = plat::ClockMs();
        EXPECT_EQ(WaitFrom(worker, p, 60), WaitResult::Timeout) << worker;
        // One millisecond of slack for clock rounding: a wait of 60 may measure as 59.
        EXPECT_GE(plat::ClockMs() - start, 59u);
        EXPECT_FALSE(plat::ProcessEnded(p));
        EXPECT_EQ(plat::ProcessExitCode(p), -1);
        EXPECT_TRUE(plat::KillProcess(p));
        EXPECT_EQ(WaitFrom(worker, p, plat::kInfinite), WaitResult::Signaled) << worker;
        // A program ended by a signal reports 128 plus the signal's number, as shells do: 128 + 9
        // = 137 here.
        EXPECT_EQ(plat::ProcessExitCode(p), 128 + SIGKILL);
        EXPECT_TRUE(plat::KillProcess(p)) << "killing an ended program is harmless";
        plat::CloseProcess(p);
    }
}

TEST(Processes, CloseKillsAndReapsARunningProgram) {
    Process* p = plat::SpawnProcess(Helper(), {"sleep", "20000"});
    ASSERT_NE(p, nullptr);
    // Read before the close, because the handle is gone afterwards.
    pid_t pid = plat::ProcessId(p);
    uint32_t start = plat::ClockMs();
    plat::CloseProcess(p);
    // Far below the helper's 20 s sleep, so a close that merely waited for the program would fail.
    EXPECT_LT(plat::ClockMs() - start, 5000u);
    int status = 0;
    // A zombie would return its pid and a running child 0. Only a child already reaped gives -1
    // with ECHILD.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1) << "left a zombie";
    EXPECT_EQ(errno, ECHILD);
}

TEST(Processes, ExitProcessFlushesBufferedOutput) {
    std::filesystem::path out = ScratchDir() / "flushed.txt";
    Process* p = plat::SpawnProcess(Helper(), {"flush", out.string()});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(plat::WaitForProcess(p, 20000), WaitResult::Signaled);
    EXPECT_EQ(plat::ProcessExitCode(p), 7);
    plat::CloseProcess(p);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The helper writes no newline and the file is fully buffered, so an exit without flushing
    // would lose this text.
    EXPECT_EQ(text.str(), "stdio iostream");
}

}  // namespace
