// SPDX-License-Identifier: GPL-3.0-or-later
// Level-1 loops of the Linpack test: rolled, one element per step, with the
// general stride path kept beside the unit-stride one. Elements are single
// precision; every expression is computed in double and rounded once when
// it is stored.
#include "kernels/flops/flops.h"

#include <cmath>

namespace {
using D = double;
// Start index of a strided walk over n elements (negative strides run backwards).
int first_index(int n, int inc) { return inc < 0 ? (1 - n) * inc : 0; }
}  // namespace

void ddaxpy(int n, float da, const float* dx, int incx, float* dy, int incy) {
    if (n <= 0 || da == 0.0f) return;
    if (incx == 1 && incy == 1) {
        for (int i = 0; i < n; ++i) dy[i] = static_cast<float>(D(dy[i]) + D(da) * dx[i]);
        return;
    }
    int ix = first_index(n, incx), iy = first_index(n, incy);
    for (int i = 0; i < n; ++i, ix += incx, iy += incy) dy[iy] = static_cast<float>(D(dy[iy]) + D(da) * dx[ix]);
}

void dscal(int n, float da, float* dx, int incx) {
    if (n <= 0) return;
    if (incx == 1) {
        for (int i = 0; i < n; ++i) dx[i] = static_cast<float>(D(da) * dx[i]);
        return;
    }
    for (int i = 0, ix = first_index(n, incx); i < n; ++i, ix += incx) dx[ix] = static_cast<float>(D(da) * dx[ix]);
}

// The sum is kept in single precision, each step computed in double.
float ddot(int n, const float* dx, int incx, const float* dy, int incy) {
    float dtemp = 0.0f;
    if (n <= 0) return 0.0f;
    if (incx == 1 && incy == 1) {
        for (int i = 0; i < n; ++i) dtemp = static_cast<float>(D(dtemp) + D(dx[i]) * dy[i]);
        return dtemp;
    }
    int ix = first_index(n, incx), iy = first_index(n, incy);
    for (int i = 0; i < n; ++i, ix += incx, iy += incy) dtemp = static_cast<float>(D(dtemp) + D(dx[ix]) * dy[iy]);
    return dtemp;
}

int idamax(int n, const float* dx, int incx) {
    if (n < 1) return -1;
    if (n == 1) return 0;
    int itemp = 0;
    float dmax = std::fabs(dx[0]);
    for (int i = 1, ix = incx; i < n; ++i, ix += incx) {
        // Strictly larger: of equal magnitudes the first is kept.
        if (std::fabs(dx[ix]) > dmax) {
            itemp = i;
            dmax = std::fabs(dx[ix]);
        }
    }
    return itemp;
}

void dmxpy(int n1, float* y, int n2, int ldm, const float* x, const float* m) {
    auto col = [m, ldm](int j, int i) { return D(m[ldm * j + i]); };
    // Leftover columns of n2 modulo 2, 4, 8 and 16 first.
    int j = n2 % 2;
    if (j >= 1) {
        j = j - 1;
        for (int i = 0; i < n1; ++i) y[i] = static_cast<float>(y[i] + x[j] * col(j, i));
    }
    j = n2 % 4;
    if (j >= 2) {
        j = j - 1;
        for (int i = 0; i < n1; ++i) y[i] = static_cast<float>((y[i] + x[j - 1] * col(j - 1, i)) + x[j] * col(j, i));
    }
    j = n2 % 8;
    if (j >= 4) {
        j = j - 1;
        for (int i = 0; i < n1; ++i)
            y[i] = static_cast<float>((((y[i] + x[j - 3] * col(j - 3, i)) + x[j - 2] * col(j - 2, i)) +
                                      x[j - 1] * col(j - 1, i)) + x[j] * col(j, i));
    }
    j = n2 % 16;
    if (j >= 8) {
        j = j - 1;
        for (int i = 0; i < n1; ++i) {
            D s = y[i];
            for (int k = 7; k >= 0; --k) s = s + x[j - k] * col(j - k, i);
            y[i] = static_cast<float>(s);
        }
    }
    // Then sixteen columns per step.
    int jmin = (n2 % 16) + 16;
    for (j = jmin - 1; j < n2; j += 16) {
        for (int i = 0; i < n1; ++i) {
            D s = y[i];
            for (int k = 15; k >= 0; --k) s = s + x[j - k] * col(j - k, i);
            y[i] = static_cast<float>(s);
        }
    }
}

float epslon(float x) { return static_cast<float>(std::ldexp(1.0, -23) * std::fabs(D(x))); }
