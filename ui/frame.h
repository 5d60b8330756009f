// SPDX-License-Identifier: GPL-3.0-or-later
// The frame (main) window: start-up, layout, scroll limits and the
// window state of the user interface (the handles and sizes every part
// reads are in common/frame_state.h).
#pragma once
#include "common/frame_state.h"
#include "plat/window.h"

extern int nXChar, nYChar, nCaps, nMaxWidth;
extern int nVMax, nHMax, nVPos, nHPos;
extern char CurrentFile[512];
extern char oldfile[512];
extern int listboxactive;
extern char szAppName[10];
extern char szTitle[20];
extern char szClassName[15];

// Character metrics of a window's font: average width, line height, capital
// width and the widest line the views expect.
struct CharMetrics {
    int xchar = 0, ychar = 0, caps = 0, maxwidth = 0;
};
bool measure_char_metrics(plat::Window* hWnd, CharMetrics* m);

// Frame window procedure.
long WndProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam);
// Registers the four window classes; the result of the last registration.
int RegisterMyClass();
// Start-up: single instance, classes, priority, frame window. True on success.
// `singleInstance` false skips the start-up lock and the look for a first copy.
int Init(bool singleInstance);
// Scroll limits for a client size and metrics (also when width or line height is 0).
void compute_scroll_limits(int clientWidth, int clientHeight, int lineHeight, int maxWidth,
                           int* vmax, int* hmax);
