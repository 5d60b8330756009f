// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the frame at start-up and of the progress window during a run,
// written where QBX_SCREENSHOT_DIR points (else into the test's directory),
// and what they show: the view's text on the left half of the frame with
// the empty right half beside it, and the progress bar over its fraction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/harness.h"
#include "plat/window.h"
#include "support/pictures.h"
#include "ui/frame.h"

namespace {
std::string g_dir;
bool g_grabbed = false;
uint32_t grab_progress() {
    g_grabbed = plat::GrabWindowToPng(hWndBar, g_dir + "/progress.png");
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
    const plat::SurfacePixels frame = qbxtest::LoadPicture(g_dir + "/frame.png");
    ASSERT_EQ(frame.width, 1000);
    // Below the menu bar: text on the left half, the frame's bare window
    // colour on the right half (no known results yet).
    const plat::Rect left{0, 60, 480, frame.height}, right{520, 60, 1000, frame.height};
    EXPECT_GT(qbxtest::CountPixels(frame, left, qbxtest::IsDark), 200);
    EXPECT_EQ(qbxtest::DistinctColours(frame, right), 1);
    EXPECT_EQ(qbxtest::CountColour(frame, right, plat::Color{255, 255, 255}), 480 * (frame.height - 60));
    // The menu bar's labels and the view's caption bar.
    EXPECT_GT(qbxtest::CountPixels(frame, plat::Rect{0, 0, 200, 20}, qbxtest::IsDark), 20);
    EXPECT_GE(qbxtest::DistinctColours(frame, left), 4);

    TestFunc saved = cpu_tests[2].entry;
    cpu_tests[2].entry = grab_progress;
    double mean = 0, stdev = 0;
    uint32_t n = 0;
    bench_with_confidence(0.2f, 2, &mean, &stdev, &n);
    cpu_tests[2].entry = saved;
    close_progress_window();
    ASSERT_TRUE(g_grabbed);
    // A fresh window painted at 20 %: black from 20 to width × 0.2 − 20,
    // white on to 20 before the right edge, light grey around.
    const plat::SurfacePixels bar = qbxtest::LoadPicture(g_dir + "/progress.png");
    ASSERT_EQ(bar.width, nXClnt / 2);
    const qbxtest::RowColours row = qbxtest::ScanRow(bar, bar.height / 2);
    const int end = static_cast<int>(bar.width * 0.2) - 20;
    EXPECT_EQ(row.blackEnd, end);
    EXPECT_EQ(row.black, end - 20);
    EXPECT_EQ(row.white, bar.width - 20 - end);
    EXPECT_EQ(row.grey, 40);
    EXPECT_EQ(row.other, 0);
    const qbxtest::RowColours edge = qbxtest::ScanRow(bar, 5);  // above the bar
    EXPECT_EQ(edge.grey, bar.width);
}
