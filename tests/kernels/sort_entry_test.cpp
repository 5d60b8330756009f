// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of both sorting tests: calibration, the sink that keeps the
// sorted data observable, and a worker that cannot be created. How the
// timing loop counts sorted arrays is checked exactly, on a stepping clock,
// by the counting-rule table of the test table (tests/core).
#include <string>
#include <vector>

#include "common/sink.h"
#include "common/workers.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "sort_fixture.h"
#include "support/step_clock.h"

namespace {

constexpr uint32_t kSize = 8111;

struct SortKind {
    const char* name;
    SortStruct* record;
    uint32_t (*entry)();
    // One timed iteration over a fresh block of `arrays` arrays of kSize;
    // *first is the first value of array 0 afterwards.
    uint32_t (*iteration)(uint16_t arrays, int32_t* first);
    // What the entry adds to the sink for each array it leaves sorted.
    uint64_t (*sink_per_array)();
};

uint32_t num_iteration(uint16_t arrays, int32_t* first) {
    int err = 0;
    auto* block = static_cast<int32_t*>(AllocateMemory(sizeof(int32_t) * kSize * arrays, &err));
    uint32_t ticks = DoNumSortIteration(block, kSize, arrays);
    *first = block[0];
    FreeMemory(block, &err);
    return ticks;
}

uint32_t str_iteration(uint16_t arrays, int32_t* first) {
    int err = 0;
    auto* block = static_cast<unsigned char*>(AllocateMemory((kSize + kStrArraySlack) * arrays, &err));
    uint32_t ticks = DoStringSortIteration(block, arrays, kSize);
    *first = block[0];
    FreeMemory(block, &err);
    return ticks;
}

uint64_t num_sink_per_array() { return static_cast<uint32_t>(-999413); }

uint64_t str_sink_per_array() {
    // The first sorted string's length byte and first data byte.
    int err = 0;
    auto* block = static_cast<unsigned char*>(AllocateMemory(kSize + kStrArraySlack, &err));
    uint32_t n = 0;
    uint32_t* optr = LoadStringArray(block, 1, &n, kSize);
    StrHeapSort(optr, block, n, 0, n - 1);
    uint64_t v = block[0] + (static_cast<uint64_t>(block[1]) << 8);
    FreeMemory(optr, &err);
    FreeMemory(block, &err);
    return v;
}

const SortKind kKinds[] = {
    {"numeric", &global_numsortstruct, DoNumSort, num_iteration, num_sink_per_array},
    {"string", &global_strsortstruct, DoStringSort, str_iteration, str_sink_per_array},
};

using SortEntryTest = SortTest;

TEST_F(SortEntryTest, CalibrationFixesTheCountThatLaterTriesReuse) {
    global_min_ticks = 5;  // a short calibration
    for (const SortKind& k : kKinds) {
        *k.record = SortStruct{0.0, 0, kSize, 0, 0};
        k.entry();
        EXPECT_EQ(k.record->adjust, 1) << k.name;
        EXPECT_GE(k.record->numarrays, 1) << k.name;
        EXPECT_GT(k.record->sortspersec, 0.0) << k.name;

        const uint16_t recorded = static_cast<uint16_t>(k.record->numarrays + 5);
        k.record->numarrays = recorded;
        k.entry();
        EXPECT_EQ(k.record->numarrays, recorded) << k.name << ": a calibrated count is kept";
        EXPECT_EQ(k.record->adjust, 1) << k.name;
    }
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

// Arrays too small to take measurable time: the numeric sort stops growing at
// 1001 arrays and goes on measuring with them instead of ending the program.
TEST_F(SortEntryTest, NumericCalibrationSettlesAtItsLargestCount) {
    global_numsortstruct = SortStruct{0.0, 0, 2, 0, 0};
    DoNumSort();
    EXPECT_EQ(global_numsortstruct.numarrays, kNumSortMaxArrays);
    EXPECT_EQ(global_numsortstruct.adjust, 1);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

// The entry leaves a mark of every sorted array in the sink, in both modes;
// it would be the unsorted first value if the sorting were dropped.
TEST_F(SortEntryTest, SortedDataReachesTheSink) {
    constexpr uint16_t kArrays = 3;
    for (const SortKind& k : kKinds) {
        const uint64_t expected = kArrays * k.sink_per_array();
        for (int mode : {0, 1}) {
            valueyesno = mode;
            *k.record = SortStruct{0.0, 0, kSize, 1, kArrays};
            const uint64_t before = g_result_sink;
            k.entry();
            EXPECT_EQ(g_result_sink - before, expected) << k.name << ", mode " << mode;
        }
    }
}

// A worker that cannot be made: one box, the failure value, and the array
// left as loaded.
TEST_F(SortEntryTest, IterationReportsAWorkerThatCouldNotBeCreated) {
    valueyesno = 1;
    const int32_t loaded_first[] = {-515045, 70};
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const SortKind& k = kKinds[i];
        plat::FailNextThreadCreations(1);
        int32_t first = 0;
        EXPECT_EQ(k.iteration(3, &first), kFailedIteration) << k.name;
        plat::FailNextThreadCreations(0);
        EXPECT_EQ(first, loaded_first[i]) << k.name << ": loaded but never sorted";
        EXPECT_TRUE(qbxtest::OneBoxShown("Operation Failed!", "Thread Exception", plat::Icon::Stop)) << k.name;
    }
}

// A try whose later iterations fail: the first lasts 300 ticks, then every
// worker creation fails. The failure value saturates the tick total, so the
// try ends after the first failed iteration with one box and a rate near
// zero; added in plain 32-bit arithmetic it would wind the total back by one
// tick and the try would go on, a box at every iteration.
TEST_F(SortEntryTest, FailedIterationEndsTheTry) {
    valueyesno = 1;
    for (const SortKind& k : kKinds) {
        *k.record = SortStruct{0.0, 5, kSize, 1, 2};
        {
            qbxtest::StepClock clock(300, [](uint32_t reads) {
                if (reads == 2) plat::FailNextThreadCreations(1000);
            });
            k.entry();
        }
        plat::FailNextThreadCreations(0);
        EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 1u) << k.name;
        // Two iterations of 2 arrays over 4294967295 ticks.
        EXPECT_DOUBLE_EQ(k.record->sortspersec, 4.0 / 4294967.295) << k.name;
    }
}

}  // namespace
