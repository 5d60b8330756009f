// SPDX-License-Identifier: GPL-3.0-or-later
// The known-results windows: the list of reference machines, filled by the
// frame on every resize, and the Specifics window, which follows the list's
// selection on a 500 ms timer and cannot be moved or sized by the user.
#include "ui/known_results.h"

#include "common/settings.h"
#include "plat/draw.h"
#include "plat/listbox.h"
#include "plat/msgbox.h"
#include "ui/frame.h"
#include "ui/line_scrolling.h"
#include "ui/results_view.h"

// Runs two child windows in the right half of the frame: a list of machines and a pane with the
// details of the selected one. DrawListBox creates them, place_known_results_list refills the
// list, and ResultsProc handles the pane's messages. They meet in hWndList and lastm: the timer
// compares the list's selection with lastm, and a difference forces a paint, which records the new
// value. The list has to be created before the pane, because painting and the timer both query it.
plat::Window* hWndList = nullptr;
plat::Window* hListBox = nullptr;
int lastm = -1;

namespace {

const uint32_t kTimerId = 101;
const int kPageRows = 32;  // the lines of one known-results page

// The Specifics window's own metrics and scroll state.
int xchar = 0, ychar = 0, caps = 0, maxwidth = 0;
int xclient = 0, yclient = 0;
// vpos counts lines, hpos character widths. They outlive the window and are not reset when another
// machine is selected, so its page opens at the old position.
int vpos = 0, vmax = 0, hpos = 0, hmax = 0;

void measure_font(plat::Window* hWnd) {
    CharMetrics m;
    // On failure the old metrics stay, zeros at first; lines_scroll_limit accepts a line height of
    // 0.
    if (!measure_char_metrics(hWnd, &m)) return;
    xchar = m.xchar;
    ychar = m.ychar;
    caps = m.caps;
    maxwidth = m.maxwidth;
}

// Works from the frame's nXClnt and nYClnt, which must be current: 1000 by 800 gives x 500, y 200,
// width 500, height 600.
void move_to_place(plat::Window* hWnd) {
    plat::MoveWindow(hWnd, nXClnt / 2, nYClnt / 4, nXClnt / 2, 3 * nYClnt / 4, true);
}

void on_size(plat::Window* hWnd) {
    // The window stays where the frame put it, whatever the user drags.
    move_to_place(hWnd);
    plat::InvalidateRect(hWnd, nullptr, true);
    // Measured after the move, so that the ranges below fit the forced size and not a dragged one.
    plat::Rect rc = plat::GetClientRect(hWnd);
    xclient = rc.width();
    yclient = rc.height();
    // The limit follows the page's rows and the rows shown.
    vmax = lines_scroll_limit(kPageRows, yclient, ychar);
    // A taller window lowers vmax: a vpos of 12 under a new limit of 5 becomes 5.
    if (vpos > vmax) vpos = vmax;
    plat::SetScrollRange(hWnd, plat::Bar::Vertical, 0, vmax, false);
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, vpos, true);
    // The test avoids dividing by zero in an empty window. With maxwidth 400 and xclient 300, 250
    // / 300 is 0 and h is 24; with maxwidth 2000, 1850 / 300 is 6, halved to 3, and h is 27.
    int h = 24 + (xclient > 0 ? (maxwidth - xclient / 2) / xclient : 0) / 2;
    hmax = h > 0 ? h : 0;
    if (hpos > hmax) hpos = hmax;
    plat::SetScrollRange(hWnd, plat::Bar::Horizontal, 0, hmax, false);
    plat::SetScrollPos(hWnd, plat::Bar::Horizontal, hpos, true);
}

void on_paint(plat::Window* hWnd) {
    plat::DrawContext* dc = plat::BeginPaint(hWnd, nullptr);
    plat::SetBkColor(dc, plat::GetSysColorWindow());
    plat::SetTextColor(dc, plat::GetSysColorWindowText());
    plat::Rect rc = plat::GetClientRect(hWnd);
    // Recorded even for a row without a page, or the timer would force a repaint at each tick.
    lastm = plat::ListBoxGetCurSel(hWndList);
    const char* lines[kSpecificsShownLines];
    if (specifics_shown_lines(lastm, valueyesno, lines))
        for (int i = 0; i < kSpecificsShownLines; ++i)
            plat::ExtTextOutClipped(dc, xchar * (1 - hpos), ychar * (i + 1 - vpos), rc, lines[i]);
    plat::EndPaint(hWnd, dc);
}

void on_vscroll(plat::Window* hWnd, plat::ScrollCode code, int thumb) {
    int inc = vertical_increment(code, thumb, vpos, vmax, yclient, ychar);
    if (!increment_applies(inc, vpos, vmax)) return;
    // Changed before the window scrolls, so that a paint that follows uses the new position. An
    // inc of 2 with ychar 16 moves the picture up 32 pixels.
    vpos += inc;
    plat::ScrollWindow(hWnd, 0, -ychar * inc);
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, vpos, true);
}

void on_hscroll(plat::Window* hWnd, plat::ScrollCode code, int thumb) {
    int inc = horizontal_increment(code, thumb, hpos);
    if (!increment_applies(inc, hpos, hmax)) return;
    hpos += inc;
    plat::ScrollWindow(hWnd, -xchar * inc, 0);
    plat::SetScrollPos(hWnd, plat::Bar::Horizontal, hpos, true);
}

}  // namespace

unsigned int DrawListBox(plat::Window* hWnd) {
    plat::CreateParams list;
    list.caption = "Other Results";
    list.style = plat::kStyleChild | plat::kStyleVisible | plat::kStyleCaption | plat::kStyleSysMenu |
                 plat::kStyleThickFrame | plat::kStyleMinimizeBox | plat::kStyleMaximizeBox | plat::kStyleVScroll |
                 plat::kStyleHScroll;
    list.parent = hWnd;
    hWndList = plat::CreateListBox(list, plat::kListNotify | plat::kListUseTabStops | plat::kListNoIntegralHeight);
    listboxactive = 1;

    plat::CreateParams specifics;
    specifics.className = "ScrollClass";
    specifics.caption = "Specifics";
    specifics.style = plat::kStyleChild | plat::kStyleClipChildren | plat::kStyleCaption | plat::kStyleSysMenu |
                      plat::kStyleThickFrame | plat::kStyleMinimizeBox | plat::kStyleMaximizeBox |
                      plat::kStyleVScroll | plat::kStyleHScroll;
    specifics.parent = hWnd;
    hListBox = plat::CreateWindow(specifics);
    plat::ShowWindow(hListBox, plat::Show::Normal);
    plat::UpdateWindow(hListBox);
    move_to_place(hListBox);
    return 0;
}

// Both pointers keep their old values, so test hListBox with IsWindow, not against nullptr.
void destroy_known_results() {
    plat::DestroyWindow(hWndList);
    plat::DestroyWindow(hListBox);
}

void place_known_results_list(int clientWidth, int clientHeight) {
    plat::MoveWindow(hWndList, clientWidth / 2, 0, clientWidth / 2, clientHeight / 4, true);
    plat::ListBoxResetContent(hWndList);
    for (const char* row : scores) plat::ListBoxAddString(hWndList, row);
    // Rows 0 and 1 are the heading and its rule. The reset dropped the user's choice, so each
    // resize comes back to this row.
    plat::ListBoxSetCurSel(hWndList, 2);
    // Specifics is the rest of the right half, whatever the frame's size.
    if (plat::IsWindow(hListBox)) move_to_place(hListBox);
    // The details follow the new selection now rather than at the next tick.
    if (plat::IsWindow(hListBox)) plat::InvalidateRect(hListBox, nullptr, true);
}

long ResultsProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam) {
    switch (uMessage) {
        case plat::Msg::Create:
            // Without the timer the window still paints but no longer follows the list by itself.
            if (!plat::SetTimer(hWnd, kTimerId, 500))
                plat::MessageBox(hWnd, "Error Setting Timer Object!", "Timer Exception", plat::Icon::Exclamation);
            measure_font(hWnd);
            return 0;
        case plat::Msg::Size: on_size(hWnd); return 0;
        case plat::Msg::Timer:
            if (wParam == kTimerId && plat::ListBoxGetCurSel(hWndList) != lastm) {
                plat::InvalidateRect(hWnd, nullptr, true);
                plat::UpdateWindow(hWnd);
            }
            return 0;
        case plat::Msg::Paint: on_paint(hWnd); return 0;
        case plat::Msg::HScroll: on_hscroll(hWnd, static_cast<plat::ScrollCode>(wParam), static_cast<int>(lParam)); return 0;
        case plat::Msg::VScroll: on_vscroll(hWnd, static_cast<plat::ScrollCode>(wParam), static_cast<int>(lParam)); return 0;
        // The key returns here as a VScroll or HScroll message and so passes the same checks as
        // the scroll bars.
        case plat::Msg::KeyDown: scroll_by_key(hWnd, static_cast<plat::Key>(wParam)); return 0;
        case plat::Msg::MouseWheel: scroll_by_wheel(hWnd, static_cast<int>(lParam)); return 0;
        case plat::Msg::Close:
        case plat::Msg::Destroy:
            plat::KillTimer(hWnd, kTimerId);
            plat::DestroyWindow(hWnd);
            return 0;
        default:
            plat::UpdateWindow(hWnd);
            return plat::DefWindowProc(hWnd, uMessage, wParam, lParam);
    }
}
