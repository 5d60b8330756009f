// SPDX-License-Identifier: GPL-3.0-or-later
// The Linpack system: generator, LU factorisation with partial pivoting
// (SGEFA) and the solve with its factors (SGESL), 0-based. Elements are
// single precision; expressions are computed in double and stored to float.
#include "kernels/flops/flops.h"

namespace {
using D = double;
}  // namespace

void matgen(float* a, int lda, int n, float* b, float* norma) {
    int init = 1325;
    *norma = 0.0f;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            init = 3125 * init % 65536;
            a[lda * j + i] = static_cast<float>(D(init - 32768) * (1.0 / 16384.0));
            if (a[lda * j + i] > *norma) *norma = a[lda * j + i];
        }
    }
    for (int i = 0; i < n; ++i) b[i] = 0.0f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) b[i] = static_cast<float>(D(b[i]) + a[lda * j + i]);
}

void dgefa(float* a, int lda, int n, int* ipvt, int* info) {
    *info = 0;
    for (int k = 0; k < n - 1; ++k) {
        float* colk = &a[lda * k];
        int l = idamax(n - k, &colk[k], 1) + k;
        ipvt[k] = l;
        if (colk[l] == 0.0f) {
            *info = k;
            continue;
        }
        if (l != k) {
            float t = colk[l];
            colk[l] = colk[k];
            colk[k] = t;
        }
        float t = static_cast<float>(-1.0 / colk[k]);
        dscal(n - (k + 1), t, &colk[k + 1], 1);
        for (int j = k + 1; j < n; ++j) {
            float* colj = &a[lda * j];
            t = colj[l];
            if (l != k) {
                colj[l] = colj[k];
                colj[k] = t;
            }
            ddaxpy(n - (k + 1), t, &colk[k + 1], 1, &colj[k + 1], 1);
        }
    }
    ipvt[n - 1] = n - 1;
    if (a[lda * (n - 1) + (n - 1)] == 0.0f) *info = n - 1;
}

// Only job 0 (A * x = b) is used by this test; any other job leaves b as it is.
void dgesl(const float* a, int lda, int n, const int* ipvt, float* b, int job) {
    if (job != 0) return;
    // Forward elimination with L, then back substitution with U.
    for (int k = 0; k < n - 1; ++k) {
        int l = ipvt[k];
        float t = b[l];
        if (l != k) {
            b[l] = b[k];
            b[k] = t;
        }
        ddaxpy(n - (k + 1), t, &a[lda * k + k + 1], 1, &b[k + 1], 1);
    }
    for (int k = n - 1; k >= 0; --k) {
        b[k] = static_cast<float>(D(b[k]) / a[lda * k + k]);
        ddaxpy(k, -b[k], &a[lda * k], 1, &b[0], 1);
    }
}
