// SPDX-License-Identifier: GPL-3.0-or-later
// Test 4, bitmap drawing: five bitmaps copied onto the main window through
// parallelogram transfers: tiled, fanned out with growing source rectangles,
// and single copies skewed and sheared.
#include <cstdio>

#include "plat/clock.h"
#include "plat/uithread.h"
#include "vistrope/frame.h"
#include "vistrope/hooks.h"

namespace {

// Runs on the bitmap thread and times five rounds of parallelogram copies, one round per bitmap.
// DrawBMP loads the bitmaps first, then lets each switch case combine tile, fan, plain, skewed and
// sheared. These all end in copy, which does the transfer and counts it. The window is cleared
// after each bitmap, and the elapsed time goes into the shared record before the stage advances.
const char* const kNames[5] = {"QUOBRIX", "ORVELLE", "ARCHES", "RIVETS", "WINNT"};

int copies = 0;  // transfers made, for the trace

// The source corners upper left, upper right and lower left land on ul, ur and ll; the fourth
// corner follows as ur + ll - ul.
void copy(plat::DrawContext* dc, plat::Bitmap* b, int w, int h, plat::Point ul, plat::Point ur, plat::Point ll) {
    const plat::Point pts[3] = {ul, ur, ll};
    plat::PlgBlt(dc, pts, b, 0, 0, w, h);
    ++copies;
}

void plain(plat::DrawContext* dc, plat::Bitmap* b, int w, int h, int x, int y) {
    copy(dc, b, w, h, {x, y}, {x + w, y}, {x, y + h});
}

// Skewed copy A at (X, Y).
void skewed(plat::DrawContext* dc, plat::Bitmap* b, int w, int h, int x, int y) {
    // For w 100, h 40 at (60, 110) the corners are (85, 110), (185, 100) and (160, 140).
    copy(dc, b, w, h, {x + w / 4, y}, {x + w / 4 + w, y - h / 4}, {x + w, y - h / 4 + h});
}

// Sheared copy B at X.
void sheared(plat::DrawContext* dc, plat::Bitmap* b, int w, int h, int x) {
    copy(dc, b, w, h, {x, 40}, {x + w, 40 + h / 6}, {x, 40 + h});
}

void tile(plat::DrawContext* dc, plat::Bitmap* b, int w0, int h0, const plat::Rect& rect) {
    // Both steps must be positive or the loops never end. Tiles may overrun the right and bottom
    // edges: 300 x 200 tiles on a 1024 x 768 client take 4 x 4 copies.
    for (int y = 0; y < rect.bottom; y += h0)
        for (int x = 0; x < rect.right; x += w0) plain(dc, b, w0, h0, x, y);
}

void fan(plat::DrawContext* dc, plat::Bitmap* b, int w0, int h0, int startX, int startY, int limit) {
    int x = startX;
    // Three copies per round, so a limit of 400 gives 40 rounds and 120 copies.
    for (int j = 0; j < limit; j += 10) {
        const int w = w0 + j, h = h0 + j;  // the source grows past the bitmap
        // x carries over from the sheared copy of the round before. With w0 100 and startX 40 the
        // first skewed copy is at 90, the sheared one at 240, and the next round starts at 240 +
        // 55 = 295.
        x = x + w / 2;
        int y = (j == 0 ? startY : 40) + h + 70;
        skewed(dc, b, w, h, x, y);
        x = w + 100;
        y = h;
        skewed(dc, b, w, h, x, y);
        x = 2 * w + 40;
        sheared(dc, b, w, h, x);
    }
}

void clear_window() {
    plat::RunOnUiThread([] {
        plat::InvalidateRect(hwndParent, nullptr, true);
        plat::UpdateWindow(hwndParent);
    });
}

}  // namespace

uint32_t DrawBMP(void*) {
    plat::Bitmap* bitmaps[5];
    for (int i = 0; i < 5; ++i) bitmaps[i] = plat::LoadBitmapResource(kNames[i]);
    const plat::Rect rect = plat::GetClientRect(hwndParent);
    plat::DrawContext* dc = plat::GetDC(hwndParent);

    int perBitmap[5] = {};
    // Loading is already done here, so it stays out of the measured time.
    const uint32_t start = plat::ClockMs();
    for (int i = 0; i < 5; ++i) {
        plat::Bitmap* b = bitmaps[i];
        copies = 0;
        const plat::Size s = plat::GetBitmapSize(b);
        const int w = s.cx, h = s.cy;
        switch (i) {
            case 0:
                tile(dc, b, w, h, rect);
                fan(dc, b, w, h, 40, 30, 400);
                break;
            case 1:
                plain(dc, b, w, h, 30, 20);
                skewed(dc, b, w, h, w / 2 + 20, h + 70);
                sheared(dc, b, w, h, 2 * w + 10);
                break;
            case 2:
                tile(dc, b, w, h, rect);
                fan(dc, b, w, h, 20, 10, 250);
                break;
            case 3:
                tile(dc, b, w, h, rect);
                fan(dc, b, w, h, 20, 10, 400);
                break;
            default:
                plain(dc, b, w, h, 0, 0);
                skewed(dc, b, w, h, w / 2, h + 70);
                sheared(dc, b, w, h, w);
                break;
        }
        perBitmap[i] = copies;
        // The shot has to come before clear_window wipes the drawing.
        if (i == 1 || i == 3) hook_shot(i == 1 ? 4 : 5);
        clear_window();
    }
    times.elapsed4 = static_cast<int32_t>(plat::ClockMs() - start);
    if (tracing()) {
        char note[120];
        std::snprintf(note, sizeof note, "work bitmaps client %d %d copies %d %d %d %d %d", rect.right, rect.bottom,
                      perBitmap[0], perBitmap[1], perBitmap[2], perBitmap[3], perBitmap[4]);
        hook_note(note);
    }

    plat::ReleaseDC(hwndParent, dc);
    for (plat::Bitmap* b : bitmaps) plat::DeleteBitmap(b);
    advance_stage(5, 0);
    return 0;
}
