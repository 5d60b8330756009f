// SPDX-License-Identifier: GPL-3.0-or-later
// Bitfield test: the bit runs, the drawn operations and their cycle, atomic
// word updates of concurrent workers, the test entry in both modes and its
// failure paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/random.h"
#include "common/settings.h"
#include "common/timeconv.h"
#include "core/harness.h"
#include "kernels/bitops.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"
#include "support/msgbox_recorder.h"

namespace {

enum class Op { Set, Clear, Flip };

// One run through either form: the plain kernel or its worker form.
void apply(uint32_t* bitmap, Op op, uint32_t first, uint32_t count, bool worker) {
    if (op == Op::Flip) {
        array3 p{bitmap, first, count};
        worker ? (void)FlipBitRun2(&p) : FlipBitRun(bitmap, first, count);
    } else {
        uint32_t val = op == Op::Set ? 1 : 0;
        array4 p{bitmap, first, count, val};
        worker ? (void)ToggleBitRun2(&p) : ToggleBitRun(bitmap, first, count, val);
    }
}

struct run_case {
    const char* name;
    uint32_t before0, before1;  // words 0 and 1 before the run
    Op op;
    uint32_t first, count;
    uint32_t after0, after1;
};

TEST(BitRuns, SetClearFlipWithinAndAcrossWords) {
    const run_case cases[] = {
        {"set inside a word", 0, 0, Op::Set, 3, 5, 0xF8u, 0},
        {"set across the word boundary", 0, 0, Op::Set, 30, 4, 0xC0000000u, 0x3u},
        {"set whole word", 0, 0, Op::Set, 32, 32, 0, 0xFFFFFFFFu},
        {"clear inside a word", 0xFFFFFFFFu, 0xFFFFFFFFu, Op::Clear, 4, 8, 0xFFFFF00Fu, 0xFFFFFFFFu},
        {"clear across the boundary", 0xFFFFFFFFu, 0xFFFFFFFFu, Op::Clear, 31, 2, 0x7FFFFFFFu, 0xFFFFFFFEu},
        {"flip mixed bits", 0x0000FF00u, 0, Op::Flip, 4, 8, 0x0000F0F0u, 0},
        {"flip across the boundary", 0x80000000u, 0x1u, Op::Flip, 31, 2, 0, 0},
        {"zero-length set", 0, 0, Op::Set, 7, 0, 0, 0},
        {"zero-length clear", 0xFFFFFFFFu, 1, Op::Clear, 7, 0, 0xFFFFFFFFu, 1},
        {"zero-length flip", 0x5u, 0, Op::Flip, 0, 0, 0x5u, 0},
    };
    for (bool worker : {false, true}) {
        for (const run_case& c : cases) {
            uint32_t bitmap[4] = {c.before0, c.before1, 0xA5A5A5A5u, 0xA5A5A5A5u};
            apply(bitmap, c.op, c.first, c.count, worker);
            EXPECT_EQ(bitmap[0], c.after0) << c.name << (worker ? " (worker)" : "");
            EXPECT_EQ(bitmap[1], c.after1) << c.name << (worker ? " (worker)" : "");
            EXPECT_EQ(bitmap[2], 0xA5A5A5A5u) << c.name << ": a run went past its end";
        }
    }
}

TEST(BitRuns, LastReachableBitStaysInsideTheFirst8192Words) {
    std::vector<uint32_t> bitmap(8200, 0);
    // The longest possible run from the last first bit, and the full span.
    ToggleBitRun(bitmap.data(), kBitopSpan - 1, 1, 1);
    EXPECT_EQ(bitmap[8191], 1u << 27);
    FlipBitRun(bitmap.data(), 0, kBitopSpan);
    EXPECT_EQ(bitmap[0], 0xFFFFFFFFu);
    EXPECT_EQ(bitmap[8191], 0x07FFFFFFu);  // bits 0..27, bit 27 flipped back
    for (size_t w = 8192; w < bitmap.size(); ++w) EXPECT_EQ(bitmap[w], 0u) << w;
}

TEST(BitRuns, SetThenClearZeroesAndTwoFlipsRestore) {
    std::vector<uint32_t> bitmap(64);
    for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    const std::vector<uint32_t> original = bitmap;
    FlipBitRun(bitmap.data(), 37, 1500);
    EXPECT_NE(bitmap, original);
    FlipBitRun(bitmap.data(), 37, 1500);
    EXPECT_EQ(bitmap, original);
    ToggleBitRun(bitmap.data(), 37, 1500, 1);
    ToggleBitRun(bitmap.data(), 37, 1500, 0);
    for (uint32_t b = 37; b < 37 + 1500; ++b) EXPECT_EQ(bitmap[b / 32] >> (b % 32) & 1u, 0u) << b;
    EXPECT_EQ(bitmap[0] & 0x1Fu, original[0] & 0x1Fu);  // bits before the run untouched
}

// Every bit of the shared range is flipped an even number of times by
// concurrent workers: with indivisible word updates it ends as it began.
TEST(BitRuns, ConcurrentWorkersLoseNoWordUpdate) {
    std::vector<uint32_t> bitmap(8192, 0);
    constexpr int kWorkers = 16;
    std::vector<array3> params(kWorkers);
    std::vector<plat::Thread*> threads;
    for (int i = 0; i < kWorkers; ++i) {
        // Pairs of workers share a range; the ranges of the pairs overlap.
        uint32_t first = static_cast<uint32_t>((i / 2) * 1000);
        params[i] = array3{bitmap.data(), first, 200000};
        threads.push_back(plat::CreateThread(FlipBitRun2, &params[i], true));
        ASSERT_NE(threads.back(), nullptr);
    }
    for (plat::Thread* t : threads) plat::ResumeThread(t);
    ASSERT_EQ(plat::WaitForAllThreads(threads.data(), threads.size(), 60000), plat::WaitResult::Signaled);
    for (plat::Thread* t : threads) plat::CloseThread(t);
    size_t set_words = 0;
    for (uint32_t w : bitmap) set_words += w != 0;
    EXPECT_EQ(set_words, 0u);
}

class BitopsIteration : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_yesno_ = valueyesno;
        valueyesno = GetParam();
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        valueyesno = saved_yesno_;
        plat::FailNextThreadCreations(0);
        plat::FailNextPageAllocations(0);
    }
    int saved_yesno_ = 0;
};

// Replays the drawn operations on a plain bool-per-bit model: operation i
// sets, clears or flips as i mod 3 is 0, 1 or 2.
std::vector<bool> replay(const uint32_t* ops, uint32_t n, std::vector<bool> bits) {
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t b = ops[2 * i]; b < ops[2 * i] + ops[2 * i + 1]; ++b)
            bits[b] = i % 3 == 0 ? true : i % 3 == 1 ? false : !bits[b];
    return bits;
}

std::vector<bool> bits_of(const std::vector<uint32_t>& bitmap) {
    std::vector<bool> bits(bitmap.size() * 32);
    for (size_t b = 0; b < bits.size(); ++b) bits[b] = bitmap[b / 32] >> (b % 32) & 1u;
    return bits;
}

TEST_P(BitopsIteration, DrawsBoundedOperationsAndCountsTheirBits) {
    constexpr uint32_t kOps = 40;
    std::vector<uint32_t> bitmap(32768, 0);
    std::vector<uint32_t> ops(2 * kOps);
    randnum(1);
    uint32_t nbitops = 12345;
    uint32_t ticks = DoBitfieldIteration(bitmap.data(), ops.data(), kOps, &nbitops);
    EXPECT_NE(ticks, 4294967295u);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < kOps; ++i) {
        EXPECT_LT(ops[2 * i], kBitopSpan);
        EXPECT_LT(uint64_t{ops[2 * i]} + ops[2 * i + 1], uint64_t{kBitopSpan} + 1) << "run " << i;
        sum += ops[2 * i + 1];
    }
    EXPECT_EQ(nbitops, sum);
    for (size_t w = 8192; w < bitmap.size(); ++w) ASSERT_EQ(bitmap[w], 0u) << w;
    // The same seed draws the same operations again.
    std::vector<uint32_t> ops2(2 * kOps);
    std::vector<uint32_t> bitmap2(32768, 0);
    randnum(1);
    DoBitfieldIteration(bitmap2.data(), ops2.data(), kOps, &nbitops);
    EXPECT_EQ(ops, ops2);
    if (GetParam() == 0) {
        // On one thread the order is fixed: the bitmap is exactly the replay.
        EXPECT_EQ(bits_of(bitmap), replay(ops.data(), kOps, std::vector<bool>(32768 * 32)));
    }
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

// The first operations after a reseed, from an independent replica of the
// generator: first bit abs_randwc(262140), then its length
// abs_randwc(262140 - first bit).
TEST_P(BitopsIteration, FirstOperationsAfterAReseed) {
    constexpr uint32_t kOps = 30;
    std::vector<uint32_t> bitmap(8192, 0);
    std::vector<uint32_t> ops(2 * kOps);
    randnum(13);
    uint32_t nbitops = 0;
    DoBitfieldIteration(bitmap.data(), ops.data(), kOps, &nbitops);
    const uint32_t first_six[] = {252905, 4649,   200022, 55269, 116564, 94185,
                                  208776, 16946, 247867, 5444,  207274, 24400};
    for (size_t k = 0; k < std::size(first_six); ++k) EXPECT_EQ(ops[k], first_six[k]) << "word " << k;
    EXPECT_EQ(nbitops, 2258842u) << "bits of the 30 runs";
}

// A run on a worker that could not be created is done on the measuring thread.
TEST_P(BitopsIteration, FailedWorkerCreationStillDoesEveryRun) {
    if (GetParam() == 0) GTEST_SKIP() << "no workers on one thread";
    constexpr uint32_t kOps = 3;  // set, clear, flip
    std::vector<uint32_t> bitmap(8192, 0);
    std::vector<uint32_t> ops(2 * kOps);
    randnum(1);
    plat::FailNextThreadCreations(3);
    uint32_t nbitops = 0;
    DoBitfieldIteration(bitmap.data(), ops.data(), kOps, &nbitops);
    EXPECT_EQ(bits_of(bitmap), replay(ops.data(), kOps, std::vector<bool>(8192 * 32)));
}

TEST_P(BitopsIteration, ThreadTableFailureShowsOutOfMemoryAndFails) {
    std::vector<uint32_t> bitmap(8192, 0);
    std::vector<uint32_t> ops(2 * 30);
    uint32_t nbitops = 777;
    plat::FailNextPageAllocations(1);
    EXPECT_EQ(DoBitfieldIteration(bitmap.data(), ops.data(), 30, &nbitops), 4294967295u);
    EXPECT_EQ(nbitops, 0u) << "a failed iteration counted bits it never operated on";
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Out of Memory");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Stop);
}

TEST_P(BitopsIteration, EntryCalibratesOnceAndRates) {
    const uint32_t saved_ticks = global_min_ticks;
    global_min_ticks = 5;
    global_bitopstruct = BitOpStruct{};
    global_bitopstruct.request_secs = 1;
    global_bitopstruct.bitfieldarraysize = 32768;
    EXPECT_EQ(DoBitops(), 0u);
    const BitOpStruct first = global_bitopstruct;
    EXPECT_EQ(first.adjust, 1);
    EXPECT_GE(first.bitoparraysize, 30u);
    EXPECT_EQ(first.bitoparraysize % 100, 30u) << "calibration grows in steps of 100 from 30";
    // Each run averages about 65535 bits, and no machine does 100 of them per nanosecond.
    EXPECT_GT(first.bitopspersec, 1e6);
    EXPECT_LT(first.bitopspersec, 1e11);
    // A later try keeps the size found by the first.
    EXPECT_EQ(DoBitops(), 0u);
    EXPECT_EQ(global_bitopstruct.bitoparraysize, first.bitoparraysize);
    global_min_ticks = saved_ticks;
}

INSTANTIATE_TEST_SUITE_P(Modes, BitopsIteration, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("single") : std::string("multi");
                         });

TEST(BitopsDeathTest, BitmapAllocationFailureExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qbxtest::print_boxes_to_stderr();
            global_bitopstruct = BitOpStruct{};
            global_bitopstruct.request_secs = 1;
            global_bitopstruct.bitfieldarraysize = 32768;
            plat::FailNextPageAllocations(1);
            DoBitops();
        },
        testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception / stop");
}

}  // namespace
