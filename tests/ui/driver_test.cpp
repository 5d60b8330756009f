// SPDX-License-Identifier: GPL-3.0-or-later
// Whole benchmark runs through the driver, with instant stand-ins for the
// CPU tests, no drive ticked, and the screen size set by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "common/drift_probe.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "kernels/assign.h"
#include "kernels/flops/flops.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/strsort.h"
#include "plat/window.h"
#include "support/msgbox_recorder.h"
#include "support/step_clock.h"
#include "ui/frame.h"
#include "ui/known_results.h"

namespace {

// Takes the place of each CPU test. It leaves the result globals untouched, so a test that needs a
// rate installs its own function.
uint32_t instant_test() { return 0; }

class DriverTest : public testing::Test {
protected:
    void SetUp() override {
        if (hGlobalWnd == nullptr) {
            ASSERT_EQ(Init(false), 1);
        }
        for (int i = 0; i < kNumTests; ++i) {
            saved_[i] = cpu_tests[i].entry;
            cpu_tests[i].entry = instant_test;
        }
        for (int& d : DRIVECHOSEN) d = 0;
        valueyesno = 0;
        valuelongtest = 0;
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved_[i];
        plat::SetScreenSizeOverride(plat::Size{0, 0});
        TestValue = 0;
    }
    std::vector<std::string> run(uint32_t testValue, plat::Size screen) {
        plat::SetScreenSizeOverride(screen);
        TestValue = testValue;
        clear_log();
        GoMain(hWndClient);
        std::vector<std::string> lines;
        for (int i = 0; i < num; ++i) lines.emplace_back(szGreeting[i]);
        return lines;
    }
    TestFunc saved_[kNumTests] = {};
};

const char* const kBanner = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)";

}  // namespace

TEST_F(DriverTest, VideoOnlyOnASmallScreenStopsAfterTheOpeningLines) {
    std::vector<std::string> lines = run(3, plat::Size{800, 600});
    // Banner, one more line and an empty one: the run gives up before a video heading is written.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kBanner);
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(run_finished);
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Need at least 1024x768 video resolution for this test!");
    EXPECT_EQ(boxes[0].caption, "Exception");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Stop);
    EXPECT_EQ(boxes[1].text, "Your's is set at 800x600.");
    EXPECT_EQ(boxes[1].caption, "Exception");
    EXPECT_EQ(boxes[1].icon, plat::Icon::Information);
}

TEST_F(DriverTest, FullRunOnASmallScreenKeepsCpuAndDiskLinesAndEndsAtTheVideoHeading) {
    std::vector<std::string> lines = run(0, plat::Size{640, 480});
    // 20 lines of the CPU section, nothing from the untested drives, then
    // the video heading; the run ends there.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[3], "Single Threaded Short Test On:");
    EXPECT_EQ(lines[17].rfind("OVERALL SCORE: ", 0), 0u);
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "Performing Video Test ... ");
    EXPECT_FALSE(run_finished);
    EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 2u);
}

TEST_F(DriverTest, ModeLinesAndTwoRunsInARow) {
    struct Case {
        int multi, longtest;
        const char* mode;
    } cases[] = {
        {0, 0, "Single Threaded Short Test On:"},
        {1, 0, "Multi-Threaded Short Test On:"},
        {0, 1, "Single Threaded Long Test On:"},
        {1, 1, "Multi-Threaded Long Test On:"},
        {2, 0, nullptr},  // no mode line for an unknown switch value
    };
    for (const Case& c : cases) {
        valueyesno = c.multi;
        valuelongtest = c.longtest;
        std::vector<std::string> lines = run(1, plat::Size{1280, 1024});
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], kBanner) << "each run starts its log afresh";
        if (c.mode != nullptr) {
            // A known mode gives 20 lines; without the mode line there are 19, and index 3 then
            // holds an empty line.
            EXPECT_EQ(lines.size(), 20u);
            EXPECT_EQ(lines[3], c.mode);
        } else {
            EXPECT_EQ(lines.size(), 19u);
            EXPECT_EQ(lines[3], "");
        }
        EXPECT_TRUE(run_finished);
    }
    valueyesno = 0;
    valuelongtest = 0;
}

TEST_F(DriverTest, FinishedRunOpensTheKnownResults) {
    std::vector<std::string> lines = run(2, plat::Size{1280, 1024});
    EXPECT_EQ(lines.size(), 3u) << "a disk run with no drive ticked writes only the opening lines";
    EXPECT_TRUE(run_finished);
    EXPECT_EQ(listboxactive, 1);
    EXPECT_TRUE(plat::IsWindow(hWndList));
}

// A stand-in Linpack test at the multi-threaded reference rate: scored
// against the single-threaded reference only when valueyesno is 0, against
// the multi-threaded one for 1 and for any other value.
TEST_F(DriverTest, ReferenceRatesFollowTheThreadingSwitch) {
    cpu_tests[3].entry = [] {
        global_flopstruct.flops = 1379.0;
        return 0u;
    };
    struct Case {
        int multi;
        const char* line;
    } cases[] = {
        {0, "test 3.) KFlops per second:  1379;  Score:  182"},
        {1, "test 3.) KFlops per second:  1379;  Score:  100"},
        {2, "test 3.) KFlops per second:  1379;  Score:  100"},
    };
    for (const Case& c : cases) {
        valueyesno = c.multi;
        std::vector<std::string> lines = run(1, plat::Size{1280, 1024});
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << "valueyesno " << c.multi;
    }
    valueyesno = 0;
}

// The long test's figures in the result record: the spread of the kept
// tries as a standard deviation and a half-width in per cent, the number of
// tries, and whether the test settled; the record holds the log verbatim.
TEST_F(DriverTest, ResultRecordOfALongRun) {
    static const double kRates[5] = {98, 102, 100, 100, 100};
    static int tryNumber;
    tryNumber = 0;
    cpu_tests[0].entry = [] {
        global_numsortstruct.sortspersec = kRates[tryNumber++ % 5];
        return 0u;
    };
    cpu_tests[1].entry = [] {  // no rate at all: never settles
        global_strsortstruct.sortspersec = 0;
        return 0u;
    };
    cpu_tests[3].entry = [] {
        global_flopstruct.flops = 757.0;
        return 0u;
    };
    valuelongtest = 1;
    std::vector<std::string> lines = run(1, plat::Size{1280, 1024});
    valuelongtest = 0;
    const ResultRecord& r = result_record;
    EXPECT_EQ(r.sections, 1u);
    EXPECT_EQ(r.long_test, 1);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.log_lines, lines);
    ASSERT_EQ(r.cpu.size(), 11u);

    const CpuTestRecord& sort = r.cpu[0];
    EXPECT_EQ(sort.tries, 5u);
    EXPECT_DOUBLE_EQ(sort.rate, 100.0);
    EXPECT_DOUBLE_EQ(sort.score, 100.0 / 44.695 * 100);
    EXPECT_NEAR(sort.stdev, 1.4142136, 1e-6);                 // sqrt(8 / 4)
    EXPECT_NEAR(sort.half_width_percent, 1.7556963, 1e-6);    // 2.776 * sqrt(2 / 5), of 100
    EXPECT_TRUE(sort.reached_bound);

    EXPECT_EQ(r.cpu[1].tries, 10u);
    EXPECT_FALSE(r.cpu[1].reached_bound);
    EXPECT_EQ(r.cpu[3].tries, 5u);
    EXPECT_DOUBLE_EQ(r.cpu[3].score, 100.0);
    EXPECT_EQ(r.cpu[3].stdev, 0.0);
    EXPECT_TRUE(r.cpu_marks_written);

    record_run_end();
    const std::string unsettled = "The string sort test did not settle within ten tries: its score is unstable";
    EXPECT_NE(std::find(r.warnings.begin(), r.warnings.end(), unsettled), r.warnings.end());
    EXPECT_EQ(std::count_if(r.warnings.begin(), r.warnings.end(),
                            [](const std::string& w) { return w.find("numeric sort") != std::string::npos; }),
              0);
}

// The drift probe runs on the driver's thread before the first test,
// between the tests and after the last: the stepping clock counts every read
// of that thread, and no read falls between a try's start and end; each
// probe timing reads the clock at its two ends only, one step apart.
TEST_F(DriverTest, DriftProbeRunsOnlyBetweenTries) {
    static std::atomic<uint32_t> driverReads;
    static std::vector<std::pair<uint32_t, uint32_t>> readsAtTry;  // at a try's start and end
    static std::vector<std::pair<size_t, size_t>> probesAtTry;
    driverReads = 0;
    readsAtTry.clear();
    probesAtTry.clear();
    for (int i = 0; i < kNumTests; ++i)
        cpu_tests[i].entry = [] {
            const uint32_t reads = driverReads.load();
            const size_t probes = result_record.probe.size();
            global_numsortstruct.sortspersec = 44.695;
            readsAtTry.push_back({reads, driverReads.load()});
            probesAtTry.push_back({probes, result_record.probe.size()});
            return 0u;
        };
    {
        qbxtest::StepClock clock(1, [](uint32_t reads) { driverReads = reads; });
        run(1, plat::Size{1280, 1024});
    }
    ASSERT_EQ(readsAtTry.size(), 11u);
    for (size_t k = 0; k < readsAtTry.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(readsAtTry[k].first, readsAtTry[k].second);
        EXPECT_EQ(probesAtTry[k].first, k + 1);  // the probe before this test has run
        EXPECT_EQ(probesAtTry[k].second, k + 1);
    }
    const std::vector<DriftProbeRecord>& probe = result_record.probe;
    ASSERT_EQ(probe.size(), 12u);
    for (size_t k = 0; k < probe.size(); ++k) {
        EXPECT_EQ(probe[k].tests_done, static_cast<int>(k));
        EXPECT_DOUBLE_EQ(probe[k].rate, kDriftProbeSteps / 1000.0);  // steps per microsecond
    }
    record_run_end();
    for (const std::string& w : result_record.warnings) EXPECT_EQ(w.find("processor's speed"), std::string::npos) << w;
}

// Each try's calibrated sizes go into the record beside the test's rate,
// read after the try as the rate is; tests of a fixed size have none.
TEST_F(DriverTest, CalibratedSizesOfEveryTry) {
    static uint32_t tables;
    tables = 4;
    cpu_tests[6].entry = [] {
        global_assignstruct.numarrays = tables++;
        global_assignstruct.iterspersec = 1.1498;
        return 0u;
    };
    cpu_tests[9].entry = [] {
        global_nnetstruct.loops = 9;
        global_nnetstruct.iterspersec = 0.677;
        return 0u;
    };
    valuelongtest = 1;
    run(1, plat::Size{1280, 1024});
    valuelongtest = 0;
    const std::vector<CpuTestRecord>& cpu = result_record.cpu;
    ASSERT_EQ(cpu.size(), 11u);
    ASSERT_EQ(cpu[6].sizes.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_EQ(cpu[6].sizes[k].size(), 1u);
        EXPECT_STREQ(cpu[6].sizes[k][0].name, "tables");
        EXPECT_EQ(cpu[6].sizes[k][0].value, 4 + k);
    }
    ASSERT_EQ(cpu[9].sizes.size(), 5u);
    EXPECT_STREQ(cpu[9].sizes[4][0].name, "trainings");
    EXPECT_EQ(cpu[9].sizes[4][0].value, 9u);
    EXPECT_TRUE(cpu[3].sizes.empty()) << "Linpack has no size to calibrate";
    EXPECT_TRUE(cpu[10].sizes.empty());
}
