// SPDX-License-Identifier: GPL-3.0-or-later
// Fourier transforms of real and complex data: the transform routines
// (one-based single-precision arrays, no 1/N scaling) and the test that
// times cycles of small transforms.
#pragma once
#include <cstdint>

#include "plat/thread.h"

struct FFTstruct {
    uint32_t request_secs = 0;
    double fflops = 0.0;
};

extern FFTstruct global_fftstruct;

// Longest wait of a timed iteration for its workers: 40000 ms.
extern uint32_t fft_wait_ms;
// What each worker of a multi-threaded iteration runs: one cycle (a test may
// put a slower stand-in here).
extern plat::ThreadProc fft_unit;
// Summary of the results of the cycles run on the calling thread, so that
// their work stays observable (and checkable) although nothing reads it.
extern thread_local double fft_checksum;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFourierTransform();
// One timed iteration of nloops cycles; the elapsed ticks.
uint32_t DoFourierTransformIteration(uint32_t nloops);
// One cycle: stage 1 (complex transforms), which calls stage 2 (two real
// signals at once), which calls stage 3 (real transforms); always 0.
int DoFourierTransform1();
int DoFourierTransform2();
int DoFourierTransform3();

// In place, nn complex points (a power of 2) in data[1..2nn], interleaved.
// isign 1: H_k = sum h_j e^(+2 pi i jk/N); -1: the negative exponent.
void four1(float* data, unsigned long nn, int isign);
// In place, n real points (a power of 2) in data[1..n]. isign 1: forward,
// data[1] = H_0, data[2] = H_(n/2), data[2k+1], data[2k+2] = H_k; any other
// value: the inverse of that layout, times n/2.
void realft(float* data, unsigned long n, int isign);
// The full complex spectra of data1[1..n] and data2[1..n] into fft1[1..2n]
// and fft2[1..2n], from one complex transform.
void twofft(const float* data1, const float* data2, float* fft1, float* fft2, unsigned long n);
