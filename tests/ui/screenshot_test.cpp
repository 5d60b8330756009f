// Pictures of the frame at start-up and of the progress window during a run,
// written where QBX_SCREENSHOT_DIR points (skipped otherwise), for a person
// to look at. The frame must render to a non-empty picture either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/harness.h"
#include "plat/window.h"
#include "ui/frame.h"

namespace {
std::string g_dir;
uint32_t grab_progress() {
    plat::GrabWindowToPng(hWndBar, g_dir + "/progress.png");
    return 0;
}
}  // namespace

TEST(Screenshots, FrameAtStartAndProgressWindow) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    const char* dir = std::getenv("QBX_SCREENSHOT_DIR");
    g_dir = dir != nullptr ? dir : std::string(std::getenv("QBX_TEST_DIR"));
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
    plat::ProcessPendingEvents();
    ASSERT_TRUE(plat::GrabWindowToPng(hGlobalWnd, g_dir + "/frame.png"));
    EXPECT_GT(std::filesystem::file_size(g_dir + "/frame.png"), 1000u);

    TestFunc saved = funcpointer[2];
    funcpointer[2] = grab_progress;
    double mean = 0, stdev = 0;
    uint32_t n = 0;
    globalpercent = 0.2f;
    bench_with_confidence(0.2f, 2, &mean, &stdev, &n);
    funcpointer[2] = saved;
    close_progress_window();
    EXPECT_TRUE(std::filesystem::exists(g_dir + "/progress.png"));
}
