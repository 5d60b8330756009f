// A whole video test where no OpenGL context can be made: vistrope runs its
// 2-D tests, says why the 3-D test cannot run, and ends without a record;
// quobrix sees the broken pipe and no timings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plat/environment.h"
#include "support/msgbox_recorder.h"
#include "videolink/times.h"
#include "videolink/vidtest.h"

namespace {

TEST(NoDisplayRun, VistropeSaysSoAndNoRecordComes) {
    namespace fs = std::filesystem;
    const std::string trace = (fs::path(plat::GetEnv("QBX_TEST_DIR")) / "vistrope.trace").string();
    plat::SetEnv("QBX_VISTROPE_TRACE", trace);
    set_video_program(VISTROPE);
    qbxtest::TakeMessageBoxes();
    StartProcess();
    set_video_program(nullptr);
    plat::UnsetEnv("QBX_VISTROPE_TRACE");

    const int32_t* fields = &times.elapsed1;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fields[i], 0) << "field " << i;
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bad Read Handle!");

    std::ifstream in(trace);
    std::string line, lastStage, box;
    while (std::getline(in, line)) {
        if (line.rfind("stage ", 0) == 0) lastStage = line.substr(0, 7);
        if (line.rfind("box ", 0) == 0) box = line;
    }
    EXPECT_EQ(lastStage, "stage 6");
    EXPECT_EQ(box, "box \"File Exception\" \"No OpenGL rendering context can be made on this display!\"");
}

}  // namespace
