// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric sort's loading, heap sort and timed iteration.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "common/workers.h"
#include "sort_fixture.h"

namespace {

// Checks the loader, the in-place heap sort, its worker form and the timed iteration against
// std::sort and against fixed values. The loader seeds the generator itself, so a single array
// loaded on its own serves as the reference for each array of a block. Arrays lie back to back,
// array i starting at i x kSize, and the sorts take an inclusive top index, hence kSize - 1.
constexpr uint32_t kSize = 8111;

using NumSortTest = SortTest;

TEST_F(NumSortTest, LoadFillsEveryArrayWithTheSameFreshlySeededValues) {
    int32_t* block = page_block<int32_t>(sizeof(int32_t) * kSize * 3);
    for (int i = 0; i < 5; ++i) randnum(0);  // whatever state the generator is in
    LoadNumArrayWithRand(block, kSize, 3);
    EXPECT_EQ(block[0], -515045);
    EXPECT_EQ(block[1], 392519);
    EXPECT_EQ(block[2], -200022);
    for (uint32_t i = 0; i < kSize; ++i) {
        ASSERT_GE(block[i], -999562);
        ASSERT_LE(block[i], 999562);
    }
    // The range check above covers the first array only; equality extends it to the other two.
    EXPECT_EQ(std::memcmp(block, block + kSize, sizeof(int32_t) * kSize), 0);
    EXPECT_EQ(std::memcmp(block, block + 2 * kSize, sizeof(int32_t) * kSize), 0);
}

TEST_F(NumSortTest, SortsTheGeneratedArrayToItsKnownValues) {
    std::vector<int32_t> a(kSize);
    LoadNumArrayWithRand(a.data(), kSize, 1);
    std::vector<int32_t> expected = a;
    std::sort(expected.begin(), expected.end());
    NumHeapSort(a.data(), 0, kSize - 1);
    EXPECT_EQ(a, expected);
    // Agreement with std::sort would hold for whatever was loaded; these fixed ends also pin the
    // generated values.
    EXPECT_EQ((std::vector<int32_t>{a[0], a[1], a[2]}), (std::vector<int32_t>{-999413, -999255, -999214}));
    EXPECT_EQ((std::vector<int32_t>{a[kSize - 3], a[kSize - 2], a[kSize - 1]}),
              (std::vector<int32_t>{999153, 999468, 999511}));
}

// Small arrays whose order depends on the heap's index-0 handling and on
// signed comparisons.
TEST_F(NumSortTest, SortsSmallArraysAscending) {
    // Compared as unsigned, INT32_MIN and -1 would land after INT32_MAX instead of in front of 0.
    const std::vector<std::vector<int32_t>> cases = {
        {42},
        {5, -3},
        {-3, 5},
        {7, 7, 7},
        {3, 1, 2},
        {INT32_MAX, INT32_MIN, 0, -1, 1},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {4, -4, 4, -4, 2, 2, -1000000, 1000000},
    };
    for (const auto& input : cases) {
        std::vector<int32_t> a = input;
        std::vector<int32_t> expected = input;
        std::sort(expected.begin(), expected.end());
        // The top index is 0 for the single-element case. An empty input must not be added, since
        // size() - 1 would wrap round to 4294967295.
        NumHeapSort(a.data(), 0, static_cast<uint32_t>(a.size() - 1));
        EXPECT_EQ(a, expected) << "input size " << input.size() << ", first " << input[0];
    }
}

TEST_F(NumSortTest, WorkerSortsItsOwnArrayOnly) {
    std::vector<int32_t> a = {3, -1, 2, 9, 8};
    // The top index 2 is included, so three elements get sorted. The 9 and 8 behind them are out
    // of order on purpose: a sort running past the top would swap them.
    arraythread p{a.data(), 0, 2};
    EXPECT_EQ(NumHeapSort2(&p), 0u);
    EXPECT_EQ(a, (std::vector<int32_t>{-1, 2, 3, 9, 8}));
}

// Both modes reload the block and leave every array sorted, identically.
TEST_F(NumSortTest, IterationSortsEveryArrayTheSameInBothModes) {
    constexpr uint16_t kArrays = 3;
    std::vector<int32_t> reference(kSize);
    LoadNumArrayWithRand(reference.data(), kSize, 1);
    std::sort(reference.begin(), reference.end());

    std::vector<std::vector<int32_t>> results;
    for (int mode : {0, 1}) {
        valueyesno = mode;
        int32_t* block = page_block<int32_t>(sizeof(int32_t) * kSize * kArrays);
        // Equal values already count as ascending, so only the comparison with the reference shows
        // that the block was reloaded.
        std::fill(block, block + kSize * kArrays, 12345);  // stale content is reloaded
        uint32_t ticks = DoNumSortIteration(block, kSize, kArrays);
        EXPECT_NE(ticks, kFailedIteration) << "mode " << mode;
        for (uint32_t i = 0; i < kArrays; ++i)
            EXPECT_TRUE(std::equal(reference.begin(), reference.end(), block + i * kSize))
                << "mode " << mode << ", array " << i;
        // Keeps a copy of this mode's whole block for the comparison after the loop.
        results.emplace_back(block, block + kSize * kArrays);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

}  // namespace
