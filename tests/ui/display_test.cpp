// The windows as the X server shows them (run under Xvfb, with and without a
// window manager): the first picture of the results view, and the progress
// window while the user-interface thread is inside a CPU run. The pixels are
// read back from the screen, not from the program's own images.
// QBX_SCREENSHOT_DIR=dir keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <string>
#include <tuple>

#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "plat/help.h"
#include "plat/testing.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "support/pictures.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/known_results.h"
#include "ui/printing.h"
#include "print/print_fixture.h"

namespace {

// Dark pixels in the rows [top, bottom) of a picture.
int text_pixels(const plat::SurfacePixels& p, int top, int bottom) {
    return qbxtest::CountPixels(p, plat::Rect{0, top, p.width, bottom}, qbxtest::IsDark);
}

void keep(const plat::SurfacePixels& p, const std::string& name) {
    const char* dir = std::getenv("QBX_SCREENSHOT_DIR");
    if (dir != nullptr && *dir) plat::SaveSurfacePixelsPng(p, std::string(dir) + "/" + name + ".png");
}

bool grab(const plat::Rect& r, plat::SurfacePixels* p) {
    return r.width() > 0 && r.height() > 0 && plat::GrabScreen(r, p);
}

}  // namespace

// The first picture, taken as soon as the program has started: no resize,
// no turn of the event loop after the frame was shown.
TEST(OnScreen, FirstPictureShowsTheBannerAndTheProcessorLineInTheirRows) {
    ASSERT_EQ(hGlobalWnd, nullptr) << "must be the first test to start the frame";
    ASSERT_EQ(Init(false), 1);
    plat::SurfacePixels view, frame;
    ASSERT_TRUE(grab(plat::ClientRectOnScreen(hWndClient), &view));
    keep(view, "first-picture");
    if (grab(plat::FrameRectOnScreen(hGlobalWnd), &frame)) keep(frame, "frame-at-start");
    ASSERT_GT(nYChar, 4);
    ASSERT_GE(num, 3);
    // Line z stands in row z + 1 (a line height each): the banner in row 1,
    // the empty line in row 2, the processor line in row 3. Glyphs may reach
    // a pixel or two past their row, so each row is looked at without its edges.
    const int banner = num - 3;
    auto row = [&](int line) { return text_pixels(view, nYChar * (line + 1) + 2, nYChar * (line + 2) - 2); };
    EXPECT_EQ(text_pixels(view, 0, nYChar - 2), 0) << "lines drawn over the top row";
    EXPECT_GT(row(banner), 40) << "no banner";
    EXPECT_EQ(row(banner + 1), 0) << "the empty line has text";
    EXPECT_GT(row(banner + 2), 40) << "no processor line";
}

namespace {

plat::SurfacePixels g_bar[kNumTests];
plat::Rect g_barRect;

// A CPU test that does no work but looks at the progress window, as the
// screen shows it while the user-interface thread waits for the test.
template <int Index>
uint32_t look_at_progress_window() {
    g_barRect = plat::ClientRectOnScreen(hWndBar);
    grab(g_barRect, &g_bar[Index]);
    plat::SurfacePixels framed;
    if (Index == 6 && grab(plat::FrameRectOnScreen(hWndBar), &framed)) keep(framed, "progress-window");
    return 0;
}

}  // namespace

// During test i of a run the bar shows the fraction (i - 1) × 0.1 painted
// after the test before it: 10 % during test 2, 50 % during test 6. The bar
// is black from x = 20 to the client width × fraction − 20, white from there
// to 20 pixels before the right edge, on light grey.
TEST(OnScreen, ProgressWindowShowsItsBarWhileTheRunWaitsForEachTest) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    // Wide enough that 10 % gives a bar of its own.
    plat::MoveWindow(hGlobalWnd, 0, 0, 1200, 900, true);
    // A window manager grants the new size when it gets to it.
    ASSERT_TRUE(plat::WaitUntil(
        [] {
            plat::ProcessPendingEvents();
            return nXClnt == plat::GetClientRect(hGlobalWnd).width() && nXClnt > 1000;
        },
        10000, 10));
    TestFunc saved[kNumTests];
    for (int i = 0; i < kNumTests; ++i) saved[i] = cpu_tests[i].entry;
    cpu_tests[0].entry = look_at_progress_window<0>;
    cpu_tests[1].entry = look_at_progress_window<1>;
    cpu_tests[2].entry = look_at_progress_window<2>;
    cpu_tests[6].entry = look_at_progress_window<6>;
    for (int i : {3, 4, 5, 7, 8, 9, 10}) cpu_tests[i].entry = [] { return uint32_t{0}; };
    for (int& d : DRIVECHOSEN) d = 0;
    valueyesno = 0;
    valuelongtest = 0;
    TestValue = 1;
    clear_log();
    GoMain(hWndClient);
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved[i];
    TestValue = 0;
    destroy_known_results();

    ASSERT_GT(g_bar[2].width, 400);
    const int width = g_bar[2].width, middle = g_bar[2].height / 2;
    for (auto [index, fraction, name] : {std::tuple{2, 0.1, "progress-10"}, std::tuple{6, 0.5, "progress-50"}}) {
        SCOPED_TRACE(name);
        keep(g_bar[index], name);
        ASSERT_EQ(g_bar[index].width, width);
        const qbxtest::RowColours s = qbxtest::ScanRow(g_bar[index], middle);
        const int end = static_cast<int>(width * fraction) - 20;
        EXPECT_NEAR(s.blackEnd, end, 1);
        EXPECT_NEAR(s.black, end - 20, 1);
        EXPECT_NEAR(s.white, width - 20 - end, 1);
        EXPECT_EQ(s.grey, 40);
        EXPECT_EQ(s.other, 0);
    }
    // Before the first update the bar is empty: white on grey, from the
    // window's first picture on.
    const qbxtest::RowColours first = qbxtest::ScanRow(g_bar[0], middle);
    EXPECT_EQ(first.black, 0);
    EXPECT_EQ(first.white, width - 40);
    EXPECT_EQ(first.grey, 40);
    EXPECT_EQ(hWndBar, nullptr);
}

// The help window is not placed by the program: the layer puts it over the
// frame, and wholly on the screen, with its frame, also on a small screen.
TEST(OnScreen, HelpWindowLiesWithinTheScreen) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    const plat::Size real = plat::GetScreenSize();
    for (plat::Size screen : {real, plat::Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(screen.cx) + "x" + std::to_string(screen.cy));
        plat::SetScreenSizeOverride(screen);
        quobrix_help(plat::HelpCommand::Index, 0);
        plat::Rect r;
        ASSERT_TRUE(plat::WaitUntil(
            [&] {
                plat::ProcessPendingEvents();
                r = plat::HelpWindowFrameOnScreen();
                return r.width() > 0;
            },
            10000, 10));
        // A window manager frames the window a moment after it is mapped.
        plat::WaitUntil([] { plat::ProcessPendingEvents(); return false; }, 500, 10);
        r = plat::HelpWindowFrameOnScreen();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, screen.cx);
        EXPECT_LE(r.bottom, screen.cy);
        EXPECT_GT(r.width(), 300);
        EXPECT_GT(r.height(), 300);
        quobrix_help(plat::HelpCommand::Quit, 0);
        plat::ProcessPendingEvents();
    }
    plat::SetScreenSizeOverride(plat::Size{0, 0});
}

// The program's own picture, not the toolkit's logo: on the frame, on the
// results view's inner frame, and in what the window manager's task list
// gets. Two pixels tell it: the inside of the green and of the red bar.
TEST(OnScreen, FrameViewAndTaskListShowTheProgramsIcon) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    auto expect_icon = [](const plat::SurfacePixels& p) {
        ASSERT_EQ(p.width, 32);
        ASSERT_EQ(p.height, 32);
        EXPECT_EQ(p.at(8, 21), (plat::Color{120, 220, 120}));
        EXPECT_EQ(p.at(24, 12), (plat::Color{240, 110, 80}));
    };
    plat::SurfacePixels icon;
    for (plat::Window* w : {hGlobalWnd, hWndClient}) {
        ASSERT_TRUE(plat::testhooks::WindowIconPixels(w, &icon));
        expect_icon(icon);
    }
    ASSERT_TRUE(plat::TaskListIcon(hGlobalWnd, &icon));
    expect_icon(icon);
}

// A job too short to wait for anything: while it runs, the Print File
// dialog stands on the screen with its text, not as an empty box.
TEST(OnScreen, ThePrintDialogShowsItsTextOnAShortJob) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    plat::PrinterChoice c;
    c.pdfFile = printfix::ShortDir() + "/short.pdf";
    plat::SurfacePixels shown;
    bool grabbed = false;
    // Once the pages are made, the dialog is on the screen with its text.
    FileLineNumber = 0;
    printfix::DuringJob look([&] {
        if (hAbortDlgWnd == nullptr || FileLineNumber < 1) return false;
        grabbed = grab(plat::DialogRectOnScreen(hAbortDlgWnd), &shown);
        return true;
    });
    passtring("the only line");
    EXPECT_EQ(print_document(plat::CreatePrinterDC(c)), PrintOutcome::Printed);
    ASSERT_TRUE(look.Wait());
    ASSERT_TRUE(grabbed);
    keep(shown, "print-dialog-short-job");
    // The dialog's light face with the dark text of its three lines.
    auto light = [](plat::Color c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    EXPECT_GT(qbxtest::CountPixels(shown, qbxtest::Whole(shown), light), shown.width * shown.height / 2);
    EXPECT_GT(text_pixels(shown, 0, shown.height * 2 / 3), 50);
}
