// SPDX-License-Identifier: GPL-3.0-or-later
// Test 3, line and arc drawing: four threads draw their own families of
// Bezier curves, lines, polygons, squares, arcs, pies and chords with a thick
// pen of a random colour until their counters add up to 2200.
#include "plat/clock.h"
#include "plat/memory.h"
#include "vistrope/frame.h"
#include "vistrope/hooks.h"
#include "vistrope/random.h"

namespace {

// Draws with several threads at once until a shared amount of work is reached. Each thread loops
// in DrawCurves, where every DrawTheCurves call makes a pen, runs the step for its index and
// raises that thread's entry in iCurveCount. The call that finds the sum at kStopTotal sets
// bTerminate, which ends the loops. The first thread to move GlobalWindowSize to 4 then writes the
// record and advances the stage.
constexpr int kStopTotal = 2200;

const int table[2][5] = {{100, 150, 300, 350, 480}, {500, 360, 200, 100, 30}};
const int table2[2][5] = {{30, 400, 100, 80, 200}, {200, 100, 470, 60, 320}};

// Row and column wrap separately, so ten successive k visit all ten entries: T(7) is table[1][2],
// 200. k must not be negative, as the remainders are used as indexes.
int T(int k) { return table[k % 2][k % 5]; }
int T2(int k) { return table2[k % 2][k % 5]; }
int T0(int k) { return table[0][k % 5]; }

// The counters are read one after another while other threads add to them, so the sum is not an
// exact snapshot.
int total() {
    int sum = 0;
    for (const auto& c : iCurveCount) sum += c.load();
    return sum;
}

// The Bezier calls take 1 + 3n points from a fresh start and 3n from the
// current position; of 50 points each draws the whole curves they allow.
void poly_bezier(plat::DrawContext* dc, const plat::Point* pts, int n) {
    // For n 50 this passes 49 points, 1 + 3 * 16, which makes 16 curves.
    plat::PolyBezier(dc, pts, n - (n - 1) % 3);
}

void poly_bezier_to(plat::DrawContext* dc, plat::Point& current, const plat::Point* pts, int n) {
    // For n 50 this is 48; with the current position in front, 49 points go out. The path array
    // limits it to 63.
    const int used = n - n % 3;
    if (used == 0) return;
    plat::Point path[64];
    path[0] = current;
    for (int i = 0; i < used; ++i) path[i + 1] = pts[i];
    plat::PolyBezier(dc, path, used + 1);
    // The next call starts where this curve ended, which joins the curves of one step0 into a
    // chain.
    current = pts[used - 1];
    plat::MoveTo(dc, current.x, current.y);
}

void step0(plat::DrawContext* dc) {
    std::atomic<int>& c = iCurveCount[0];
    plat::Point current{0, 0};  // a new context starts at the origin
    for (int j = 0; j < 5; ++j) {
        plat::Point pts[50];
        const int cc = c.load();
        // The counter is read anew each round, so the shift changes with it: from a count of 10,
        // round 0 moves the points by (-50, 10) and round 1, at 11, by (-44, 22).
        for (int k = 0; k < 50; ++k) pts[k] = {7 * k + (j - 5) * cc, 4 * k + (j + 1) * cc};
        poly_bezier(dc, pts, 50);
        poly_bezier_to(dc, current, pts, 50);
        c.fetch_add(1);
    }
}

void line(plat::DrawContext* dc, int x1, int y1, int x2, int y2) {
    plat::MoveTo(dc, x1, y1);
    plat::LineTo(dc, x2, y2);
}

void step1(plat::DrawContext* dc) {
    const int c = iCurveCount[1].load();
    // Six rounds of three lines. With c 17 and k 4 the first line runs from (rx, 717) to (627,
    // 57).
    for (int k = 0; k <= 20; k += 4) {
        const int rx = vrand_mod(10);
        line(dc, rx, 768 - 3 * c, c + 610, 2 * k * (k + 1) + c);
        const int ry = vrand_mod(crect.bottom);
        line(dc, c, ry, 4 * k + c + 300, c + 470);
        line(dc, 974 - c, 3 * c + 200, c + 50, (k + 10) * (k + 1) + c);
    }
    const int my = vrand_mod(200) + 200;
    const int mx = vrand_mod(200) + 300;
    plat::MoveTo(dc, mx, my);
    const plat::Point pts[8] = {{3 * c + 375, 3 * c + 350}, {T0(c) + 400, c + 300}, {c + 350, T0(c) + 325},
                                {c + 300, 3 * c + 300},     {T0(c) + 325, c + 350}, {3 * c + 300, 3 * c + 400},
                                {3 * c + 350, T0(c) + 375}, {3 * c + 400, 3 * c + 400}};
    for (const plat::Point& p : pts) plat::LineTo(dc, p.x, p.y);
    plat::Polygon(dc, pts, 8);
    iCurveCount[1].fetch_add(17);
}

void step2(plat::DrawContext* dc) {
    const int c = iCurveCount[2].load();
    const int cx = crect.right / 2, cy = crect.bottom / 2;
    // The square grows by one pixel on each side per call: at c 100 in a 1024 x 768 window it
    // spans (412, 284) to (612, 484).
    plat::Rectangle(dc, cx - c, cy - c, cx + c, cy + c);
    iCurveCount[2].fetch_add(1);
}

void step3(plat::DrawContext* dc) {
    const int c = iCurveCount[3].load();
    // The counter rises by 5 a call; whenever it is a multiple of 5, T reads column 0 and v is 100
    // or 500.
    const int v = T(c);
    plat::Arc(dc, v, v, 12 * c + 10, 8 * c + 20, 200, 200, 200, 200);
    plat::Point pts[48];
    for (int k = 0; k < 48; ++k) pts[k] = {T(k) + 15 * k - 3 * c, T2(k) + 10 * k + 4 * c};
    plat::Polyline(dc, pts, 48);
    // The 48 points of the polyline are used again as three closed figures of 16.
    for (int part = 0; part < 3; ++part) plat::Polygon(dc, pts + 16 * part, 16);
    plat::Arc(dc, v + 10 * c, v + 8 * c, 5 * c + 100, c + 200, 300, 400, 400, 100);
    plat::Pie(dc, v + 10 * c, v + 21 * c, 4 * c + 350, 20 * c, 155, 500, 220, 145);
    plat::Chord(dc, v + 10 * c, 3 * c + 25, 400, c + 50, 260, 150, 330, 410);
    iCurveCount[3].fetch_add(5);
}

}  // namespace

void DrawTheCurves(int dwID) {
    plat::DrawContext* dc = plat::GetDC(hwndParent);
    const int red = vrand() % 255, green = vrand() % 255, blue = vrand() % 255;
    plat::Pen* pen = plat::CreatePen(plat::PenStyle::InsideFrame, 5,
                                     plat::Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                 static_cast<uint8_t>(blue)},
                                     plat::PenCap::Flat, plat::PenJoin::Miter);
    plat::Pen* old = plat::SelectPen(dc, pen);
    vsrand(time_of_day_seed());
    // Without a context no step runs and the counter stays as it is, so the loop in DrawCurves
    // tries again.
    if (dc) {
        switch (dwID) {
            case 0: step0(dc); break;
            case 1: step1(dc); break;
            case 2: step2(dc); break;
            default: step3(dc); break;
        }
    }
    // The pen must be out of the context before it is deleted.
    plat::SelectPen(dc, old);
    plat::DeletePen(pen);
    plat::ReleaseDC(hwndParent, dc);
    // The sum can pass the limit, since steps add up to 17: 2199 may become 2216.
    if (total() >= kStopTotal) bTerminate.store(1);
}

uint32_t DrawCurves(void* arg) {
    const int i = *static_cast<int*>(arg);
    if (!plat::Sleep(200)) return 0;
    plat::TrimHeap();
    start3.store(plat::ClockMs());
    static std::atomic<int> shot{0};
    while (!bTerminate.load() && !plat::StopRequested()) {
        DrawTheCurves(i);
        // The flag is shared by the threads, and exchange lets just one of them take the picture,
        // from a total of 550 on.
        if (shots_wanted() && total() >= kStopTotal / 4 && shot.exchange(1) == 0) hook_shot(3);
    }
    if (plat::StopRequested()) return 0;
    const uint32_t end = plat::ClockMs();
    int stage = GlobalWindowSize.load();
    // A failed exchange reloads stage, so the loop either retries or ends once another thread has
    // set 4. Only the winner writes the record.
    while (stage < 4) {
        if (GlobalWindowSize.compare_exchange_weak(stage, 4)) {
            // Unsigned subtraction stays right even when the millisecond clock wraps between the
            // two readings.
            times.elapsed3 = static_cast<int32_t>(end - start3.load());
            times.rectcount2 = total();
            plat::InvalidateRect(hwndParent, nullptr, true);
            plat::InvalidateRect(hwndParent, nullptr, true);
            advance_stage(4, i);
            return 0;
        }
    }
    return 0;
}
