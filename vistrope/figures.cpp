// SPDX-License-Identifier: GPL-3.0-or-later
// Test 1, figure drawing: four threads fill their figure windows with
// rectangles, ellipses and pies of random colours, switch the layout to a
// grid at the first threshold and stop at the second.
#include <algorithm>

#include "plat/clock.h"
#include "plat/uithread.h"
#include "vistrope/frame.h"
#include "vistrope/hooks.h"
#include "vistrope/random.h"

namespace {

// The frame's pause around a layout: a thread marks itself drawing, then
// looks at the request; the frame sets the request, then waits until no
// released thread is drawing. Either order of the two sees the other.
std::atomic<int> pause_requested{0};
std::atomic<int> drawing[4];

constexpr uint32_t kPauseWaitMs = 2000;

bool all_figures(int threshold) {
    for (const auto& c : iRectCount)
        if (c.load() < threshold) return false;
    return true;
}

// False when the thread is asked to end while it waits.
bool enter_drawing(int id) {
    for (;;) {
        drawing[id].store(1);
        if (!pause_requested.load()) return true;
        drawing[id].store(0);
        plat::NotifyWaiters();
        plat::WaitUntil([] { return !pause_requested.load() || plat::StopRequested(); }, plat::kInfinite, 50);
        if (plat::StopRequested()) return false;
    }
}

void leave_drawing(int id) {
    drawing[id].store(0);
    if (pause_requested.load()) plat::NotifyWaiters();
}

void draw_set(int dwID, plat::DrawContext* dc, int cxClient, int cyClient) {
    iRectCount[dwID].fetch_add(3);
    const int xStart = vrand_mod(cxClient), xStop = vrand_mod(cxClient);
    const int yStart = vrand_mod(cyClient), yStop = vrand_mod(cyClient);
    const int red = vrand() & 255, green = vrand() & 255, blue = vrand() & 255;
    plat::Brush* brush = plat::CreateSolidBrush(plat::Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                            static_cast<uint8_t>(blue)});
    plat::Brush* old = plat::SelectBrush(dc, brush);
    // The box takes its first corner from the two x values and its second
    // from the two y values, so figures often reach past the window's edge.
    const int l = std::min(xStart, xStop), tp = std::max(xStart, xStop);
    const int r = std::min(yStart, yStop), b = std::max(yStart, yStop);
    plat::Rectangle(dc, l, tp, r, b);
    plat::Ellipse(dc, l, tp, r, b);
    const int y2 = vrand_mod(cxClient), x2 = vrand_mod(cxClient);
    const int y1 = vrand_mod(cyClient), x1 = vrand_mod(cyClient);
    plat::Pie(dc, l, tp, r, b, x1, y1, x2, y2);
    plat::SelectBrush(dc, old);
    plat::DeleteBrush(brush);
}

}  // namespace

void pause_figure_threads() {
    pause_requested.store(1);
    auto idle = [] {
        for (int i = 0; i < 4; ++i)
            if (iState[i].load() == 100 && drawing[i].load()) return false;
        return true;
    };
    plat::WaitUntil(idle, kPauseWaitMs, 5);
}

void resume_figure_threads() {
    pause_requested.store(0);
    plat::NotifyWaiters();
}

void DrawProc(int dwID) {
    vsrand(static_cast<uint32_t>(iRandSeed.fetch_add(1)));
    plat::Window* w = hwndChild[dwID];
    plat::Rect rc = plat::GetClientRect(w);
    const int cxClient = rc.right, cyClient = rc.bottom;
    if (cxClient == 0 || cyClient == 0) return;
    if (plat::DrawContext* dc = plat::GetDC(w)) {
        draw_set(dwID, dc, cxClient, cyClient);
        plat::ReleaseDC(w, dc);
    }
    const bool longRun = count.load() != 0;
    const int switchAt = longRun ? 6000 : 600, stopAt = longRun ? 12000 : 1200;
    static std::atomic<int> shot{0};
    if (shots_wanted() && GlobalWindowSize.load() == 1 && all_figures(stopAt * 3 / 4) && shot.exchange(1) == 0)
        hook_shot(1);
    int columns = 0;
    if (all_figures(switchAt) && GlobalWindowSize.compare_exchange_strong(columns, 1)) {
        hook_shot(0);
        plat::SendMessage(hwndParent, plat::Msg::Size, 0, 0);
        plat::MoveWindow(hwndParent, 0, 0, crect.right - 1, crect.bottom - 1, true);
        for (plat::Window* c : hwndChild) show_and_update(c);
    } else if (figureGridPlaced.load() != 0 && all_figures(stopAt)) {
        // Not before the grid is there: on a fast machine the windows can
        // reach the end while the user-interface thread has yet to handle
        // the switch, and the grid would never be drawn in.
        ClearChildWindows();
        bTerminate.store(1);
    }
}

uint32_t StartThread(void* arg) {
    const int i = *static_cast<int*>(arg);
    start1.store(plat::ClockMs());
    while (!bTerminate.load() && !plat::StopRequested()) {
        if (!enter_drawing(i)) return 0;
        DrawProc(i);
        leave_drawing(i);
    }
    if (plat::StopRequested()) return 0;
    const uint32_t end = plat::ClockMs();
    // The first thread out records the test and advances the stage once.
    int stage = GlobalWindowSize.load();
    while (stage < 2) {
        if (GlobalWindowSize.compare_exchange_weak(stage, 2)) {
            times.elapsed1 = static_cast<int32_t>(end - start1.load());
            int sum = 0;
            for (const auto& c : iRectCount) sum += c.load();
            times.rectcount1 = sum;
            advance_stage(2, i);
            return 0;
        }
    }
    return 0;
}
