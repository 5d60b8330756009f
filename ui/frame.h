// The frame (main) window: start-up, layout, scroll limits and the
// program-wide window state the other units read.
#pragma once
#include "plat/memory.h"
#include "plat/menu.h"
#include "plat/window.h"

extern plat::Menu* hMenu;           // menu resource 10, the frame's menu bar
extern plat::Window* hGlobalWnd;    // the frame; owner of most boxes and dialogs
extern plat::Window* hWndClient;    // the results view
extern plat::Arena* heap;           // private heap of the results log
extern int nXClnt, nYClnt;          // frame client size in pixels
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
