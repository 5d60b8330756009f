// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/progress_window.h"

#include "common/frame_state.h"
#include "common/run_stop.h"
#include "plat/draw.h"

// Runs the progress bar's window. Creation keeps the window in hWndBar, painting turns
// globalpercent into a bar length, and destruction clears the pointer. A new fraction shows only
// at the next paint, so whoever changes it must have the window repainted. Escape and the close
// box lead to ask_to_stop_run instead of closing the window themselves.
plat::Window* hWndBar = nullptr;
float globalpercent = 0.0f;

long ScrollProc(plat::Window* hWnd, plat::Msg message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case plat::Msg::Create:
            plat::ShowWindow(hWnd, plat::Show::Normal);
            plat::UpdateWindow(hWnd);
            break;
        case plat::Msg::Paint: {
            plat::Rect rc;
            plat::DrawContext* dc = plat::BeginPaint(hWnd, &rc);
            rc = plat::GetClientRect(hWnd);
            // With a client width of 400, a fraction of 0.5 ends the fill at 180 and 1.0 at 380,
            // the frame's right edge. Small fractions are raised to left + 19, which the test
            // below takes as nothing to fill.
            int x = static_cast<int>(static_cast<float>(rc.right) * globalpercent) - 20;
            if (x < rc.left + 19) x = rc.left + 19;
            int width = (rc.bottom - 15) - (rc.top + 10);
            // The pen is 5 pixels narrower than the bar is high (client height 60: bar 40, pen
            // 35), so its inside outline alone paints the bar white.
            plat::Pen* pen = plat::CreatePen(plat::PenStyle::InsideFrame, width, plat::Color{255, 255, 255},
                                             plat::PenCap::Flat, plat::PenJoin::Miter);
            plat::Pen* old = plat::SelectPen(dc, pen);
            plat::Rectangle(dc, rc.left + 20, rc.top + 10, rc.right - 20, rc.bottom - 10);
            if (x > rc.left + 20)
                plat::FillRect(dc, plat::Rect{rc.left + 20, rc.top + 10, x, rc.bottom - 10},
                               plat::GetStockBrush(plat::StockBrush::Black));
            // The old pen goes back first, since a pen must not be deleted while selected.
            plat::SelectPen(dc, old);
            plat::DeletePen(pen);
            plat::EndPaint(hWnd, dc);
            return 0;
        }
        case plat::Msg::Destroy:
            hWndBar = nullptr;
            break;
        case plat::Msg::KeyDown:
            if (static_cast<plat::Key>(wParam) == plat::Key::Escape) ask_to_stop_run(hWnd);
            return 0;
        case plat::Msg::Close:
            // The close box during a run asks to stop it; the window stays.
            if (wParam == plat::kCloseBox && run_in_progress != 0) {
                ask_to_stop_run(hWnd);
                return 0;
            }
            break;
        default:
            break;
    }
    return plat::DefWindowProc(hWnd, message, wParam, lParam);
}

void close_progress_window() {
    if (hWndBar != nullptr) plat::DestroyWindow(hWndBar);
    hWndBar = nullptr;
}

void create_progress_window(const char* caption) {
    plat::CreateParams p;
    p.className = "Scroller";
    p.caption = caption;
    p.style = plat::kStylePopup | plat::kStyleCaption;
    p.x = nXClnt / 4;
    p.y = nYClnt / 2;
    p.width = nXClnt / 2;
    p.height = nYClnt / 10;
    hWndBar = plat::CreateWindow(p);
}
