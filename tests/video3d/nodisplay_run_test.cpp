// SPDX-License-Identifier: GPL-3.0-or-later
// A whole video test where no OpenGL context can be made: vistrope runs its
// 2-D tests and sends their timings with the 3-D test's left at 0; quobrix
// writes test 6 as not measured and the total from the five that were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/results_log.h"
#include "core/reference.h"
#include "plat/environment.h"
#include "support/msgbox_recorder.h"
#include "videolink/times.h"
#include "videolink/vidtest.h"

namespace {

void write_video_lines() {
    clear_log();
    for (int i = 0; i < 6; ++i) DoVideoInput(nullptr, i, pixels1[i], bindex2[i]);
    write_video_total(nullptr, true);
}

// Five tests as fast as the reference machine, no 3-D: the mean of the five
// is 100 (over six it would be 83).
TEST(NoThreeD, TheLineSaysNotMeasuredAndTheTotalIsOfTheFiveMeasured) {
    times = TIMES{9153, 12829, 17716, 24125, 23083, 0, 4800, 2200};
    write_video_lines();
    ASSERT_EQ(num, 8);
    EXPECT_STREQ(szGreeting[4], "5.) Window Invocation Test:  8.7 windows drawn per second; Score:  100");
    EXPECT_STREQ(szGreeting[5], "6.) 3-D Rendering Test:  not measured, no OpenGL on this display; Score:  0");
    EXPECT_EQ(videoglobal, 500);
    EXPECT_STREQ(szGreeting[6], "Total Video Score:  100 VideoMarks");
    EXPECT_STREQ(szGreeting[7], "This Video Card is 0.0% faster than a Matrox Impression Plus/220 4 MB VRAM");

    // With the 3-D test measured the mean is of six, as always.
    times.elapsed6 = 36242;
    write_video_lines();
    EXPECT_STREQ(szGreeting[5], "6.) 3-D Rendering Test:  4.7 3-D renders per second; Score:  100");
    EXPECT_STREQ(szGreeting[6], "Total Video Score:  99 VideoMarks");
}

TEST(NoDisplayRun, TheFiveTwoDTimingsArriveWithTheThreeDOneAtZero) {
    namespace fs = std::filesystem;
    const std::string trace = (fs::path(plat::GetEnv("QBX_TEST_DIR")) / "vistrope.trace").string();
    plat::SetEnv("QBX_VISTROPE_TRACE", trace);
    set_video_program(VISTROPE);
    qbxtest::TakeMessageBoxes();
    StartProcess();
    set_video_program(nullptr);
    plat::UnsetEnv("QBX_VISTROPE_TRACE");

    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    const int32_t* fields = &times.elapsed1;
    for (int i = 0; i < 5; ++i) EXPECT_GT(fields[i], 0) << "test " << i + 1;
    EXPECT_EQ(times.elapsed6, 0);
    EXPECT_GE(times.rectcount1, 4 * 1200);
    EXPECT_GE(times.rectcount2, 2200);

    std::ifstream in(trace);
    std::string line, lastStage, note;
    bool box = false;
    while (std::getline(in, line)) {
        if (line.rfind("stage ", 0) == 0) lastStage = line.substr(0, 7);
        if (line.rfind("3-D not measured", 0) == 0) note = line;
        if (line.rfind("box ", 0) == 0) box = true;
    }
    EXPECT_EQ(lastStage, "stage 7");
    EXPECT_EQ(note, "3-D not measured: no OpenGL rendering context on this display");
    EXPECT_FALSE(box) << "quobrix's line says it; no box holds the run up";

    write_video_lines();
    EXPECT_STREQ(szGreeting[5], "6.) 3-D Rendering Test:  not measured, no OpenGL on this display; Score:  0");
}

}  // namespace
