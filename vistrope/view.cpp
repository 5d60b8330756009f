// SPDX-License-Identifier: GPL-3.0-or-later
// The text view's scroll limits and vertical scrolling (test 2's window),
// and the palette notifications for palette-based displays.
#include <algorithm>

#include "vistrope/frame.h"

// Keeps the text view's scroll state in shared globals, counted in text lines and average
// character widths rather than pixels. The limits come from the client size stored by Main_OnSize
// and the font metrics stored by Main_OnCreate, and a position beyond a reduced limit is pulled
// back to it. Main_Vscroll then moves the vertical position within that limit. Both palette
// notifications share one helper, which does nothing while ghPalette is null. With 16-pixel lines
// and a client height of 768, 48 lines fit, so nVMax is 62 - 48 = 14.
void compute_view_limits() {
    const int lineHeight = nYChar.load(), charWidth = nXChar.load();
    // Metrics that could not be measured drop the terms that divide by them.
    nVMax = std::max(0, 62 - (lineHeight > 0 ? nYClnt / lineHeight : 0));
    nVPos = std::min(nVPos, nVMax);
    plat::SetScrollPos(hwndParent, plat::Bar::Vertical, nVPos, true);
    nHMax = std::max(0, 2 + (charWidth > 0 ? (nMaxWidth.load() - nXClnt) / charWidth : 0));
    nHPos = std::min(nHPos, nHMax);
    plat::SetScrollRange(hwndParent, plat::Bar::Horizontal, 0, nHMax, false);
    plat::SetScrollPos(hwndParent, plat::Bar::Horizontal, nHPos, true);
}

// At position 12 of 14 with a 48-line page, PageDown asks for 48, more than the 2 left, and yields
// 0, while LineDown still yields 1.
int vscroll_increment(plat::ScrollCode code, int thumb, int pos, int max, int clientHeight, int lineHeight) {
    const int page = lineHeight > 0 ? clientHeight / lineHeight : 0;
    int inc = 0;
    switch (code) {
        case plat::ScrollCode::LineUp: inc = -1; break;
        case plat::ScrollCode::LineDown: inc = 1; break;
        // A page of 0 lines, from a tiny window or an unmeasured font, still moves by one line.
        case plat::ScrollCode::PageUp: inc = std::min(-1, -page); break;
        case plat::ScrollCode::PageDown: inc = std::max(1, page); break;
        case plat::ScrollCode::ThumbPosition: inc = thumb - pos; break;
        case plat::ScrollCode::Top: inc = -pos; break;
        case plat::ScrollCode::Bottom: inc = max - pos; break;
        default: inc = 0; break;
    }
    // A request past either end is ignored, not shortened.
    if (inc < -pos || inc > max - pos) return 0;
    return inc;
}

void Main_Vscroll(plat::Window* hwnd, plat::ScrollCode code, int thumb) {
    nVInc = vscroll_increment(code, thumb, nVPos, nVMax, nYClnt, nYChar.load());
    if (nVInc == 0) return;
    nVPos += nVInc;
    // The contents move against the position: one line down at 16 pixels a line shifts them by
    // -16.
    plat::ScrollWindow(hwnd, 0, -nYChar.load() * nVInc);
    plat::SetScrollPos(hwnd, plat::Bar::Vertical, nVPos, true);
    plat::UpdateWindow(hwnd);
}

namespace {
long realize_palette(plat::Window* hwnd) {
    plat::Palette* pal = ghPalette.load();
    if (pal == nullptr) return 0;
    plat::DrawContext* dc = plat::GetDC(hwnd);
    ghpalOld = plat::SelectPalette(dc, pal, false);
    plat::RealizePalette(dc);
    plat::InvalidateRect(hwnd, nullptr, true);
    plat::UpdateWindow(hwnd);
    if (ghpalOld) plat::SelectPalette(dc, ghpalOld, false);
    plat::ReleaseDC(hwnd, dc);
    return 1;
}
}  // namespace

long Main_PaletteChange(plat::Window* hwnd, plat::Window*) { return realize_palette(hwnd); }

long Main_QueryPalette(plat::Window* hwnd) { return realize_palette(hwnd); }
