// SPDX-License-Identifier: GPL-3.0-or-later
// Fourier transforms: the routines against known spectra and each other,
// forward-inverse scaling, the three stages of a cycle against independent
// references, and the timed iteration in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "common/settings.h"
#include "kernels/fft.h"
#include "kernels/vectors.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// One-based storage of n floats, as the transform routines take it.
struct one_based {
    // One extra element is allocated so that indices 1 to n are valid. Element 0 is padding, and
    // p() points at it, so data[1] inside a routine is v[1] here.
    explicit one_based(size_t n) : v(n + 1, 0.0f) {}
    float* p() { return v.data(); }
    float& operator[](size_t i) { return v[i]; }
    std::vector<float> v;
};

// H_k = sum_j h_j e^(sign 2 pi i jk / N), computed plainly in double.
std::vector<cplx> naive_dft(const std::vector<cplx>& h, int sign) {
    size_t n = h.size();
    std::vector<cplx> out(n);
    // Both signs leave out any 1/N factor, which is why the tests expect a gain after a round
    // trip. Reducing j * k modulo n keeps the angle below one turn without changing the root: for
    // n = 8, j = 3, k = 5 the product 15 becomes 7.
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j) out[k] += h[j] * std::polar(1.0, sign * 2 * kPi * double(j * k % n) / n);
    return out;
}

TEST(Four1, UnitImpulseAtOneGivesTheRootsOfUnity) {
    for (int sign : {1, -1}) {
        // Sixteen floats hold eight complex samples, h_j with its real part at 2j + 1 and its
        // imaginary part at 2j + 2, so h_1 starts at d[3].
        one_based d(16);
        d[3] = 1.0f;  // h_1 = 1, all others 0
        four1(d.p(), 8, sign);
        for (int k = 0; k < 8; ++k) {
            // H_k is e^(sign 2 pi i k / 8), so the imaginary parts reveal the sign convention: H_2
            // is i for sign 1 and -i for sign -1.
            EXPECT_NEAR(d[2 * k + 1], std::cos(2 * kPi * k / 8), 1e-6) << "H_" << k << " sign " << sign;
            EXPECT_NEAR(d[2 * k + 2], sign * std::sin(2 * kPi * k / 8), 1e-6) << "H_" << k << " sign " << sign;
        }
    }
}

TEST(Four1, MatchesThePlainTransformAndScalesByNOnTheWayBack) {
    // Length 1 is the degenerate case, where the transform must return its single sample unchanged
    // in both directions.
    for (unsigned long nn : {1ul, 2ul, 8ul, 32ul, 256ul}) {
        one_based d(2 * nn);
        std::vector<cplx> h(nn);
        for (unsigned long j = 0; j < nn; ++j) {
            d[2 * j + 1] = std::sin(0.7 * j + 0.1f) + 0.25f;
            d[2 * j + 2] = std::cos(1.3 * j * j) * 0.5f;
            // The reference reads the stored floats back, so rounding the samples to single
            // precision does not count as an error of the transform.
            h[j] = cplx(d[2 * j + 1], d[2 * j + 2]);
        }
        // four1 overwrites its data, so the round trip needs a copy. The copy includes the padding
        // element, which keeps its indices one-based too.
        const std::vector<float> input = d.v;
        std::vector<cplx> want = naive_dft(h, 1);
        four1(d.p(), nn, 1);
        for (unsigned long k = 0; k < nn; ++k) {
            ASSERT_NEAR(d[2 * k + 1], want[k].real(), 2e-5 * nn) << "N " << nn << " k " << k;
            ASSERT_NEAR(d[2 * k + 2], want[k].imag(), 2e-5 * nn) << "N " << nn << " k " << k;
        }
        four1(d.p(), nn, -1);
        for (size_t i = 1; i <= 2 * nn; ++i) ASSERT_NEAR(d[i], nn * input[i], 2e-5 * nn) << "N " << nn;
    }
}

TEST(Realft, CosineOfTwoCyclesPlusOffsetGivesTwoBins) {
    one_based d(16);
    for (int j = 0; j < 16; ++j) d[j + 1] = static_cast<float>(std::cos(2 * kPi * 2 * j / 16) + 0.5);
    realft(d.p(), 16, 1);
    for (int i = 1; i <= 16; ++i) {
        // The offset gives H_0 = 16 * 0.5 = 8 in data[1]. The cosine splits evenly between bins 2
        // and 14, so H_2 = 16 / 2 = 8, with its real part at data[2 * 2 + 1] = data[5].
        double want = i == 1 || i == 5 ? 8.0 : 0.0;
        EXPECT_NEAR(d[i], want, 1e-5) << "data[" << i << "]";
    }
}

// The packed layout: H_0 and H_(n/2) in 1 and 2, then H_k for k = 1 .. n/2-1;
// the inverse gives n/2 times the input.
TEST(Realft, PackedSpectrumMatchesFour1AndInverseScalesByHalfN) {
    for (unsigned long n : {16ul, 32ul, 1024ul}) {
        one_based d(n);
        std::vector<cplx> h(n);
        for (unsigned long j = 0; j < n; ++j) {
            d[j + 1] = static_cast<float>(std::exp(-0.01 * j) * std::cos(0.3 * j) + (j % 3) * 0.1);
            h[j] = d[j + 1];
        }
        const std::vector<float> input = d.v;
        std::vector<cplx> want = naive_dft(h, 1);
        realft(d.p(), n, 1);
        double tol = 1e-5 * n;
        // For real input H_0 and H_(n/2) have no imaginary part, so the two share the first pair
        // of floats. That is why the loop below stops before n/2: for n = 16, k = 1 to 7 fills
        // data[3] to data[16].
        EXPECT_NEAR(d[1], want[0].real(), tol);
        EXPECT_NEAR(d[2], want[n / 2].real(), tol);
        for (unsigned long k = 1; k < n / 2; ++k) {
            ASSERT_NEAR(d[2 * k + 1], want[k].real(), tol) << "n " << n << " k " << k;
            ASSERT_NEAR(d[2 * k + 2], want[k].imag(), tol) << "n " << n << " k " << k;
        }
        realft(d.p(), n, -1);
        for (unsigned long i = 1; i <= n; ++i) ASSERT_NEAR(d[i], n / 2 * input[i], tol) << "n " << n;
    }
}

// The sums of two samples are formed in double: this input's inverse
// transform, from an independent replica of the routine, changes in its last
// bits if any one of the four sums is rounded to single precision first.
TEST(Realft, SumsOfTwoSamplesAreFormedInDouble) {
    float data[9] = {0.0f,
                     0x1.000014p-16f, 0x1.00001ap-21f, 0x1.000018p-7f, -0x1.00001cp-10f,
                     -0x1.000008p-20f, 0x1.000006p-6f, 0x1.000018p-3f, -0x1.00000ep-3f};
    const float want[9] = {0.0f,
                           0x1.1003b8p-3f, -0x1.401fdap-3f, 0x1.fc095ap-4f, -0x1.65b39ep-6f,
                           -0x1.0ffc78p-3f, 0x1.80279ap-3f, -0x1.fbf6dap-4f, -0x1.341cdcp-7f};
    realft(data, 8, -1);
    // The comparison is exact because the effect under test sits in the last bits, where a
    // tolerance would hide it.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(data[i], want[i]) << "data[" << i << "]";
}

TEST(Twofft, GivesTheTwoSpectraOfOneComplexTransform) {
    const unsigned long n = 32;
    // The inputs are n real floats each, but each spectrum is stored in full as n complex values,
    // hence 2n floats.
    one_based d1(n), d2(n), f1(2 * n), f2(2 * n);
    std::vector<cplx> h1(n), h2(n);
    for (unsigned long j = 0; j < n; ++j) {
        // This signal takes only the values -1, 0 and 1 while the other is a ramp, so swapped or
        // mixed spectra would show.
        d1[j + 1] = static_cast<float>(std::floor(std::cos(j * 0.8) + 0.5));
        d2[j + 1] = static_cast<float>(0.1 * j - 1.0);
        h1[j] = d1[j + 1];
        h2[j] = d2[j + 1];
    }
    twofft(d1.p(), d2.p(), f1.p(), f2.p(), n);
    std::vector<cplx> w1 = naive_dft(h1, 1), w2 = naive_dft(h2, 1);
    for (unsigned long k = 0; k < n; ++k) {
        EXPECT_NEAR(f1[2 * k + 1], w1[k].real(), 1e-4) << k;
        EXPECT_NEAR(f1[2 * k + 2], w1[k].imag(), 1e-4) << k;
        EXPECT_NEAR(f2[2 * k + 1], w2[k].real(), 1e-4) << k;
        EXPECT_NEAR(f2[2 * k + 2], w2[k].imag(), 1e-4) << k;
    }
}

// References of the cycle's checksums, independent of the transforms:
// Parseval for the energies, plain transforms for stage 3's bars.
double stage1_reference() {
    double e2 = 0, e4 = 0, e5 = 0;
    // The step of 2 gives 32 samples centred on i = 33, where x and y are 0.
    for (int i = 1; i < 64; i += 2) {
        double x = (i - 33) / 32.0, y = (i - 33) / 64.0;
        double even = static_cast<float>(1.0 / (1.0 + x * x));
        // At i = 1, x is -1 and has no partner at +1, so the odd function is set to 0 there. The
        // other samples pair up, such as i = 3 and i = 63 at -30/32 and 30/32.
        double odd = i == 1 ? 0.0 : static_cast<float>(x / (1.0 + x * x));
        double re = static_cast<float>(1.0 / (1.0 + y * y));
        double im = static_cast<float>(std::exp(-y * y) * (i - 33) / 128.0);
        e2 += even * even;
        e4 += odd * odd;
        e5 += re * re + im * im;
    }
    // One 32-point transform multiplies the energy by 32 (Parseval). A forward and inverse pair
    // returns 32 times its input, which multiplies the energy by 32 * 32 = 1024.
    return 32 * e2 + 32 * e2 + 32 * e4 + 1024 * e5;
}

double stage3_reference() {
    double bars = 0;
    for (int per = 100; per >= 1; --per) {
        std::vector<cplx> h(32);
        for (int j = 0; j < 32; ++j) h[j] = static_cast<float>(std::cos(j * 6.2831852 / per));
        std::vector<cplx> H = naive_dft(h, 1);
        double big = 0;
        // The largest magnitude is sought over 17 bins, k = 16 included, while only the first 16
        // become bars. The scaling makes a bar of that magnitude 50 high, so it adds 50.501 to the
        // sum.
        for (int k = 0; k <= 16; ++k) big = std::max(big, std::abs(H[k]));
        for (int k = 0; k < 16; ++k) bars += 50 / big * std::abs(H[k]) + 0.501;
        double lo = 1e10, hi = -1e10;
        for (int j = 0; j < 32; ++j) {
            // The factor 16 is the n/2 gain of realft's inverse for n = 32.
            lo = std::min(lo, 16 * h[j].real());
            hi = std::max(hi, 16 * h[j].real());
        }
        for (int j = 0; j < 32; ++j) bars += (16 * h[j].real() - lo) * (hi - lo) * 50 + 0.501;
    }
    return bars;
}

TEST(FourierCycle, EachStageComputesWhatItsReferenceSays) {
    // The checksum accumulates, and running a stage also adds the sums of the stages numbered
    // above it. The test therefore starts with stage 3 and subtracts the known parts from the
    // later totals.
    fft_checksum = 0;
    DoFourierTransform3();
    const double s3 = fft_checksum;
    EXPECT_NEAR(s3, stage3_reference(), 1e-6 * stage3_reference());
    fft_checksum = 0;
    DoFourierTransform2();
    // 48 of the 64 samples of the two signals are +-1, and the inverse
    // transforms return them times 32.
    EXPECT_NEAR(fft_checksum - s3, 1024.0 * 48, 0.05);
    fft_checksum = 0;
    DoFourierTransform1();
    EXPECT_NEAR(fft_checksum - s3 - 1024.0 * 48, stage1_reference(), 1e-5 * stage1_reference());
}

// Runs each test with valueyesno at 0 and at 1, and puts back the globals it touches so that later
// tests see their former values.
class FourierTransformTry : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_yesno_ = valueyesno;
        valueyesno = GetParam();
        saved_wait_ = fft_wait_ms;
    }
    void TearDown() override {
        valueyesno = saved_yesno_;
        fft_wait_ms = saved_wait_;
        // Clears any injected failures a test did not use up, which would otherwise hit the next
        // test that creates a thread.
        plat::FailNextThreadCreations(0);
    }
    int saved_yesno_ = 0;
    uint32_t saved_wait_ = 0;
};

TEST_P(FourierTransformTry, EntryRatesCyclesPerSecond) {
    // Clearing the structure first means a rate left by an earlier run cannot satisfy the checks.
    global_fftstruct = FFTstruct{};
    global_fftstruct.request_secs = 1;
    EXPECT_EQ(DoFourierTransform(), 0u);
    // Eight page allocations and 3200 cosines per cycle bound the rate.
    EXPECT_GT(global_fftstruct.fflops, 10.0);
    EXPECT_LT(global_fftstruct.fflops, 1.0e6);
}

TEST_P(FourierTransformTry, CycleOfAWorkerThatCannotStartRunsAnyway) {
    if (GetParam() == 0) GTEST_SKIP() << "no workers on one thread";
    fft_checksum = 0;
    DoFourierTransform1();
    // One cycle called directly gives the baseline. With all four thread creations failing, the
    // iteration must still add exactly four times this sum, so a skipped or repeated cycle would
    // show.
    const double one = fft_checksum;
    plat::FailNextThreadCreations(4);
    fft_checksum = 0;
    DoFourierTransformIteration(4);
    EXPECT_NEAR(fft_checksum, 4 * one, 1e-9 * one);
}

INSTANTIATE_TEST_SUITE_P(Modes, FourierTransformTry, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("single") : std::string("multi");
                         });

TEST(FourierTransformDeathTest, AllocationFailuresExitWithOne) {
    // The threadsafe style runs the test binary afresh for the child process instead of continuing
    // from a fork of a process that may have had threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is matched against the child's stderr, so the boxes are sent there first.
    // The injected failure is set inside the statement and so stays in the child.
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoFourierTransformIteration(4);
        },
        testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception / stop");
    // A cycle called directly reports its failure without the exclamation mark, so the pattern
    // tells its allocation apart from the iteration's own above.
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoFourierTransform1();
        },
        testing::ExitedWithCode(1), "box: Allocation Error / Memory Exception / stop");
}

}  // namespace
