// SPDX-License-Identifier: GPL-3.0-or-later
// Test 2, font scrolling: 50 screens of text in the main window, each
// written four times in four faces, with a font made for every line and a
// character cell that grows from screen to screen.
#include <algorithm>
#include <cstdio>

#include "plat/clock.h"
#include "plat/uithread.h"
#include "vistrope/frame.h"
#include "vistrope/hooks.h"
#include "vistrope/random.h"

namespace {

// Measures text output by creating, selecting and deleting a font for every line written.
// DrawTFonts fixes the range of rows once, then runs 50 screens of four passes, with kFaces giving
// the look of each pass. The cell size lives in the shared view metrics, which grow after each
// screen and are set back at the end. After that the thread frees its fonts, repaints the window
// and advances the stage.
constexpr int kLines = 79;
const char* const kText =
    "QUOBRIX SYSTEM LEVEL BENCHMARK ............ QUOBRIX SYSTEM LEVEL BENCHMARK ................... QUOBRIX "
    "SYSTEM LEVEL BENCHMARK";

struct Face {
    const char* name;
    bool italic, underline;
};
const Face kFaces[4] = {{"Helv", true, true}, {"Tms Rmn", false, true}, {"Cour", false, false}, {"Arial", false, false}};

// The font handles of the four passes.
plat::Font* hHelv = nullptr;
plat::Font* hTmsRmn = nullptr;
plat::Font* hCour = nullptr;
plat::Font* hScript = nullptr;
// Indexed by pass, in step with kFaces.
plat::Font** const kHandles[4] = {&hHelv, &hTmsRmn, &hCour, &hScript};

void invalidate_and_update() {
    plat::RunOnUiThread([] {
        plat::InvalidateRect(hwndParent, nullptr, true);
        plat::UpdateWindow(hwndParent);
    });
}

}  // namespace

uint32_t DrawTFonts(void*) {
    // Test 1 ends with this flag at 1, and the curve threads of the next test loop only while it
    // is 0.
    bTerminate.store(0);
    invalidate_and_update();
    plat::DrawContext* dc = plat::GetDC(hwndParent);
    plat::Rect rect = plat::GetClientRect(hwndParent);
    // Keeps the divisions below from dividing by zero.
    const int lineHeight = std::max(1, nYChar.load());
    const int nBegin = std::max(0, nVPos + rect.top / lineHeight - 1);
    // With a line height of 18, a client height of 768 and nVPos 0, rows 0 to 41 are written. The
    // range is not computed again as the cell grows, so later screens run past the bottom edge.
    const int nEnd = std::min(kLines, nVPos + rect.bottom / lineHeight);
    plat::SetBkColor(dc, plat::Color{255, 255, 255});
    plat::SetTextColor(dc, plat::Color{0, 0, 0});
    // The start values obey the rule applied after each screen: 9 * 3 / 2 is 13, and 40 * 9 + 18 *
    // 13 is 594.
    nXChar.store(9);
    nYChar.store(18);
    nCaps.store(13);
    nMaxWidth.store(594);
    const int savedX = 9, savedY = 18, savedCaps = 13, savedMax = 594;
    vsrand(time_of_day_seed());

    const uint32_t start = plat::ClockMs();
    plat::Font* original = nullptr;  // the context's own font, never ours to delete
    plat::Font* last = nullptr;      // the font this thread made last
    int screens = 0, passes = 0, lines = 0;  // the work done, for the trace
    for (int i = 0; i < 50; ++i) {
        const int red = vrand() % 255, green = vrand() % 255, blue = vrand() % 255;
        plat::SetTextColor(dc, plat::Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                           static_cast<uint8_t>(blue)});
        for (int pass = 0; pass < 4; ++pass) {
            ++passes;
            for (int line = nBegin; line < nEnd; ++line) {
                plat::FontSpec request;
                request.height = nYChar.load();
                request.width = nXChar.load();
                request.weight = i;
                request.italic = kFaces[pass].italic;
                request.underline = kFaces[pass].underline;
                request.face = kFaces[pass].name;
                plat::Font* font = plat::CreateFont(request);
                *kHandles[pass] = font;
                // The first call hands back the context's own font, kept for the end. Later calls
                // put the previous line's font out of use, and only then may it be deleted.
                plat::Font* replaced = plat::SelectFont(dc, font);
                if (last == nullptr)
                    original = replaced;
                else
                    plat::DeleteFont(last);
                last = font;
                plat::TextOut(dc, (1 - nHPos) * nXChar.load(), (1 - nVPos + line) * nYChar.load(), kText);
                ++lines;
            }
        }
        ++screens;
        // Taken before the cell grows, so it shows the ninth screen at 17 x 26.
        if (i == 8) hook_shot(2);
        nXChar.fetch_add(1);
        nYChar.fetch_add(1);
        // Uses the width just raised: after the first screen 10 gives caps 15 and a maximum width
        // of 400 + 270 = 670.
        nCaps.store(nXChar.load() * 3 / 2);
        nMaxWidth.store(40 * nXChar.load() + 18 * nCaps.load());
    }
    times.elapsed2 = static_cast<int32_t>(plat::ClockMs() - start);
    if (tracing()) {
        char note[120];
        std::snprintf(note, sizeof note, "work fonts rows %d screens %d passes %d lines %d", nEnd - nBegin, screens,
                      passes, lines);
        hook_note(note);
    }
    nXChar.store(savedX);
    nYChar.store(savedY);
    nCaps.store(savedCaps);
    nMaxWidth.store(savedMax);
    // The last font is still selected, so the original goes back in before the delete. Both
    // pointers stay null if no row was in range.
    if (original) plat::SelectFont(dc, original);
    if (last) plat::DeleteFont(last);
    plat::ReleaseDC(hwndParent, dc);
    // Follows the restored metrics, so that the repaint does not use the enlarged ones.
    invalidate_and_update();
    advance_stage(3, 0);
    return 0;
}
