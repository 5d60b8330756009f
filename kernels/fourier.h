// SPDX-License-Identifier: GPL-3.0-or-later
// Fourier integration: cosine and sine integrals of a function over an
// interval, by a real transform of its samples with endpoint corrections,
// checked against the closed form.
#pragma once
#include <atomic>
#include <cstdint>

#include "plat/thread.h"

struct FourierStruct {
    uint32_t request_secs = 0;
    uint32_t arraysize = 0;
    double fflops = 0.0;
};

extern FourierStruct global_fourierstruct;

using fourier_func = float (*)(float);

// The samples of dftint's last integrand and interval, transformed; filled
// once (later calls with the same integrand and interval reuse it).
// Concurrent callers must pass the same integrand and interval.
struct dftint_cache {
    std::atomic<int> init{0};
    float aold = -1.0e30f;
    float bold = -1.0e30f;
    fourier_func funcold = nullptr;
    float delta = 0.0f;
    float data[1025] = {};   // indices 1 to 1024
    float endpts[9] = {};    // indices 1 to 8
};
extern dftint_cache dftcache;

// Parameters of coscxd: cos(coscxd_c * x + coscxd_d). Every batch writes the
// same values, also from concurrent workers.
extern std::atomic<float> coscxd_c;
extern std::atomic<float> coscxd_d;

// Longest wait of a timed iteration for its workers: 40000 ms.
extern uint32_t fourier_wait_ms;
// What each worker of a multi-threaded iteration runs: one batch (a test may
// put a slower stand-in here).
extern plat::ThreadProc fourier_unit;
// Sum of the integrals computed on the calling thread, so that the unread
// results stay observable (and checkable).
extern thread_local double fourier_checksum;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoFourier();
// One timed iteration of arraysize batches; the elapsed ticks.
uint32_t DoFPUTransIteration(uint32_t arraysize);
// One batch: 125 numerical and closed-form evaluations of the two integrals
// of cos(2x + 4) over [0, 5] at frequency 2 pi; always 0.
int32_t DoFourierIntegral();

// Integrals from a to b of func(t) cos(w t) and func(t) sin(w t).
void dftint(fourier_func func, float a, float b, float w, float* cosint, float* sinint);
// Position of frequency w on the one-based bin scale of the transform of
// samples spaced delta: w * delta * 1024 / (2 pi) + 1.
float dftint_bin_position(float w, float delta);
// First of the six transform bins dftint interpolates through, for the bin
// position en (clamped into 1 .. 507).
int dftint_first_bin(float en);
// Endpoint corrections of the transform estimate; writes nothing when
// a >= b or w * delta lies outside [0, 3.01416].
void dftcor(float w, float delta, float a, float b, const float* endpts, float* corre,
            float* corim, float* corfac);
// Whether dftcor takes its series (|theta| < 0.05) rather than the closed
// form for theta = w * delta.
bool dftcor_uses_series(double theta);
// Neville interpolation through xa[1..n], ya[1..n] at x; dy the last correction.
void polint(const float* xa, const float* ya, int n, float x, float* y, float* dy);
float coscxd(float x);
// The closed forms of the two integrals of coscxd.
void getans(float w, float a, float b, float* cans, float* sans);
