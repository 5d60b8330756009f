// SPDX-License-Identifier: GPL-3.0-or-later
// The transform routines: radix-2 complex transform, real transform by the
// half-length complex one, two real transforms in one.
#include "kernels/fft.h"

#include <cmath>
#include <utility>

// Computes Fourier transforms in place on one-based arrays, with four1 doing the work for the
// other two routines. It first reorders the points by bit-reversed index, then combines them in
// stages of doubling span. Going forward, realft runs four1 and then separates the spectrum; going
// back, it undoes the separation first and runs four1 last. Two real signals share one four1 call
// in twofft, as real and imaginary parts. Nothing is scaled, so four1 forward and back multiplies
// the data by nn.
void four1(float* data, unsigned long nn, int isign) {
    unsigned long n = nn << 1;
    unsigned long j = 1;
    for (unsigned long i = 1; i < n; i += 2) {
        // Each pair is swapped once, when j is the larger. With nn = 8, i = 3 meets j = 9, which
        // swaps points 1 and 4 (binary 001 and 100).
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        unsigned long m = n >> 1;
        while (m >= 2 && j > m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // Span 1 has no butterflies; like every stage it still sets up its twiddles.
    for (unsigned long mmax = 1; mmax < n;) {
        unsigned long istep = mmax << 1;
        double theta = isign * (6.28318530717959 / static_cast<double>(mmax));
        double wtemp = std::sin(0.5 * theta);
        // This is cos(theta) - 1, written with the half angle to keep precision when theta is
        // small.
        double wpr = -2.0 * wtemp * wtemp;
        double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (unsigned long m = 1; m < mmax; m += 2) {
            for (unsigned long i = m; i <= n; i += istep) {
                unsigned long k = i + mmax;
                double tempr = wr * data[k] - wi * data[k + 1];
                double tempi = wr * data[k + 1] + wi * data[k];
                data[k] = static_cast<float>(data[i] - tempr);
                data[k + 1] = static_cast<float>(data[i + 1] - tempi);
                data[i] = static_cast<float>(data[i] + tempr);
                data[i + 1] = static_cast<float>(data[i + 1] + tempi);
            }
            // The old wr is saved because the update of wi still needs it after wr has changed.
            wtemp = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

void realft(float* data, unsigned long n, int isign) {
    double c1 = 0.5, c2;
    double theta = 3.141592653589793 / static_cast<double>(n >> 1);
    if (isign == 1) {
        c2 = -0.5;
        four1(data, n >> 1, 1);
    } else {
        c2 = 0.5;
        theta = -theta;
    }
    double wtemp = std::sin(0.5 * theta);
    double wpr = -2.0 * wtemp * wtemp;
    double wpi = std::sin(theta);
    double wr = 1.0 + wpr;
    double wi = wpi;
    // Works on mirrored pairs: for n = 32, elements 3 and 4 go with 31 and 32, and the last pair
    // is 15, 16 with 19, 20. Elements 17 and 18 would map to themselves and are skipped.
    for (unsigned long i = 2; i <= (n >> 2); ++i) {
        unsigned long i1 = i + i - 1, i2 = i1 + 1, i3 = n + 3 - i2, i4 = i3 + 1;
        double h1r = c1 * (double{data[i1]} + data[i3]);
        double h1i = c1 * (double{data[i2]} - data[i4]);
        double h2r = -c2 * (double{data[i2]} + data[i4]);
        double h2i = c2 * (double{data[i1]} - data[i3]);
        data[i1] = static_cast<float>(h1r + wr * h2r - wi * h2i);
        data[i2] = static_cast<float>(h1i + wr * h2i + wi * h2r);
        data[i3] = static_cast<float>(h1r - wr * h2r + wi * h2i);
        data[i4] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
        wtemp = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    double h1r = data[1];
    if (isign == 1) {
        data[1] = static_cast<float>(h1r + data[2]);
        data[2] = static_cast<float>(h1r - data[2]);
    } else {
        // The halves undo the forward sum and difference: 3 and 1 became 4 and 2, and give 3 and 1
        // again.
        data[1] = static_cast<float>(c1 * (h1r + data[2]));
        data[2] = static_cast<float>(c1 * (h1r - data[2]));
        four1(data, n >> 1, -1);
    }
}

void twofft(const float* data1, const float* data2, float* fft1, float* fft2, unsigned long n) {
    for (unsigned long j = 1; j <= n; ++j) {
        fft1[2 * j - 1] = data1[j];
        fft1[2 * j] = data2[j];
    }
    four1(fft1, n, 1);
    // The second signal's zero-frequency term sits in the imaginary slot, so it must be copied out
    // before that slot is cleared.
    fft2[1] = fft1[2];
    fft1[2] = fft2[2] = 0.0f;
    unsigned long nn2 = 2 * n + 2, nn3 = 2 * n + 3;
    // Symmetry separates the two spectra. For n = 32, element 3 pairs with 63 and 4 with 64; at j
    // = 33 the point pairs with itself.
    for (unsigned long j = 3; j <= n + 1; j += 2) {
        double rep = 0.5 * (double{fft1[j]} + fft1[nn2 - j]);
        double rem = 0.5 * (double{fft1[j]} - fft1[nn2 - j]);
        double aip = 0.5 * (double{fft1[j + 1]} + fft1[nn3 - j]);
        double aim = 0.5 * (double{fft1[j + 1]} - fft1[nn3 - j]);
        fft1[j] = static_cast<float>(rep);
        fft1[j + 1] = static_cast<float>(aim);
        fft1[nn2 - j] = static_cast<float>(rep);
        fft1[nn3 - j] = static_cast<float>(-aim);
        fft2[j] = static_cast<float>(aip);
        fft2[j + 1] = static_cast<float>(-rem);
        fft2[nn2 - j] = static_cast<float>(aip);
        fft2[nn3 - j] = static_cast<float>(rem);
    }
}
