// SPDX-License-Identifier: GPL-3.0-or-later
// Fourier integration: the integrals against their closed form, the bin
// position and its clamping, the endpoint corrections in both branches, the
// interpolation, the transform cache, and the timed iteration in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/settings.h"
#include "kernels/fourier.h"
#include "kernels/vectors.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"

namespace {

constexpr float kW = 6.2831855f;

void set_integrand() {
    coscxd_c = 2.0f;
    coscxd_d = 4.0f;
}

TEST(FourierIntegral, NumericalAndClosedFormAgree) {
    set_integrand();
    float cosint = 0, sinint = 0, cans = 0, sans = 0;
    dftint(coscxd, 0.0f, 5.0f, kW, &cosint, &sinint);
    getans(kW, 0.0f, 5.0f, &cans, &sans);
    EXPECT_NEAR(cans, -0.09850, 1e-5);
    EXPECT_NEAR(sans, -0.13998, 1e-5);
    // Quadrature to 30 digits at w = 6.2831855f: -0.0985054850, -0.1399755449.
    EXPECT_NEAR(cans, -0.0985054850, 1e-6);
    EXPECT_NEAR(sans, -0.1399755449, 1e-6);
    EXPECT_NEAR(cosint, cans, 1e-5);
    EXPECT_NEAR(sinint, sans, 1e-5);
}

TEST(FourierIntegral, BinPositionAndItsClamping) {
    EXPECT_EQ(dftint_bin_position(kW, 0.078125f), 81.0f);
    struct bin_case {
        float en;
        int first;
    };
    const bin_case cases[] = {
        {81.0f, 79},    // this test: bins 79 to 84
        {81.99f, 79},   // truncated, not rounded
        {3.0f, 1},      {2.5f, 1}, {1.0f, 1}, {-40.0f, 1},  // below the first bins
        {509.0f, 507},  {508.7f, 506}, {600.0f, 507}, {1.0e30f, 507},  // beyond the last
        {NAN, 1},
    };
    for (const bin_case& c : cases) EXPECT_EQ(dftint_first_bin(c.en), c.first) << "en " << c.en;
}

// The nine weights in closed form, in long double (enough digits to survive
// the cancellation at small theta).
struct ref_weights {
    long double corfac, ar[4], ai[4];
};
ref_weights reference_weights(long double th) {
    long double c = std::cos(th), s = std::sin(th);
    long double c2 = c * c - s * s, s2 = 2 * s * c, t2 = th * th, t4 = t2 * t2;
    long double tm = 3 - t2, sp = 6 + t2, q = 1 / (6 * t4), tq = 2 * q;
    ref_weights r;
    r.corfac = tq * sp * (3 - 4 * c + c2);
    r.ar[0] = q * (-42 + 5 * t2 + sp * (8 * c - c2));
    r.ai[0] = q * (th * (-12 + 6 * t2) + sp * s2);
    r.ar[1] = q * (14 * tm - 7 * sp * c);
    r.ai[1] = q * (30 * th - 5 * sp * s);
    r.ar[2] = tq * (-4 * tm + 2 * sp * c);
    r.ai[2] = tq * (-12 * th + 2 * sp * s);
    r.ar[3] = q * (2 * tm - sp * c);
    r.ai[3] = q * (6 * th - sp * s);
    return r;
}

// A unit sample E_k at the left end picks out the weights a_(k-1)r and
// a_(k-1)i as the two corrections.
TEST(FourierIntegral, EndpointCorrectionsMatchClosedFormInBothBranches) {
    for (double theta : {0.005, 0.02, 0.0499, 0.05, 0.0501, 0.4908738657832146, 1.5, 3.0}) {
        ref_weights r = reference_weights(static_cast<long double>(theta));
        float w = static_cast<float>(theta);
        for (int k = 1; k <= 4; ++k) {
            float e[9] = {};
            e[k] = 1.0f;
            float corre = 0, corim = 0, corfac = 0;
            dftcor(w, 1.0f, 0.0f, 5.0f, e, &corre, &corim, &corfac);
            long double want_re = r.ar[k - 1], want_im = r.ai[k - 1];
            EXPECT_NEAR(corfac, static_cast<double>(r.corfac), 2e-6) << "theta " << theta;
            EXPECT_NEAR(corre, static_cast<double>(want_re), 2e-6) << "theta " << theta << " E" << k;
            EXPECT_NEAR(corim, static_cast<double>(want_im), 2e-6) << "theta " << theta << " E" << k;
        }
    }
    // This test's step: theta = 2 pi * 0.078125.
    float e[9] = {};
    float corre = 0, corim = 0, corfac = 0;
    dftcor(kW, 0.078125f, 0.0f, 5.0f, e, &corre, &corim, &corfac);
    EXPECT_NEAR(corfac, 0.99913, 5e-6);
}

// The series holds below theta = 0.05 exactly; 0.05 itself takes the closed
// form. The two branches differ in the last bits of some imaginary weights
// (the series works in a single-precision theta), which tells them apart:
// the golden weights come from an independent replica of both branches.
TEST(FourierIntegral, EndpointBranchOnEachSideOfTheBoundary) {
    EXPECT_TRUE(dftcor_uses_series(std::nextafter(0.05, 0.0)));
    EXPECT_FALSE(dftcor_uses_series(0.05));
    EXPECT_TRUE(dftcor_uses_series(0.0));
    struct Case {
        const char* branch;
        float w, delta;  // theta = w * delta, in double
        int k;           // the unit sample E_k picks out a_(k-1)i as corim
        float weight;
    } cases[] = {
        {"series, theta 0.0499", 0.1506980061531067f, 0.33112582564353943f, 1, 0x1.22ffaap-9f},
        {"series, theta 0.0499", 0.1506980061531067f, 0.33112582564353943f, 2, 0x1.3de466p-8f},
        {"closed form, theta 0.06", 0.18119999766349792f, 0.33112582564353943f, 3, -0x1.31c46cp-8f},
        {"closed form, theta 0.15", 0.4514999985694885f, 0.3322259187698364f, 3, -0x1.7dc45ap-7f},
        {"closed form, theta 0.19", 0.5719000101089478f, 0.3322259187698364f, 2, 0x1.2dfb08p-6f},
    };
    for (const Case& c : cases) {
        float e[9] = {};
        e[c.k] = 1.0f;
        float corre = 0, corim = 0, corfac = 0;
        dftcor(c.w, c.delta, 0.0f, 5.0f, e, &corre, &corim, &corfac);
        EXPECT_EQ(corim, c.weight) << c.branch << ", E" << c.k;
    }
}

TEST(FourierIntegral, EndpointCorrectionsOutsideTheirRangeWriteNothing) {
    struct range_case {
        const char* name;
        float w, delta, a, b;
    };
    const range_case cases[] = {
        {"empty interval", 1.0f, 0.1f, 2.0f, 2.0f},
        {"reversed interval", 1.0f, 0.1f, 3.0f, 2.0f},
        {"negative theta", -1.0f, 0.1f, 0.0f, 5.0f},
        {"theta beyond 3.01416", 31.5f, 0.1f, 0.0f, 5.0f},
    };
    float e[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const range_case& c : cases) {
        float corre = 7.0f, corim = 8.0f, corfac = 9.0f;
        dftcor(c.w, c.delta, c.a, c.b, e, &corre, &corim, &corfac);
        EXPECT_EQ(corre, 7.0f) << c.name;
        EXPECT_EQ(corim, 8.0f) << c.name;
        EXPECT_EQ(corfac, 9.0f) << c.name;
    }
}

TEST(FourierIntegral, PolintReproducesQuinticsAndStartsAtAnExactAbscissa) {
    // Six consecutive whole abscissas, as dftint passes them.
    float* xa = vector(1, 6);
    float* ya = vector(1, 6);
    auto quintic = [](double x) { return 0.5 - x + 0.25 * x * x - 0.01 * x * x * x * x * x; };
    for (int j = 1; j <= 6; ++j) {
        xa[j] = static_cast<float>(78 + j);
        ya[j] = static_cast<float>(quintic(j - 3.5));
    }
    for (double x : {79.0, 80.5, 81.0, 82.25, 84.0}) {
        float y = 0, dy = 0;
        polint(xa, ya, 6, static_cast<float>(x), &y, &dy);
        EXPECT_NEAR(y, quintic(x - 78 - 3.5), 2e-5) << "x " << x;
    }
    float y = 0, dy = 0;
    polint(xa, ya, 6, 81.0f, &y, &dy);
    EXPECT_EQ(y, ya[3]) << "at an abscissa the value is that point's";
    free_vector(ya, 1, 6);
    free_vector(xa, 1, 6);
}

// The first call transforms the samples; later calls with the same
// integrand and interval read the cache, whatever it holds.
TEST(FourierIntegral, CacheIsFilledOnceAndReused) {
    set_integrand();
    dftcache.init = 0;
    float c0, s0;
    dftint(coscxd, 0.0f, 5.0f, kW, &c0, &s0);
    ASSERT_EQ(dftcache.init.load(), 1);
    const float kept = dftcache.data[2 * 81 - 1];
    dftcache.data[2 * 81 - 1] = kept + 1.0f;  // bin 81: the interpolation point itself
    float c1, s1;
    dftint(coscxd, 0.0f, 5.0f, kW, &c1, &s1);
    EXPECT_NE(c1, c0) << "a later call transformed the samples again";
    DoFourierIntegral();
    EXPECT_EQ(dftcache.data[2 * 81 - 1], kept + 1.0f) << "a later batch refilled the cache";
    // Another interval refills; going back refills again.
    dftint(coscxd, 0.0f, 4.0f, kW, &c1, &s1);
    dftint(coscxd, 0.0f, 5.0f, kW, &c1, &s1);
    EXPECT_EQ(c1, c0);
    EXPECT_EQ(s1, s0);
}

// One batch: 125 passes of the four results, all of them observable.
TEST(FourierIntegral, BatchComputesAll125Passes) {
    fourier_checksum = 0.0;
    DoFourierIntegral();
    EXPECT_NEAR(fourier_checksum, 125 * 2 * (-0.09850 - 0.13998), 0.01);
}

uint32_t batch_checksum_worker(void* out) {
    fourier_checksum = 0.0;
    DoFourierIntegral();
    *static_cast<double*>(out) = fourier_checksum;
    return 0;
}

// Concurrent first batches: one fills the cache, the others wait for it.
TEST(FourierIntegral, ConcurrentBatchesOnAnEmptyCacheAllAgree) {
    dftcache.init = 0;
    constexpr int kThreads = 8;
    std::vector<double> sums(kThreads, 0.0);
    std::vector<plat::Thread*> threads;
    for (int i = 0; i < kThreads; ++i) threads.push_back(plat::CreateThread(batch_checksum_worker, &sums[i], true));
    for (plat::Thread* t : threads) plat::ResumeThread(t);
    ASSERT_EQ(plat::WaitForAllThreads(threads.data(), threads.size(), 60000), plat::WaitResult::Signaled);
    for (plat::Thread* t : threads) plat::CloseThread(t);
    fourier_checksum = 0.0;
    DoFourierIntegral();
    for (double s : sums) EXPECT_EQ(s, fourier_checksum);
}

class FourierTry : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_yesno_ = valueyesno;
        valueyesno = GetParam();
        saved_wait_ = fourier_wait_ms;
    }
    void TearDown() override {
        valueyesno = saved_yesno_;
        fourier_wait_ms = saved_wait_;
        plat::FailNextThreadCreations(0);
    }
    int saved_yesno_ = 0;
    uint32_t saved_wait_ = 0;
};

TEST_P(FourierTry, EntryRatesBatchesPerSecond) {
    global_fourierstruct = FourierStruct{};
    global_fourierstruct.request_secs = 1;
    global_fourierstruct.arraysize = 10;
    EXPECT_EQ(DoFourier(), 0u);
    // A batch makes 875 page allocations and releases: well under 10^5 a second.
    EXPECT_GT(global_fourierstruct.fflops, 1.0);
    EXPECT_LT(global_fourierstruct.fflops, 1.0e5);
}

TEST_P(FourierTry, BatchOfAWorkerThatCannotStartRunsAnyway) {
    if (GetParam() == 0) GTEST_SKIP() << "no workers on one thread";
    set_integrand();
    plat::FailNextThreadCreations(10);
    fourier_checksum = 0.0;
    DoFPUTransIteration(10);
    EXPECT_NEAR(fourier_checksum, 10 * 125 * 2 * (-0.09850 - 0.13998), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Modes, FourierTry, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("single") : std::string("multi");
                         });

TEST(FourierDeathTest, AllocationFailuresExitWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoFPUTransIteration(10);
        },
        testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception / stop");
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            DoFourierIntegral();
        },
        testing::ExitedWithCode(1), "box: Allocation Error / Memory Exception / stop");
}

}  // namespace
