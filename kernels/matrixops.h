// SPDX-License-Identifier: GPL-3.0-or-later
// Matrix eigenvalues: balancing, Hessenberg reduction and shifted QR of a
// small non-symmetric matrix that every computation carries over.
#pragma once
#include <cstdint>

struct MatrixOpsStruct {
    uint32_t request_secs = 0;
    uint32_t numarrays = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern MatrixOpsStruct global_matrixopsstruct;

// The matrix every computation transforms in place, rows 0 to 4 here
// (1 to 5 through the one-based row view); set at program start only.
extern float c[5][5];
// Its value at program start.
extern const float matrix_start[5][5];

// What the last hqr call did: QR iterations in all, exceptional shifts, and
// whether it gave up after 30 iterations on one eigenvalue.
struct hqr_stats {
    int iterations = 0;
    int exceptional_shifts = 0;
    int gave_up = 0;
};
extern hqr_stats hqr_last;

// The eigenvalues of the last computation (indices 1 to 5), kept so that
// the work that found them stays observable.
extern float eigen_wr[6];
extern float eigen_wi[6];

// Computations made in the life of the process (the lock orders the counts).
extern uint64_t eigen_computations;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoMatrixOps();
// Ticks of `loops` computations, serialised by the iteration's mutex.
uint32_t DoMatrixOpsIteration(uint32_t loops);
// One computation under the iteration's mutex (thread start routine and plain call).
void DoEigenRoutine();
// The computation itself, without the lock.
void eigen_computation();

float** convert_matrix(float* a, long nrl, long nrh, long ncl, long nch);
void free_convert_matrix(float** b, long nrl, long nrh, long ncl, long nch);
void balanc(float** a, int n);
void elmhes(float** a, int n);
void hqr(float** a, int n, float* wr, float* wi);
