// SPDX-License-Identifier: GPL-3.0-or-later
// The Fourier integration test: batches of 125 numerical and closed-form
// integrals, ten batches per timed iteration, on the measurement thread or
// on one worker per batch.
#include <cmath>

#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/fourier.h"
#include "kernels/timed_loop.h"
#include "kernels/unit_iteration.h"
#include "plat/thread.h"

// Measures how many batches of Fourier integrals complete per second. DoFourier repeats timed
// iterations through DoFPUTransIteration, and each batch sets the integrand's parameters, then
// calls dftint and getans 125 times with the same arguments. The parameters are shared atomics,
// while the checksum belongs to each thread.
FourierStruct global_fourierstruct;
std::atomic<float> coscxd_c{0.0f};
std::atomic<float> coscxd_d{0.0f};
uint32_t fourier_wait_ms = 40000;
thread_local double fourier_checksum = 0.0;

float coscxd(float x) {
    double c = coscxd_c.load(std::memory_order_relaxed), d = coscxd_d.load(std::memory_order_relaxed);
    return static_cast<float>(std::cos(c * x + d));
}

// Splits the product of the two cosines, or of sine and cosine, into terms at frequencies w - c
// and w + c, then subtracts the antiderivative at a from that at b. Both frequencies are divisors,
// so w must differ from c and -c; here they are about 4.283 and 8.283.
void getans(float w, float a, float b, float* cans, float* sans) {
    const double c = coscxd_c.load(std::memory_order_relaxed);
    const double d = coscxd_d.load(std::memory_order_relaxed);
    const double p = w - c, q = w + c;
    const double ca = std::sin(p * b - d) / (2 * p) + std::sin(q * b + d) / (2 * q) -
                      (std::sin(p * a - d) / (2 * p) + std::sin(q * a + d) / (2 * q));
    const double sa = (-std::cos(p * b - d) / (2 * p) - std::cos(q * b + d) / (2 * q)) -
                      (-std::cos(p * a - d) / (2 * p) - std::cos(q * a + d) / (2 * q));
    *cans = static_cast<float>(ca);
    *sans = static_cast<float>(sa);
}

int32_t DoFourierIntegral() {
    // Stored before the first dftint call, because filling its cache samples coscxd. That cache is
    // keyed by function and interval only, so different values here would not refresh it.
    coscxd_c.store(2.0f, std::memory_order_relaxed);
    coscxd_d.store(4.0f, std::memory_order_relaxed);
    const float a = 0.0f, b = 5.0f, w = 6.2831855f;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            for (int k = 0; k < 5; ++k) {
                // A worker asked to stop after the bounded wait ends here.
                if (plat::StopRequested()) goto done;
                float cosint, sinint, cans, sans;
                dftint(coscxd, a, b, w, &cosint, &sinint);
                getans(w, a, b, &cans, &sans);
                sum += static_cast<double>(cosint) + sinint + cans + sans;
            }
        }
    }
// A stopped batch also arrives here, and its partial sum is kept like a full one.
done:
    keep_result(sum);
    fourier_checksum += sum;
    return 0;
}

namespace {
uint32_t fourier_worker(void*) { return static_cast<uint32_t>(DoFourierIntegral()); }
}  // namespace

plat::ThreadProc fourier_unit = fourier_worker;

uint32_t DoFPUTransIteration(uint32_t arraysize) {
    return unit_iteration(arraysize, "Allocation Error!", fourier_unit, fourier_wait_ms, false, DoFourierIntegral);
}

uint32_t DoFourier() {
    // With no batches per iteration the try could never reach its time.
    uint32_t batches = global_fourierstruct.arraysize == 0 ? 1 : global_fourierstruct.arraysize;
    const timed_total total = loop_until_seconds(global_fourierstruct.request_secs, [&] {
        return timed_step{DoFPUTransIteration(batches), static_cast<double>(batches)};
    });
    // Units are batches, so 30 batches in 1.5 seconds store 20.
    global_fourierstruct.fflops = total.units / TicksToFracSecs(total.ticks);
    return 0;
}
