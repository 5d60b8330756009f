// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the last error and the processor facts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "plat/clock.h"
#include "plat/error.h"
#include "plat/sysinfo.h"

namespace {

// Compares small platform services with what the system itself reports: the clock with a real
// sleep, the last error with a second thread and strerror, and the processor count and program
// directory with sysconf and /proc/self/exe. The tests share no state of their own and can run in
// any order.
TEST(Clock, MonotonicMillisecondsOfWallTime) {
    uint32_t last = plat::ClockMs();
    for (int i = 0; i < 10000; ++i) {
        uint32_t now = plat::ClockMs();
        ASSERT_GE(now, last);
        last = now;
    }
    // Sleeping costs no CPU time: a CPU clock would hardly move here.
    uint32_t start = plat::ClockMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    uint32_t elapsed = plat::ClockMs() - start;
    EXPECT_GE(elapsed, 120u);
    // The wide limit leaves room for a busy machine and still rejects a finer unit: 120 ms in
    // microseconds would be 120000.
    EXPECT_LT(elapsed, 2000u) << "not milliseconds";
    // Counted from program start, not from some epoch.
    EXPECT_LT(plat::ClockMs(), 24u * 3600 * 1000);
}

TEST(LastError, PerThreadWithTexts) {
    plat::SetLastError(1234);
    // Starts at 1 so that the expected 0 can only come from the other thread.
    uint32_t seen = 1;
    std::thread other([&] {
        seen = plat::GetLastError();
        plat::SetLastError(5);
    });
    // The join makes it safe to read seen, and puts the other thread's 5 before the check that
    // this thread still has 1234.
    other.join();
    EXPECT_EQ(seen, 0u) << "a new thread starts without an error";
    EXPECT_EQ(plat::GetLastError(), 1234u);

    errno = ENOENT;
    EXPECT_EQ(plat::SetLastErrorFromErrno(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(plat::GetLastError(), static_cast<uint32_t>(ENOENT));

    struct Case {
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, std::strerror(ENOENT)},
        {EACCES, std::strerror(EACCES)},
        {plat::kErrPipeBusy, "All instances of the pipe are busy."},
        {plat::kErrNoData, "The pipe is being closed."},
        {plat::kErrBrokenPipe, "The pipe has been ended."},
        {plat::kErrPipeConnected, "A process is already connected to the other end of the pipe."},
    };
    // System error numbers and the pipe codes go through the same lookup; an unknown code must
    // still give some text.
    for (const Case& c : cases) EXPECT_EQ(plat::ErrorText(c.code), c.text) << c.code;
    EXPECT_FALSE(plat::ErrorText(999999).empty());
}

TEST(SysInfo, ProcessorsAndProgramDir) {
    EXPECT_GE(plat::ProcessorCount(), 1);
    EXPECT_EQ(plat::ProcessorCount(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
#if defined(__x86_64__)
    EXPECT_EQ(plat::ProcessorType(), 586);
#elif !defined(__i386__)
    EXPECT_EQ(plat::ProcessorType(), 0);
#endif
    std::string dir = plat::ProgramDir();
    ASSERT_FALSE(dir.empty());
    // Callers append "/" and a file name, as the last check here does.
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(std::filesystem::path(dir), std::filesystem::read_symlink("/proc/self/exe").parent_path());
    EXPECT_TRUE(std::filesystem::exists(dir + "/platform_posix_tests"));
}

}  // namespace
