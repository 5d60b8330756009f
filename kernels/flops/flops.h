// SPDX-License-Identifier: GPL-3.0-or-later
// Linpack: a 100 x 100 single-precision system generated, factorised with
// partial pivoting and solved, timed in eight runs over two storage layouts
// and rated in KFLOPS.
#pragma once
#include <cstdint>

struct FlopStruct {
    uint32_t request_secs = 0;
    double flops = 0.0;
};

extern FlopStruct global_flopstruct;

// Ratings of the current try: their sum and the latest one.
struct flopcount {
    uint32_t flops;
    unsigned int tempflop;
};

extern flopcount kflopcount;
extern uint32_t clicks;           // milliseconds measured by the current try
extern uint32_t flop_runs;        // Linpack runs made by the current try
extern uint32_t flop_span_ticks;  // measured span of one try: 8000 ms

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFlops();
// Cycles of two runs until flop_span_ticks have been measured; the summed
// ratings, or 4294967295 when a worker could not be created.
uint32_t DoFlopIteration();
// One Linpack run; returns its rating in KFLOPS, also added to kflopcount.
uint32_t DoBeginFlops();

// The rating of a run from the KFLOPS figures of its two repeated runs: the
// smaller, rounded to nearest; a negative figure counts as 0. A figure that
// is infinite (its time read 0) cannot be the smaller; if both are, the run
// is too fast for the clock and rates 0.
int flops_rating(double st33, double st37);

// The Linpack routines, 0-based, element (i, j) at a[lda * j + i].
void matgen(float* a, int lda, int n, float* b, float* norma);
void dgefa(float* a, int lda, int n, int* ipvt, int* info);
void dgesl(const float* a, int lda, int n, const int* ipvt, float* b, int job);
void ddaxpy(int n, float da, const float* dx, int incx, float* dy, int incy);
void dscal(int n, float da, float* dx, int incx);
float ddot(int n, const float* dx, int incx, const float* dy, int incy);
int idamax(int n, const float* dx, int incx);
void dmxpy(int n1, float* y, int n2, int ldm, const float* x, const float* m);
float epslon(float x);
double dtime();
