// SPDX-License-Identifier: GPL-3.0-or-later
// The numerical Fourier integral: a cached real transform of the samples,
// interpolation between its bins and endpoint corrections.
#include <cmath>
#include <mutex>

#include "kernels/fft.h"
#include "kernels/fourier.h"
#include "kernels/vectors.h"

// Estimates the cosine and sine integrals from a transform that is computed once and then reused.
// dftint makes sure the cache holds the integrand and interval, interpolates between six
// neighbouring bins with polint, applies dftcor's corrections, and finally scales and rotates the
// result. The cache is filled under a mutex but read without it, so the init flag must be
// published last.
dftint_cache dftcache;

namespace {

std::mutex dftcache_fill;

// The acquire load pairs with the release store in fill_cache. It comes first, so the key fields
// are compared only once a finished fill has been seen.
bool cache_holds(fourier_func func, float a, float b) {
    return dftcache.init.load(std::memory_order_acquire) == 1 && a == dftcache.aold &&
           b == dftcache.bold && func == dftcache.funcold;
}

// 64 intervals of samples, zero-extended to 1024 points and transformed.
void fill_cache(fourier_func func, float a, float b) {
    std::lock_guard<std::mutex> lock(dftcache_fill);
    if (cache_holds(func, a, b)) return;  // another caller filled it meanwhile
    dftcache.init.store(0, std::memory_order_relaxed);
    dftcache.aold = a;
    dftcache.bold = b;
    dftcache.funcold = func;
    // The factor is 1/64; the interval [0, 5] gives 0.078125.
    float delta = static_cast<float>((double{b} - a) * 0.015625);
    dftcache.delta = delta;
    float* data = dftcache.data;
    // 64 intervals have 65 end points: j = 1 samples a and j = 65 samples b.
    for (int j = 1; j <= 65; ++j) data[j] = func(static_cast<float>(a + (j - 1) * double{delta}));
    for (int j = 66; j <= 1024; ++j) data[j] = 0.0f;
    // Saved before realft overwrites the samples in place: entries 1 to 4 are the first four
    // samples, 5 to 8 are samples 62 to 65.
    for (int j = 1; j <= 4; ++j) {
        dftcache.endpts[j] = data[j];
        dftcache.endpts[j + 4] = data[j + 61];
    }
    realft(data, 1024, 1);
    // dftint reads data[2] as the imaginary part of the zero-frequency bin, which is zero for real
    // samples.
    data[2] = 0.0f;
    dftcache.init.store(1, std::memory_order_release);
}

}  // namespace

float dftint_bin_position(float w, float delta) {
    // The long constant is 1/(2 pi). With w about 6.2832 and delta 0.078125 the position is about
    // 81.
    return static_cast<float>(static_cast<double>(w) * delta * 1024.0 * 0.15915494327375637 + 1.0);
}

int dftint_first_bin(float en) {
    // Clamped before the conversion, so that no bin position is out of range of int.
    double nn = en - 3.0 + 1.0;
    // Written as a negated comparison so that a not-a-number position also yields bin 1.
    if (!(nn >= 1.0)) return 1;
    // Bins 507 to 512 end exactly at data[1024], the last element.
    if (nn >= 507.0) return 507;
    return static_cast<int>(nn);
}

void dftint(fourier_func func, float a, float b, float w, float* cosint, float* sinint) {
    float* cpol = vector(1, 6);
    float* spol = vector(1, 6);
    float* xpol = vector(1, 6);
    if (!cache_holds(func, a, b)) fill_cache(func, a, b);
    const float delta = dftcache.delta;
    const float* data = dftcache.data;
    float en = dftint_bin_position(w, delta);
    int nn = dftint_first_bin(en);
    for (int j = 1; j <= 6; ++j, ++nn) {
        cpol[j] = data[2 * nn - 1];
        spol[j] = data[2 * nn];
        xpol[j] = static_cast<float>(nn);
    }
    float cdft, cerr, sdft, serr;
    polint(xpol, cpol, 6, en, &cdft, &cerr);
    polint(xpol, spol, 6, en, &sdft, &serr);
    // Outside dftcor's range it writes nothing: no correction then.
    float corre = 0.0f, corim = 0.0f, corfac = 1.0f;
    dftcor(w, delta, a, b, dftcache.endpts, &corre, &corim, &corfac);
    // Corrections are in units of samples, so they are added before the multiplication by delta
    // below.
    cdft = static_cast<float>(static_cast<double>(cdft) * corfac + corre);
    sdft = static_cast<float>(static_cast<double>(sdft) * corfac + corim);
    // The transform measures phase from a; multiplying by delta times cos(wa) + i sin(wa) moves it
    // to the origin of t.
    double c = delta * std::cos(static_cast<double>(w) * a);
    double s = delta * std::sin(static_cast<double>(w) * a);
    *cosint = static_cast<float>(c * cdft - s * sdft);
    *sinint = static_cast<float>(s * cdft + c * sdft);
    free_vector(xpol, 1, 6);
    free_vector(spol, 1, 6);
    free_vector(cpol, 1, 6);
}

// Refines the nearest tabulated value through successive columns of differences. The points in xa
// must be distinct, since their differences are divisors.
void polint(const float* xa, const float* ya, int n, float x, float* y, float* dy) {
    int ns = 1;
    double dif = std::fabs(static_cast<double>(x) - xa[1]);
    float* c = vector(1, n);
    float* d = vector(1, n);
    for (int i = 1; i <= n; ++i) {
        double dift = std::fabs(static_cast<double>(x) - xa[i]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i] = ya[i];
        d[i] = ya[i];
    }
    float yv = ya[ns--];
    float dyv = 0.0f;
    for (int m = 1; m < n; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            double ho = static_cast<double>(xa[i]) - x;
            double hp = static_cast<double>(xa[i + m]) - x;
            // c[i + 1] still holds the previous column here, because i ascends and only c[i] and
            // d[i] are overwritten.
            double w = static_cast<double>(c[i + 1]) - d[i];
            double den = w / (ho - hp);
            d[i] = static_cast<float>(hp * den);
            c[i] = static_cast<float>(ho * den);
        }
        // Picks the correction that keeps the path near the middle of the table. With n = 6 and
        // nearest point 3, ns starts at 2 and the steps use c[3], d[2], c[2], d[1], c[1].
        dyv = 2 * ns < n - m ? c[ns + 1] : d[ns--];
        yv = static_cast<float>(static_cast<double>(yv) + dyv);
    }
    *y = yv;
    *dy = dyv;
    free_vector(d, 1, n);
    free_vector(c, 1, n);
}
