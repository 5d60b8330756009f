// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler and memory counters a timing study reads: each counter must
// come from its own field (a field read one place off shows here).
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>

#include "plat/memory.h"
#include "plat/thread.h"
#include "plat/thread_stats.h"

namespace {

struct Seen {
    bool read = false;
    plat::ThreadCounters before, afterTouch, afterSleeps;
    int runningOn = -2;
};

constexpr int kPages = 200;

// Keeps the calling thread where it runs now: it cannot migrate.
void StayOnThisProcessor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Touches kPages fresh pages, then waits three times, on one processor.
uint32_t TouchAndSleep(void* arg) {
    auto* seen = static_cast<Seen*>(arg);
    StayOnThisProcessor();
    const int tid = plat::CurrentThreadKernelId();
    seen->read = plat::ReadThreadCounters(tid, &seen->before);
    auto* block = static_cast<volatile char*>(plat::AllocatePages(kPages * 4096));
    for (int i = 0; i < kPages; ++i) block[i * 4096] = 1;
    seen->read = seen->read && plat::ReadThreadCounters(tid, &seen->afterTouch);
    for (int i = 0; i < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    seen->read = seen->read && plat::ReadThreadCounters(tid, &seen->afterSleeps);
    seen->runningOn = sched_getcpu();
    plat::FreePages(const_cast<char*>(block));
    return 0;
}

TEST(ThreadStats, FreshPagesCountAsMinorFaultsAndWaitsAsVoluntarySwitches) {
    Seen seen;
    plat::Thread* t = plat::CreateThread(TouchAndSleep, &seen, false);
    ASSERT_NE(t, nullptr);
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);
    ASSERT_TRUE(seen.read);
    // Every page faults once; a sanitizer's shadow pages fault beside them
    // (three more per page under the thread sanitizer). The flags field next
    // to the count would read in the millions, the children's count as 0.
    const uint64_t faults = seen.afterTouch.minorFaults - seen.before.minorFaults;
    EXPECT_GE(faults, static_cast<uint64_t>(kPages));
    EXPECT_LT(faults, static_cast<uint64_t>(5 * kPages));
    EXPECT_EQ(seen.afterTouch.majorFaults, seen.before.majorFaults);
    EXPECT_GE(seen.afterSleeps.voluntarySwitches - seen.afterTouch.voluntarySwitches, 3u);
    // Pinned: it ran where it was, and never moved after the first reading.
    EXPECT_EQ(seen.afterSleeps.lastCpu, seen.runningOn);
    EXPECT_EQ(seen.afterSleeps.migrations, seen.before.migrations);
}

TEST(ThreadStats, AThreadThatIsNotThereCannotBeRead) {
    plat::ThreadCounters c;
    c.minorFaults = 7;
    EXPECT_FALSE(plat::ReadThreadCounters(-1, &c));
    EXPECT_EQ(c.minorFaults, 7u);
}

TEST(ThreadStats, HugePageModeIsOneTheSystemNames) {
    const std::string mode = plat::TransparentHugePagesMode();
    if (mode.empty()) GTEST_SKIP() << "no transparent huge pages on this system";
    EXPECT_TRUE(mode == "always" || mode == "madvise" || mode == "never") << mode;
}

}  // namespace
