// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window: a bar of the fraction of the suite done, shown by the
// CPU harness and the disk test.
#pragma once
#include <cstdint>

#include "plat/window.h"

extern plat::Window* hWndBar;   // the progress window, null when there is none
extern float globalpercent;     // fraction of the bar to fill

long ScrollProc(plat::Window* hWnd, plat::Msg message, uintptr_t wParam, intptr_t lParam);
// Creates the progress window with `caption` (class "Scroller", placed in
// the middle of the frame's client area) and keeps it in hWndBar.
void create_progress_window(const char* caption);
// Destroys the progress window, if there is one.
void close_progress_window();
