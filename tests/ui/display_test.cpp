// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <utility>

#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "plat/help.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "support/msgbox_recorder.h"
#include "support/pictures.h"
#include "resources/quobrix/menu.h"
#include "ui/commands.h"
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

// The help window is not placed by the program: the layer puts it beside
// the frame or over its right half, and wholly on the screen, with its
// frame, also on a small screen.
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
        // Beside the frame or over its right half: the results text stays in sight.
        const plat::Rect frame = plat::FrameRectOnScreen(hGlobalWnd);
        if (frame.right <= screen.cx) {
            EXPECT_GE(r.left, (frame.left + frame.right) / 2 - 8);
        }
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

namespace {

// What the screen shows of `w`'s client area against the program's own
// image of it, outside `covered` (screen coordinates): pixels that differ.
int unpainted_pixels(plat::Window* w, const plat::Rect& covered) {
    plat::SurfacePixels image, screen;
    const plat::Rect r = plat::ClientRectOnScreen(w);
    if (!plat::testhooks::WindowImagePixels(w, &image) || !grab(r, &screen)) return -1;
    if (screen.width != image.width || screen.height != image.height) return -1;
    int differ = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int sx = r.left + x, sy = r.top + y;
            if (sx >= covered.left && sx < covered.right && sy >= covered.top && sy < covered.bottom) continue;
            differ += !(screen.at(x, y) == image.at(x, y));
        }
    return differ;
}

struct AliveSeen {
    int moves = 0, repainted = 0, pings = 0, answered = 0, slowestPing = 0, resized = 0;
    plat::SurfacePixels bar[kNumTests];
    plat::SurfacePixels moved;  // the frame after a move, for the pictures
};
AliveSeen g_alive;
// The frame, for the measurement threads (hGlobalWnd is written again by
// every message the frame gets).
plat::Window* g_frame = nullptr;

// A CPU test that does no work of its own but moves the frame as a person
// would and pings it as the window manager does, while the user-interface
// thread waits for it: each move is repainted, each ping answered.
template <int Index>
uint32_t move_and_ping_frame() {
    static const plat::Point places[] = {{160, 110}, {40, 30}, {220, 60}};
    for (const plat::Point& at : places) {
        ++g_alive.moves;
        plat::testhooks::MoveTopLevelOnScreen(g_frame, at.x, at.y);
        const plat::Rect bar = plat::FrameRectOnScreen(hWndBar);
        const bool repainted = plat::WaitUntil(
            [&] {
                const plat::Rect frame = plat::FrameRectOnScreen(g_frame);
                return std::abs(frame.left - at.x) < 40 && std::abs(frame.top - at.y) < 60 &&
                       unpainted_pixels(hWndClient, bar) == 0;
            },
            8000, 20);
        g_alive.repainted += repainted;
        ++g_alive.pings;
        const int ms = plat::testhooks::PingTopLevel(g_frame, 1000);
        g_alive.answered += ms >= 0;
        g_alive.slowestPing = std::max(g_alive.slowestPing, ms < 0 ? 100000 : ms);
    }
    // A resize by the user: the view is the frame's left half again, and painted.
    if (Index == 2) {
        plat::testhooks::ResizeTopLevelOnScreen(g_frame, 900, 700);
        const plat::Rect bar = plat::FrameRectOnScreen(hWndBar);
        g_alive.resized += plat::WaitUntil(
            [&] {
                const plat::Rect frame = plat::ClientRectOnScreen(g_frame);
                const plat::Rect view = plat::GetWindowRect(hWndClient);
                return frame.width() == 900 && view.width() == frame.width() / 2 &&
                       unpainted_pixels(hWndClient, bar) == 0;
            },
            8000, 20);
        plat::testhooks::ResizeTopLevelOnScreen(g_frame, 1000, 800);
    }
    grab(plat::ClientRectOnScreen(hWndBar), &g_alive.bar[Index]);
    if (Index == 6) grab(plat::FrameRectOnScreen(g_frame), &g_alive.moved);
    return 0;
}

}  // namespace

// The run stays on the user-interface thread; its waits serve the window
// system. Moved during a run, the frame is repainted where it lands, the
// window manager's ping is answered within a second, and the progress bar
// still shows its span.
TEST(OnScreen, FrameIsRepaintedAndAnswersPingsWhileARunWaits) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 800, true);
    ASSERT_TRUE(plat::WaitUntil(
        [] {
            plat::ProcessPendingEvents();
            return nXClnt == plat::GetClientRect(hGlobalWnd).width() && nXClnt > 900;
        },
        10000, 10));
    g_frame = hGlobalWnd;
    TestFunc saved[kNumTests];
    for (int i = 0; i < kNumTests; ++i) saved[i] = cpu_tests[i].entry;
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = [] { return uint32_t{0}; };
    cpu_tests[2].entry = move_and_ping_frame<2>;
    cpu_tests[6].entry = move_and_ping_frame<6>;
    for (int& d : DRIVECHOSEN) d = 0;
    // As the user starts it: New Test, which empties the view first.
    TestValue = 1;
    isnew = 0;
    Command(hWndClient, IDM_NEW, 0);
    isnew = 0;
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved[i];
    TestValue = 0;
    destroy_known_results();
    keep(g_alive.moved, "frame-moved-during-run");

    EXPECT_EQ(g_alive.moves, 6);
    EXPECT_EQ(g_alive.repainted, g_alive.moves) << "the frame was left unpainted after a move";
    EXPECT_EQ(g_alive.resized, 1) << "a resize during the run was not laid out and painted";
    EXPECT_EQ(g_alive.answered, g_alive.pings) << "slowest answer " << g_alive.slowestPing << " ms";
    EXPECT_LT(g_alive.slowestPing, 1000);
    ASSERT_GT(g_alive.bar[2].width, 400);
    const int width = g_alive.bar[2].width, middle = g_alive.bar[2].height / 2;
    for (auto [index, fraction] : {std::pair{2, 0.1}, std::pair{6, 0.5}}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(g_alive.bar[index].width, width);
        const qbxtest::RowColours s = qbxtest::ScanRow(g_alive.bar[index], middle);
        EXPECT_NEAR(s.blackEnd, static_cast<int>(width * fraction) - 20, 1);
        EXPECT_EQ(s.grey, 40);
    }
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 800, true);
}

namespace {

enum class RealAsk { EscapeInFrame, ProgressCloseBox };
RealAsk g_realAsk;
int g_realTries[kNumTests];

// Test 3 (index 2) has the display hand the frame a real Escape, or the
// progress window a real close, and stays until the run has asked.
template <int Index>
uint32_t ask_on_screen() {
    ++g_realTries[Index];
    if (Index == 2) {
        // F1 (Help, Index) must not act during the run.
        plat::testhooks::PressKeyOnScreen(g_frame, "F1");
        if (g_realAsk == RealAsk::EscapeInFrame)
            plat::testhooks::PressKeyOnScreen(g_frame, "Escape");
        else
            plat::testhooks::ClickCloseBoxOnScreen(hWndBar);
        plat::Sleep(300);  // the question comes from a wait of this try
    }
    return 0;
}

template <int... I>
void install_askers(std::integer_sequence<int, I...>) {
    ((cpu_tests[I].entry = ask_on_screen<I>), ...);
}

}  // namespace

// The stop question reached from real input during a run: the key and the
// close box come through the display while the run waits, everything else
// of the input stays held.
TEST(OnScreen, EscapeAndTheProgressCloseBoxStopARunFromTheDisplay) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    // Outside a run the same key acts: F1 opens the help (the frame being
    // the active window, as when the user types in it).
    plat::BringToFront(hGlobalWnd);
    ASSERT_TRUE(plat::WaitUntil(
        [] {
            plat::ProcessPendingEvents();
            return plat::GetActiveWindow() == hGlobalWnd;
        },
        10000, 10));
    plat::testhooks::PressKeyOnScreen(hGlobalWnd, "F1");
    ASSERT_TRUE(plat::WaitUntil(
        [] {
            plat::ProcessPendingEvents();
            return plat::HelpWindowPage() == "index.md";
        },
        10000, 10));
    quobrix_help(plat::HelpCommand::Quit, 0);
    g_frame = hGlobalWnd;
    TestFunc saved[kNumTests];
    for (int i = 0; i < kNumTests; ++i) saved[i] = cpu_tests[i].entry;
    for (RealAsk ask : {RealAsk::EscapeInFrame, RealAsk::ProgressCloseBox}) {
        SCOPED_TRACE(ask == RealAsk::EscapeInFrame ? "Escape" : "close box");
        g_realAsk = ask;
        for (int& n : g_realTries) n = 0;
        install_askers(std::make_integer_sequence<int, kNumTests>{});
        qbxtest::TakeMessageBoxes();
        qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
        for (int& d : DRIVECHOSEN) d = 0;
        valueyesno = 0;
        valuelongtest = 0;
        TestValue = 1;
        isnew = 0;
        Command(hWndClient, IDM_NEW, 0);
        isnew = 0;
        EXPECT_TRUE(qbxtest::OneBoxShown("Stop the benchmark run?", "Quobrix", plat::Icon::Question));
        EXPECT_EQ(g_realTries[3], 0);
        ASSERT_GT(num, 0);
        EXPECT_STREQ(szGreeting[num - 1], "Test aboarted!");
        EXPECT_EQ(hWndBar, nullptr);
        plat::WaitUntil([] { plat::ProcessPendingEvents(); return false; }, 300, 10);
        EXPECT_EQ(plat::HelpWindowPage(), "") << "F1 pressed during the run opened the help";
        quobrix_help(plat::HelpCommand::Quit, 0);
        destroy_known_results();
    }
    for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved[i];
    TestValue = 0;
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
