// SPDX-License-Identifier: GPL-3.0-or-later
// One-based vectors: index range, fresh zeroed storage, and the failure exit.
#include <gtest/gtest.h>

#include "kernels/vectors.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "support/boxes_to_stderr.h"

namespace {

TEST(Vectors, IndicesRunFromLowToHighOverZeroedStorage) {
    struct range { long nl, nh; };
    // The ranges cover a start at one, at zero and below zero, and a single element. For -3 to 3
    // the returned pointer must accept v[-3] as its first element, seven in all.
    for (range r : {range{1, 6}, range{1, 1024}, range{0, 16}, range{-3, 3}, range{5, 5}}) {
        float* v = vector(r.nl, r.nh);
        ASSERT_NE(v, nullptr);
        for (long i = r.nl; i <= r.nh; ++i) EXPECT_EQ(v[i], 0.0f) << r.nl << ".." << r.nh;
        for (long i = r.nl; i <= r.nh; ++i) v[i] = static_cast<float>(i);
        // A second vector never overlaps the first.
        float* w = vector(r.nl, r.nh);
        for (long i = r.nl; i <= r.nh; ++i) w[i] = -1.0f;
        for (long i = r.nl; i <= r.nh; ++i) EXPECT_EQ(v[i], static_cast<float>(i));
        // Both vectors are released with the same bounds they were requested with.
        free_vector(w, r.nl, r.nh);
        free_vector(v, r.nl, r.nh);
    }
}

TEST(VectorsDeathTest, FailedAllocationShowsBoxAndExitsWithOne) {
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            plat::FailNextPageAllocations(1);
            vector(1, 64);
        },
        testing::ExitedWithCode(1), "box: Allocation Error / Memory Exception / stop");
}

}  // namespace
