// SPDX-License-Identifier: GPL-3.0-or-later
// A unit whose worker thread cannot be created is done on the measuring
// thread inside the timed interval, so that every unit the rate counts is
// done: the Huffman jobs and the eigenvalue computations of an iteration.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "kernels/huffman.h"
#include "kernels/matrixops.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/msgbox_recorder.h"

namespace {

struct FallbackCase {
    const char* name;
    uint64_t (*done)();
    uint32_t (*iteration)();
};

const FallbackCase kCases[] = {
    {"Huffman jobs", [] { return comp_jobs_done.load(); }, [] { return DoCompIteration(10); }},
    {"eigenvalue computations", [] { return eigen_computations; }, [] { return DoMatrixOpsIteration(10); }},
};

TEST(WorkerFallback, UnitsOfWorkersThatCannotStartAreDoneAnyway) {
    valueyesno = 1;
    qbxtest::TakeMessageBoxes();
    for (const FallbackCase& c : kCases) {
        const uint64_t before = c.done();
        plat::FailNextThreadCreations(3);
        EXPECT_NE(c.iteration(), 4294967295u) << c.name;
        plat::FailNextThreadCreations(0);
        EXPECT_EQ(c.done() - before, 10u) << c.name;
    }
    // The creation is not checked: no box.
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    valueyesno = 0;
}

}  // namespace
