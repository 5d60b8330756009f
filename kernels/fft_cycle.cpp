// SPDX-License-Identifier: GPL-3.0-or-later
// The transform test: cycles of three stages of 32-point transforms, four
// cycles per timed iteration, on the measurement thread or on four workers.
#include <cmath>

#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/fft.h"
#include "kernels/timed_loop.h"
#include "kernels/unit_iteration.h"
#include "kernels/vectors.h"
#include "plat/thread.h"

// Runs and times a fixed cycle of small transforms on generated signals. A cycle is a chain:
// DoFourierTransform1 calls DoFourierTransform2, which calls DoFourierTransform3, and a stop
// request ends the chain between stages or between passes of the last one. Each stage adds a
// figure drawn from its results to fft_checksum, which is separate for each thread, so concurrent
// cycles need no lock. DoFourierTransform repeats the timed iteration and turns the totals into a
// rate.
FFTstruct global_fftstruct;
uint32_t fft_wait_ms = 40000;
thread_local double fft_checksum = 0.0;

namespace {

// Sum of squares of data[1..n], the quantity Parseval's theorem fixes.
double energy(const float* data, int n) {
    double e = 0.0;
    for (int i = 1; i <= n; ++i) e += static_cast<double>(data[i]) * data[i];
    return e;
}

// Gives the cycle the signature a thread start routine needs.
uint32_t fft_worker(void*) { return static_cast<uint32_t>(DoFourierTransform1()); }

}  // namespace

plat::ThreadProc fft_unit = fft_worker;

// Transforms four 32-point signals: an even one in the real parts, the same in the imaginary
// parts, an odd one in the imaginary parts, and a complex one taken forward and back. Here x runs
// from -1 at i = 1 to 0.9375 at i = 63.
int DoFourierTransform1() {
    float* data = vector(1, 64);
    float* dcmp = vector(1, 64);
    double sum = 0.0;
    for (int i = 1; i < 64; i += 2) {
        double x = (i - 33) / 32.0;
        data[i] = static_cast<float>(1.0 / (1.0 + x * x));
        data[i + 1] = 0.0f;
    }
    four1(data, 32, 1);
    sum += energy(data, 64);
    for (int i = 1; i < 64; i += 2) {
        double x = (i - 33) / 32.0;
        data[i + 1] = static_cast<float>(1.0 / (1.0 + x * x));
        data[i] = 0.0f;
    }
    four1(data, 32, 1);
    sum += energy(data, 64);
    for (int i = 1; i < 64; i += 2) {
        double x = (i - 33) / 32.0;
        data[i + 1] = static_cast<float>(x / (1.0 + x * x));
        data[i] = 0.0f;
    }
    // The sample at x = -1 is its own mirror point in the periodic signal, so an odd signal must
    // be 0 there.
    data[2] = 0.0f;
    four1(data, 32, 1);
    sum += energy(data, 64);
    for (int i = 1; i < 64; i += 2) {
        double y = (i - 33) / 64.0;
        data[i] = static_cast<float>(1.0 / (1.0 + y * y));
        data[i + 1] = static_cast<float>(std::exp(-y * y) * (i - 33) / 128.0);
        dcmp[i] = data[i];
        dcmp[i + 1] = data[i + 1];
    }
    four1(data, 32, 1);
    // Forward and back without scaling leaves the signal 32 times as large, so its energy is about
    // 1024 times the input's.
    four1(data, 32, -1);
    sum += energy(data, 64);
    keep_buffer(data);
    fft_checksum += sum;
    free_vector(dcmp, 1, 64);
    free_vector(data, 1, 64);
    if (!plat::StopRequested()) DoFourierTransform2();
    return 0;
}

int DoFourierTransform2() {
    float* data1 = vector(1, 32);
    float* data2 = vector(1, 32);
    float* fft1 = vector(1, 64);
    float* fft2 = vector(1, 64);
    for (int i = 1; i <= 32; ++i) {
        // Both waves repeat every 8 samples, and the rounding leaves only -1, 0 and 1: the cosine
        // starts 1, 0, -1, -1, -1, 0, 1, 1.
        double phi = i * 2.0 * 3.1415926 * 0.125;
        data1[i] = static_cast<float>(std::floor(std::cos(phi) + 0.5));
        data2[i] = static_cast<float>(std::floor(std::sin(phi) + 0.5));
    }
    twofft(data1, data2, fft1, fft2, 32);
    // Transforming the spectra back gives each input signal again, times 32.
    four1(fft1, 32, -1);
    four1(fft2, 32, -1);
    keep_buffer(fft1);
    keep_buffer(fft2);
    fft_checksum += energy(fft1, 64) + energy(fft2, 64);
    free_vector(fft2, 1, 64);
    free_vector(fft1, 1, 64);
    free_vector(data2, 1, 32);
    free_vector(data1, 1, 32);
    if (!plat::StopRequested()) DoFourierTransform3();
    return 0;
}

int DoFourierTransform3() {
    float* data = vector(1, 32);
    // A real signal of 32 points has 17 distinct frequencies, 0 to 16; size[i] holds the magnitude
    // of frequency i - 1.
    float* size = vector(1, 17);
    double bars = 0.0;
    // Makes 100 passes, with periods from 100 down to 1 samples, and checks for a stop request
    // before each.
    for (float per = 100.0f; per > 0.0f; per -= 1.0f) {
        if (plat::StopRequested()) break;
        for (int i = 1; i <= 32; ++i) data[i] = static_cast<float>(std::cos((i - 1) * 6.2831852 / per));
        realft(data, 32, 1);
        float big = -1.0e10f;
        for (int i = 2; i <= 16; ++i) {
            double re = data[2 * i - 1], im = data[2 * i];
            size[i] = static_cast<float>(std::sqrt(re * re + im * im));
            if (size[i] > big) big = size[i];
        }
        size[1] = std::fabs(data[1]);
        if (size[1] > big) big = size[1];
        // The highest frequency is real and is stored in data[2], beside the zero frequency in
        // data[1], so both are handled outside the loop.
        size[17] = std::fabs(data[2]);
        if (size[17] > big) big = size[17];
        double scal = 50.0 / big;
        for (int i = 1; i <= 16; ++i) bars += scal * size[i] + 0.5 + 0.001;
        realft(data, 32, -1);
        big = -1.0e10f;
        float asmall = 1.0e10f;
        for (int i = 1; i <= 32; ++i) {
            if (data[i] < asmall) asmall = data[i];
            if (data[i] > big) big = data[i];
        }
        scal = (static_cast<double>(big) - asmall) * 50.0;
        for (int i = 1; i <= 32; ++i) bars += (double{data[i]} - asmall) * scal + 0.5 + 0.001;
    }
    keep_result(bars);
    fft_checksum += bars;
    free_vector(size, 1, 17);
    free_vector(data, 1, 32);
    return 0;
}

uint32_t DoFourierTransformIteration(uint32_t nloops) {
    // The worker routine and the wait limit are read at each call, so a changed value takes effect
    // from the next iteration.
    return unit_iteration(nloops, "Allocation Error!", fft_unit, fft_wait_ms, false, DoFourierTransform1);
}

uint32_t DoFourierTransform() {
    const timed_total total = loop_until_seconds(global_fftstruct.request_secs, [] {
        return timed_step{DoFourierTransformIteration(4), 4.0};
    });
    // The units are cycles, four per iteration, so the stored rate is cycles per second.
    global_fftstruct.fflops = total.units / TicksToFracSecs(total.ticks);
    return 0;
}
