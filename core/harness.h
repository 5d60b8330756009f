// The measurement harness: one trustworthy rate per test,
// the confidence statistics and the progress window.
#pragma once
#include <cstdint>

#include "core/test_table.h"
#include "plat/window.h"

extern int tests_to_do[kNumTests];
extern uint32_t global_min_ticks;
extern uint32_t global_min_seconds;

extern plat::Window* hWndBar;   // the progress window, null when there is none
extern float globalpercent;     // fraction of the bar to fill

int bench_with_confidence(float percent, int fid, double* mean, double* stdev, uint32_t* numtries);
void calc_confidence(const double* scores, double* c_half_interval, double* smean, double* sdev, int iscore);
int seek_confidence(double* scores, double newscore, double* c_half_interval, double* smean, double* sdev, int iscore);
double getscore(int fid);
long ScrollProc(plat::Window* hWnd, plat::Msg message, uintptr_t wParam, intptr_t lParam);
// Creates the progress window with `caption` (class "Scroller", placed in
// the middle of the frame's client area) and keeps it in hWndBar.
void create_progress_window(const char* caption);
// Destroys the progress window, if there is one.
void close_progress_window();
// Copies global_min_seconds into every record's request_secs.
void set_request_secs();
// The per-run resets of the self-sizing records.
void reset_test_records();
