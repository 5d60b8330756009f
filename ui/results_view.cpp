// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/results_log.h"
#include "disk/disktest.h"
#include "plat/draw.h"
#include "plat/sysinfo.h"
#include "ui/commands.h"
#include "ui/frame.h"
#include "ui/line_scrolling.h"

// Draws the results log in a scrolling window and writes the log's opening lines when that window
// is created. NewProc turns a scroll message into a signed increment, and apply_vertical or
// apply_horizontal then moves the shared position, the picture and the scroll bar together, or
// does nothing if the increment does not fit. Positions count lines and characters; they become
// pixels only when multiplied by nYChar or nXChar. The vertical limit depends on both log length
// and window height, so it is worked out again on every paint and resize.
int nBegin = 0, nEnd = 0;
int nVInc = 0, nHInc = 0;

const char* processor_name(int type) {
    switch (type) {
        case 386: return "386 Microprocessor";
        case 486: return "486 Microprocessor";
        case 586: return "Intel Pentium Microprocessor";
        case 860: return "Intel I860 Microprocessor";
        case 2000: return "Mips R2000 Microprocesso";
        case 3000: return "Mips R3000 Microprocessor";
        case 4000: return "Mips R4000 Microprocessor";
        case 21064: return "Alpha AXP 21064 Microprocessor";
        default: return "Unknown Microprocessor";
    }
}

// With count 2 and type 586 the log reads "Detected: 2 Genuine Intel Pentium Microprocessors" and
// `processor` becomes "2 Intel Pentium Microprocessors". The plural is just an added s, so a name
// must end in a word that allows it.
void write_processor_header(int count, int type) {
    passtring("Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
    passtring("");
    const char* name = processor_name(type);
    char line[160];
    if (count > 1) {
        std::snprintf(line, sizeof line, "Detected: %d Genuine %ss", count, name);
        std::snprintf(processor, sizeof processor, "%d %ss", count, name);
    } else {
        std::snprintf(line, sizeof line, "Detected: 1 %s", name);
        std::snprintf(processor, sizeof processor, "%d %s", count, name);
    }
    passtring(line);
}

int vertical_increment(plat::ScrollCode code, int thumb, int pos, int vmax, int clientHeight, int lineHeight) {
    // Whole lines only: a height of 300 with 16-pixel lines gives a page of 18. A line height of
    // 0, before the font is measured, must not reach the division.
    int page = lineHeight > 0 ? clientHeight / lineHeight : 0;
    switch (code) {
        case plat::ScrollCode::LineUp: return -1;
        case plat::ScrollCode::LineDown: return 1;
        // A window lower than one line has a page of 0; the bound of -1 here, and of 1 for
        // PageDown, keeps the page commands moving.
        case plat::ScrollCode::PageUp: return std::min(-1, -page);
        case plat::ScrollCode::PageDown: return std::max(1, page);
        // The thumb is followed while it is dragged, not only where it is let go.
        case plat::ScrollCode::ThumbPosition:
        // The thumb is an absolute position, so the distance from the current one is the
        // increment.
        case plat::ScrollCode::ThumbTrack: return thumb - pos;
        case plat::ScrollCode::Top: return -pos;
        case plat::ScrollCode::Bottom: return vmax - pos;
        default: return 0;
    }
}

// Sideways a page is a fixed 8 characters, whatever the window's width; Top and Bottom fall to the
// default and move nothing.
int horizontal_increment(plat::ScrollCode code, int thumb, int pos) {
    switch (code) {
        case plat::ScrollCode::LineUp: return -1;
        case plat::ScrollCode::LineDown: return 1;
        case plat::ScrollCode::PageUp: return -8;
        case plat::ScrollCode::PageDown: return 8;
        case plat::ScrollCode::ThumbPosition:
        case plat::ScrollCode::ThumbTrack: return thumb - pos;
        default: return 0;
    }
}

// Clamps the increment to the room left and accepts it only if that changed nothing. At pos 5 with
// max 40, -18 clamps to -5 and is refused whole, not shortened; -5 itself passes.
bool increment_applies(int inc, int pos, int max) { return std::max(-pos, std::min(inc, max - pos)) == inc; }

namespace {

// The vertical limit follows the lines of the log and the rows the view
// shows; a first line past it moves back.
void follow_log_length(plat::Window* hWnd) {
    const int limit = lines_scroll_limit(num, plat::GetClientRect(hWnd).height(), nYChar);
    int low = 0, high = 0;
    plat::GetScrollRange(hWnd, plat::Bar::Vertical, &low, &high);
    // The bar's own upper end is compared too, so a bar that does not match nVMax is still set
    // right.
    if (limit == nVMax && limit == high) return;
    nVMax = limit;
    if (nVPos > nVMax) {
        // If the limit drops from 40 to 25 while the position is 30, the position becomes 25;
        // every line then shifts, so the whole window is repainted.
        nVPos = nVMax;
        plat::InvalidateRect(hWnd, nullptr, true);
    }
    plat::SetScrollRange(hWnd, plat::Bar::Vertical, 0, nVMax, false);
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, nVPos, true);
}

void paint(plat::Window* hWnd) {
    // Must come before the drawing, which relies on nVPos being within the limit.
    follow_log_length(hWnd);
    plat::Rect dirty;
    plat::DrawContext* dc = plat::BeginPaint(hWnd, &dirty);
    plat::Rect rc = plat::GetClientRect(hWnd);
    nBegin = 0;
    nEnd = num;
    plat::SetBkColor(dc, plat::GetSysColorWindow());
    plat::SetTextColor(dc, plat::GetSysColorWindowText());
    // Only lines that fall inside the window are drawn: the picture is the
    // same as drawing all and letting the clipping discard the rest, and a
    // log of many thousand lines stays quick to repaint.
    int first = nBegin, last = nEnd;
    if (nYChar > 0) {
        first = std::max(nBegin, nVPos - 2);
        last = std::min(nEnd, nVPos + rc.bottom / nYChar + 1);
    }
    for (int z = first; z < last; ++z)
        plat::ExtTextOutClipped(dc, nXChar * (1 - nHPos), nYChar * (z + 1 - nVPos), rc, szGreeting[z]);
    plat::EndPaint(hWnd, dc);
}

void apply_vertical(plat::Window* hWnd) {
    if (!increment_applies(nVInc, nVPos, nVMax)) return;
    nVPos += nVInc;
    // The picture moves against the position: an increment of 3 with 16-pixel lines shifts it by
    // -48, that is, upwards.
    plat::ScrollWindow(hWnd, 0, -nYChar * nVInc);
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, nVPos, true);
}

void apply_horizontal(plat::Window* hWnd) {
    if (!increment_applies(nHInc, nHPos, nHMax)) return;
    nHPos += nHInc;
    plat::ScrollWindow(hWnd, -nXChar * nHInc, 0);
    plat::SetScrollPos(hWnd, plat::Bar::Horizontal, nHPos, true);
}

}  // namespace

long NewProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam) {
    switch (uMessage) {
        case plat::Msg::Create:
            for (int& chosen : DRIVECHOSEN) chosen = 0;
            DoDiskBench(0);
            write_processor_header(plat::ProcessorCount(), plat::ProcessorType());
            return 0;
        case plat::Msg::Paint:
            paint(hWnd);
            return 0;
        case plat::Msg::HScroll:
            nHInc = horizontal_increment(static_cast<plat::ScrollCode>(wParam), static_cast<int>(lParam), nHPos);
            apply_horizontal(hWnd);
            return 0;
        case plat::Msg::VScroll:
            // A page is the rows the view shows.
            nVInc = vertical_increment(static_cast<plat::ScrollCode>(wParam), static_cast<int>(lParam), nVPos, nVMax,
                                       plat::GetClientRect(hWnd).height(), nYChar);
            apply_vertical(hWnd);
            return 0;
        case plat::Msg::Size: follow_log_length(hWnd); return 0;
        case plat::Msg::KeyDown: scroll_by_key(hWnd, static_cast<plat::Key>(wParam)); return 0;
        case plat::Msg::MouseWheel: scroll_by_wheel(hWnd, static_cast<int>(lParam)); return 0;
        case plat::Msg::DropFiles: {
            // lParam carries a pointer to the sender's list, which is only read here. The first
            // file is opened and the others are ignored.
            const auto* files = reinterpret_cast<const std::vector<std::string>*>(lParam);
            if (files != nullptr && !files->empty()) open_dropped_file_on(hWnd, files->front().c_str());
            return 0;
        }
        default:
            // Waiting paint work is done before the default handling. The Paint message has its
            // own case, so this call does not lead back here.
            plat::UpdateWindow(hWnd);
            return plat::DefWindowProc(hWnd, uMessage, wParam, lParam);
    }
}
