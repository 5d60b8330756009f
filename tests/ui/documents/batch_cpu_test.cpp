// SPDX-License-Identifier: GPL-3.0-or-later
// A batch CPU run reaches its finish step, which opens the known results
// table offscreen. The kernels are replaced by instant stand-ins: what is
// tested is the run's road to its end, not the measurements.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/harness.h"
#include "ui/frame.h"
#include "ui/known_results.h"
#include "ui/program.h"

namespace {
uint32_t instant_test() { return 0; }
}  // namespace

TEST(BatchCpuRun, FinishesAndOpensTheKnownResults) {
    for (cpu_test& t : cpu_tests) t.entry = instant_test;
    hWndList = nullptr;
    std::vector<std::string> args = {"quobrix", "--batch", "--tests", "cpu", "--single", "--short"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    int status = quobrix_main(static_cast<int>(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(run_finished);
    EXPECT_NE(hWndList, nullptr) << "Result Comparisons ran at the end of the run";
    EXPECT_EQ(listboxactive, 1);
    // The twenty lines of a CPU-only run.
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 20u) << out;
    EXPECT_EQ(lines[3], "Single Threaded Short Test On:");
}
