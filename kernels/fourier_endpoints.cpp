// SPDX-License-Identifier: GPL-3.0-or-later
// Endpoint corrections of a sampled Fourier integral (cubic end segments):
// a series for small theta = w * delta, the closed trigonometric form above.
#include <cmath>

#include "kernels/fourier.h"

namespace {

// Correction weights for one value of theta. corfac scales the interpolated transform; a0 to a3
// apply to the four samples at an end of the interval, a0 to the outermost, with r and i marking
// real and imaginary parts. dftcor uses one set for both ends.
struct endpoint_weights {
    float corfac, a0r, a1r, a2r, a3r, a0i, a1i, a2i, a3i;
};

// The series of the weights in theta, for small theta.
endpoint_weights series_weights(double theta) {
    // Theta is narrowed to float first, but its powers are formed in double.
    const float t = static_cast<float>(theta);
    const double t2 = static_cast<double>(t) * t, t4 = t2 * t2, t6 = t4 * t2;
    // Only even powers appear here: corfac and the real weights are even in theta, and the
    // imaginary weights become odd through the extra factor t.
    auto poly = [&](double c0, double c2, double c4, double c6) {
        return c0 + c2 * t2 + c4 * t4 + c6 * t6;
    };
    endpoint_weights wt;
    wt.corfac = static_cast<float>(poly(1.0, 0.0, -11.0 / 720.0, 23.0 / 15120.0));
    // At theta 0 the four real weights add up to -1/2. For 65 samples of value 1, the sum 65 loses
    // 1/2 at each end and becomes 64, the number of intervals.
    wt.a0r = static_cast<float>(poly(-2.0 / 3.0, 1.0 / 45.0, 103.0 / 15120.0, -169.0 / 226800.0));
    wt.a1r = static_cast<float>(poly(7.0 / 24.0, -7.0 / 180.0, 5.0 / 3456.0, -7.0 / 259200.0));
    wt.a2r = static_cast<float>(poly(-1.0 / 6.0, 1.0 / 45.0, -5.0 / 6048.0, 1.0 / 64800.0));
    wt.a3r = static_cast<float>(poly(1.0 / 24.0, -1.0 / 180.0, 5.0 / 24192.0, -1.0 / 259200.0));
    wt.a0i = static_cast<float>(t * poly(2.0 / 45.0, 2.0 / 105.0, -8.0 / 2835.0, 86.0 / 467775.0));
    wt.a1i = static_cast<float>(t * poly(7.0 / 72.0, -1.0 / 168.0, 11.0 / 72576.0, -13.0 / 5987520.0));
    wt.a2i = static_cast<float>(t * poly(-7.0 / 90.0, 1.0 / 210.0, -11.0 / 90720.0, 13.0 / 7484400.0));
    wt.a3i = static_cast<float>(t * poly(7.0 / 360.0, -1.0 / 840.0, 11.0 / 362880.0, -13.0 / 29937600.0));
    return wt;
}

// Needs a nonzero theta, because every weight is divided by its fourth power.
endpoint_weights trig_weights(double theta) {
    const double cth = std::cos(theta), sth = std::sin(theta);
    // Cosine and sine of twice theta, from the double-angle formulas.
    const double ctth = cth * cth - sth * sth, stth = 2.0 * sth * cth;
    const double th2 = theta * theta, th4 = th2 * th2;
    const double tmth2 = 3.0 - th2, spth2 = 6.0 + th2;
    // These are 1/(6 theta^4) and 1/(3 theta^4). At theta 0.05 the first is already about 26667,
    // which magnifies any rounding error left in the brackets.
    const double sth4i = 1.0 / (6.0 * th4), tth4i = 2.0 * sth4i;
    endpoint_weights wt;
    wt.corfac = static_cast<float>(tth4i * spth2 * (3.0 - 4.0 * cth + ctth));
    wt.a0r = static_cast<float>(sth4i * (-42.0 + 5.0 * th2 + spth2 * (8.0 * cth - ctth)));
    wt.a0i = static_cast<float>(sth4i * (theta * (-12.0 + 6.0 * th2) + spth2 * stth));
    wt.a1r = static_cast<float>(sth4i * (14.0 * tmth2 - 7.0 * spth2 * cth));
    wt.a1i = static_cast<float>(sth4i * (30.0 * theta - 5.0 * spth2 * sth));
    wt.a2r = static_cast<float>(tth4i * (-4.0 * tmth2 + 2.0 * spth2 * cth));
    wt.a2i = static_cast<float>(tth4i * (-12.0 * theta + 2.0 * spth2 * sth));
    wt.a3r = static_cast<float>(sth4i * (2.0 * tmth2 - spth2 * cth));
    wt.a3i = static_cast<float>(sth4i * (6.0 * theta - spth2 * sth));
    return wt;
}

}  // namespace

// Below 0.05 the closed form would cancel to noise; 0.05 itself takes it.
bool dftcor_uses_series(double theta) { return std::fabs(theta) < 0.05; }

void dftcor(float w, float delta, float a, float b, const float* endpts, float* corre,
            float* corim, float* corfac) {
    const double theta = static_cast<double>(w) * delta;
    // The outputs stay untouched on this path, so the caller must set them beforehand; dftint
    // presets 0, 0 and 1, which amount to no correction.
    if (a >= b || theta < 0.0 || theta > 3.01416) return;
    // The batch's interval [0, 5] gives delta 0.078125, and with w about 6.2832 theta is about
    // 0.491, so it takes the closed form.
    const endpoint_weights wt = dftcor_uses_series(theta) ? series_weights(theta) : trig_weights(theta);
    *corfac = wt.corfac;
    const float* e = endpts;  // e[1..8]
    const double c1 = static_cast<double>(wt.a0r) * e[1] + static_cast<double>(wt.a1r) * e[2] +
                      static_cast<double>(wt.a2r) * e[3] + static_cast<double>(wt.a3r) * e[4];
    const double s1 = static_cast<double>(wt.a0i) * e[1] + static_cast<double>(wt.a1i) * e[2] +
                      static_cast<double>(wt.a2i) * e[3] + static_cast<double>(wt.a3i) * e[4];
    // The right end mirrors the left: the last sample, e[8], takes a0 and the weights run inwards
    // to e[5]. The imaginary weights change sign because the direction is reversed.
    const double cr = static_cast<double>(wt.a0r) * e[8] + static_cast<double>(wt.a1r) * e[7] +
                      static_cast<double>(wt.a2r) * e[6] + static_cast<double>(wt.a3r) * e[5];
    const double sr = -static_cast<double>(wt.a0i) * e[8] - static_cast<double>(wt.a1i) * e[7] -
                      static_cast<double>(wt.a2i) * e[6] - static_cast<double>(wt.a3i) * e[5];
    // Phase of the right end relative to a. The sums below multiply the right-end correction by
    // cos(arg) + i sin(arg); the phase of a itself is left to dftint.
    const double arg = static_cast<double>(w) * (static_cast<double>(b) - a);
    const double c = std::cos(arg), s = std::sin(arg);
    *corre = static_cast<float>(c1 + c * cr - s * sr);
    *corim = static_cast<float>(s1 + s * cr + c * sr);
}
