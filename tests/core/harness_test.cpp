// SPDX-License-Identifier: GPL-3.0-or-later
// The harness driven with stand-in tests: tries counted, rates scripted.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/memory.h"
#include "common/results_log.h"
#include "common/settings.h"
#include "core/harness.h"
#include "kernels/numsort.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/window.h"
#include "support/msgbox_recorder.h"
#include "ui/frame.h"

namespace {

// Must not be empty when a test runs, because the index is taken modulo its size.
std::vector<double> g_rates;
std::atomic<int> g_tries{0};

// Takes the place of the numeric sort. Each call stores the next scripted rate where the harness
// picks up the score of test 0, and the list wraps round when there are more tries than rates, so
// {10.0} would give 10.0 at every try.
uint32_t scripted_test() {
    int k = g_tries++;
    global_numsortstruct.sortspersec = g_rates[static_cast<size_t>(k) % g_rates.size()];
    return 0;
}

class HarnessTest : public testing::Test {
protected:
    void SetUp() override {
        // The progress window's class, as the program registers it at start-up.
        if (!plat::IsClassRegistered("Scroller")) {
            plat::WindowClass wc;
            wc.name = "Scroller";
            wc.proc = ScrollProc;
            wc.background = plat::Background::LightGrey;
            ASSERT_TRUE(plat::RegisterWindowClass(wc));
        }
        nXClnt = 800;
        nYClnt = 600;
        // cpu_tests is shared by the whole program, so the real entry is kept here and TearDown
        // puts it back.
        saved_ = cpu_tests[0].entry;
        cpu_tests[0].entry = scripted_test;
        g_tries = 0;
        // Drops boxes that earlier tests left recorded, so that a test sees only its own.
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        cpu_tests[0].entry = saved_;
        valuelongtest = 0;
        close_progress_window();
    }
    TestFunc saved_ = nullptr;
};

}  // namespace

TEST_F(HarnessTest, TryLimitsOfShortAndLongTests) {
    struct Case {
        const char* name;
        int longtest;
        std::vector<double> rates;
        int tries;
        int result;
        double mean;
    } cases[] = {
        {"short: one try", 0, {50.0}, 1, 0, 50.0},
        {"long, stable at once: five tries", 1, {100.0, 101.0, 99.0, 100.0, 100.0}, 5, 0, 100.0},
        // Standard error 3.5 % of the mean but half-interval 9.8 %: the rule
        // reads the half-interval, so two more rates are kept (the 90, then
        // the 110 give way) before it is 4.4 %.
        {"long, within 5 % only by the standard error: seven tries", 1, {90, 95, 100, 105, 110, 100, 100}, 7, 0,
         100.0},
        // Every new rate lies further out, so none is ever kept: ten tries, then give up.
        {"long, never stable: ten tries", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, -1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        valuelongtest = c.longtest;
        g_rates = c.rates;
        g_tries = 0;
        double mean = -1, stdev = -1;
        uint32_t numtries = 0;
        EXPECT_EQ(bench_with_confidence(0.0f, 0, &mean, &stdev, &numtries), c.result);
        EXPECT_EQ(g_tries.load(), c.tries);
        EXPECT_DOUBLE_EQ(mean, c.mean);
        if (c.longtest == 1) {
            EXPECT_EQ(numtries, static_cast<uint32_t>(c.tries));
        } else {
            EXPECT_EQ(stdev, 0.0);
        }
    }
}

TEST_F(HarnessTest, ProgressCaptionsOfAFullSuite) {
    // Each stand-in reads the progress caption while it runs; the caption
    // then names the test and the share of the suite done before it.
    static std::vector<std::string> seen;
    seen.clear();
    TestFunc saved[kNumTests];
    for (int i = 0; i < kNumTests; ++i) {
        saved[i] = cpu_tests[i].entry;
        // The vector is static because an entry is a plain function pointer, and only a lambda
        // without captures converts to one.
        cpu_tests[i].entry = [] {
            seen.push_back(plat::GetWindowText(hWndBar));
            return 0u;
        };
    }
    valuelongtest = 0;
    for (int i = 0; i < kNumTests; ++i) {
        double mean = 0, stdev = 0;
        uint32_t n = 0;
        // The caption lags the argument by one test: test 2 passes 0.2 and shows 10%, test 10
        // passes 1.0 and shows 90%, while test 0 stays at 0%.
        bench_with_confidence(static_cast<float>(i * 0.1), i, &mean, &stdev, &n);
    }
    std::string last = plat::GetWindowText(hWndBar);
    // The entries go back before the first ASSERT, which would leave the function on failure;
    // TearDown restores entry 0 only.
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved[i];

    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen[0], "Performing Hashing/Sorting algorithms - 0% finished");
    EXPECT_EQ(seen[1], "Performing Hashing/Sorting algorithms - 0% finished");
    EXPECT_EQ(seen[2], "Performing Bitwise Operations - 10% finished");
    EXPECT_EQ(seen[8], "Performing Zip/Unzip Compression/Decompresion - 70% finished");
    EXPECT_EQ(seen[10], "Performing Nonlinear Matrix Operations - 90% finished");
    EXPECT_EQ(last, "Done Testing! - 100% finished");
}

TEST_F(HarnessTest, ScoreOfAnIndexOutsideTheTableIsZero) {
    EXPECT_EQ(getscore(11), 0.0);
    EXPECT_EQ(getscore(-1), 0.0);
}

TEST_F(HarnessTest, FailedPageAllocationIsLoggedAndReported) {
    clear_log();
    plat::FailNextPageAllocations(1);
    int err = 0;
    void* p = AllocateMemory(4096, &err);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(err, 1);
    ASSERT_EQ(num, 1);
    EXPECT_STREQ(szGreeting[0], "Out of Memory");
    // The next allocation works again and hands out zeroed memory.
    p = AllocateMemory(100000, &err);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(err, 0);
    const auto* bytes = static_cast<const unsigned char*>(p);
    // Samples every 997th byte; the last offset read is 99700, inside the 100000 bytes asked for.
    for (size_t i = 0; i < 100020; i += 997) EXPECT_EQ(bytes[i], 0) << i;
    FreeMemory(p, &err);
    EXPECT_EQ(err, 0);
}

TEST_F(HarnessTest, MeasurementThreadThatCannotStartIsReportedAndTheRunGoesOn) {
    valuelongtest = 1;
    g_rates = {10.0};
    double mean = 123.0, stdev = 4.0;
    uint32_t numtries = 0;
    plat::FailNextThreadCreations(1);
    // A thread that cannot start gives 0, as a settled measurement does; -1 is the result of tries
    // that never settle.
    EXPECT_EQ(bench_with_confidence(0.0f, 0, &mean, &stdev, &numtries), 0);
    // Cancels a failure still pending, so that it cannot hit a later test.
    plat::FailNextThreadCreations(0);
    EXPECT_EQ(g_tries.load(), 0);
    // Nothing was measured: the caller's values stay.
    EXPECT_EQ(mean, 123.0);
    EXPECT_EQ(stdev, 4.0);
    EXPECT_TRUE(qbxtest::OneBoxShown("Operation Failed!", "Thread Exception", plat::Icon::Exclamation));
}
