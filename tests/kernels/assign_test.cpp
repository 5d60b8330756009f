// SPDX-License-Identifier: GPL-3.0-or-later
// Assignment test: the loaded table, the golden solve, solves without a
// covering step, both modes of the timed iteration and the failure paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/memory.h"
#include "common/settings.h"
#include "kernels/assign.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/boxes_to_stderr.h"
#include "support/msgbox_recorder.h"
#include "support/step_clock.h"

namespace {

// Solves cost tables and checks the chosen cells against a copy of the costs, since solving
// reduces the table in place. The marks tell which cells were chosen, and their cost is summed
// from the untouched original. The later tests go through DoAssignIteration and DoAssign, which
// depend on two globals: valueyesno selects one thread or workers, and global_assignstruct holds
// the calibration. The failure tests arm a failing allocation or thread creation just before the
// call that should meet it.
struct Table {
    assign_table cost[ASSIGNROWS];
    assign_marks marks[ASSIGNROWS];
};

// Checks that the cells marked 1 form a permutation; returns its cost in
// `original` (or -1 if they do not).
long long assigned_cost(const Table& solved, const assign_table* original) {
    long long total = 0;
    std::vector<int> per_col(ASSIGNCOLS, 0);
    for (int i = 0; i < ASSIGNROWS; ++i) {
        int in_row = 0;
        for (int j = 0; j < ASSIGNCOLS; ++j)
            if (solved.marks[i][j] == 1) {
                ++in_row;
                ++per_col[j];
                total += original[i][j];
            }
        // Rows can be judged one at a time, but columns only after the last row. The costs in
        // these tests are not negative, so -1 cannot be mistaken for a sum.
        if (in_row != 1) return -1;
    }
    for (int n : per_col)
        if (n != 1) return -1;
    return total;
}

TEST(AssignLoad, TableStartsWithTheGeneratorsFirstValues) {
    static Table t;
    LoadAssign(t.cost);
    const int32_t first[] = {515045, 392519, 200022, 924921, 902984};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(t.cost[0][j], first[j]) << j;
    for (int i = 0; i < ASSIGNROWS; ++i)
        for (int j = 0; j < ASSIGNCOLS; ++j) {
            ASSERT_GE(t.cost[i][j], 0);
            ASSERT_LT(t.cost[i][j], 5000000);
        }
}

TEST(AssignSolve, LoadedTableReachesTheMinimumAfter98CoveringSteps) {
    static Table t;
    static assign_table original[ASSIGNROWS];
    LoadAssign(original);
    CopyToAssign(original, t.cost);
    // The return value is the number of covering steps, so this fixes the path to the solution as
    // well as its cost.
    EXPECT_EQ(solve_assignment(t.cost, t.marks), 98);
    EXPECT_EQ(assigned_cost(t, original), 1773239);
}

// Tables whose reductions leave exactly one zero per row and column, at
// (i, perm(i)): the first assignment pass solves them.
TEST(AssignSolve, SingleZerosNeedNoCoveringStep) {
    struct Case {
        const char* name;
        // Since 101 is prime, multiplying by 7 sends no two rows to the same column. In the
        // permuted case row 0 gets column 3, and row 14 gets (98 + 3) mod 101 = 0.
        int mul, add;  // perm(i) = (mul * i + add) mod 101
    } cases[] = {{"diagonal", 1, 0}, {"permuted", 7, 3}};
    for (const auto& c : cases) {
        static Table t;
        static assign_table original[ASSIGNROWS];
        for (int i = 0; i < ASSIGNROWS; ++i) {
            // Row i costs 1000 * i at column p and 3 more for each step to the right, wrapping
            // round. In the permuted case row 1 has p = 10: column 10 costs 1000, column 11 costs
            // 1003 and column 9 costs 1300. Taking off the row minimum leaves one zero, at p.
            int p = (c.mul * i + c.add) % ASSIGNCOLS;
            for (int j = 0; j < ASSIGNCOLS; ++j)
                original[i][j] = ((j - p + ASSIGNCOLS) % ASSIGNCOLS) * 3 + 1000 * i;
        }
        CopyToAssign(original, t.cost);
        EXPECT_EQ(solve_assignment(t.cost, t.marks), 0) << c.name;
        for (int i = 0; i < ASSIGNROWS; ++i)
            EXPECT_EQ(t.marks[i][(c.mul * i + c.add) % ASSIGNCOLS], 1) << c.name << " row " << i;
        // The chosen cells are the row minimums, so the total is 1000 * (0 + ... + 100) = 5050000.
        long long expected = 0;
        for (int i = 0; i < ASSIGNROWS; ++i) expected += 1000 * i;
        EXPECT_EQ(assigned_cost(t, original), expected) << c.name;
    }
}

// Runs each test once per mode by setting the global valueyesno, and sets it back to 0 so that
// later tests start on one thread.
class AssignModes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override { valueyesno = 0; }
};

// Every table of an iteration is reloaded and solved the same way, on the
// measurement thread or on one worker per table.
TEST_P(AssignModes, IterationSolvesEveryTable) {
    constexpr uint32_t n = 3;
    int err = 0;
    // The tables lie one after another without gaps, so table k starts at k * kAssignTableBytes.
    auto* block = static_cast<unsigned char*>(AllocateMemory(n * kAssignTableBytes, &err));
    ASSERT_EQ(err, 0);
    std::memset(block, 0x5a, n * kAssignTableBytes);  // garbage the reload must replace
    // 4294967295 is the value returned on failure.
    EXPECT_NE(DoAssignIteration(block, n), 4294967295u);

    static Table expected;
    // A separate load and solve gives the reduced costs that each table in the block must match
    // byte for byte.
    LoadAssign(expected.cost);
    solve_assignment(expected.cost, expected.marks);
    for (uint32_t k = 0; k < n; ++k)
        EXPECT_EQ(std::memcmp(block + k * kAssignTableBytes, expected.cost, kAssignTableBytes), 0) << k;
    FreeMemory(block, &err);
}

TEST_P(AssignModes, TryCalibratesOnceAndReusesTheSize) {
    AssignStruct& rec = global_assignstruct;
    rec.request_secs = 1;
    // With adjust at 0 DoAssign calibrates and then sets it to 1. Starting numarrays at 0 shows
    // that the size came from that calibration.
    rec.adjust = 0;
    rec.numarrays = 0;
    EXPECT_EQ(DoAssign(), 0u);
    EXPECT_EQ(rec.adjust, 1);
    ASSERT_GE(rec.numarrays, 1u);
    EXPECT_GT(rec.iterspersec, 0.0);

    uint32_t calibrated = rec.numarrays;
    // adjust is still 1, so this call must keep the size already found.
    EXPECT_EQ(DoAssign(), 0u);
    EXPECT_EQ(rec.numarrays, calibrated);
    EXPECT_GT(rec.iterspersec, 0.0);
}

TEST_P(AssignModes, RateCountsEveryTableOfEveryIterationTwice) {
    // Each clock read advances 300 ms: four iterations of 300 ticks make the
    // requested second, 1.2 s in all. Each iteration adds two units a table,
    // and the sum is counted once more per table: 3 x 4 x (2 x 3).
    AssignStruct& rec = global_assignstruct;
    rec = AssignStruct{1, 3, 0.0, 1};
    {
        qbxtest::StepClock clock(300);
        EXPECT_EQ(DoAssign(), 0u);
    }
    EXPECT_DOUBLE_EQ(rec.iterspersec, 3 * 4 * (2 * 3) / 1.2);
    rec = AssignStruct{};
}

INSTANTIATE_TEST_SUITE_P(BothModes, AssignModes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Threaded" : "Single"; });

TEST(AssignFailures, AllocationFailuresEndTheProgram) {
    struct Case {
        const char* name;
        // The two box texts differ only in the exclamation mark, which tells the two failing
        // allocations apart.
        bool table_block;  // the try's block (DoAssign) or the thread tables
        const char* box;
    } cases[] = {
        {"table block", true, "box: Allocation Error! / Memory Exception"},
        {"thread tables", false, "box: Allocation Error / Memory Exception"},
    };
    for (const auto& c : cases) {
        // The statement runs in a child process, so the exit and the armed failure do not reach
        // the tests that follow.
        EXPECT_EXIT(
            {
                qbxtest::print_boxes_to_stderr();
                if (c.table_block) {
                    global_assignstruct.adjust = 0;
                    plat::FailNextPageAllocations(1);
                    DoAssign();
                } else {
                    // Calling the iteration directly with a static block skips DoAssign's own
                    // allocation, so the armed failure hits the thread tables.
                    static unsigned char block[kAssignTableBytes + 20];
                    plat::FailNextPageAllocations(1);
                    DoAssignIteration(block, 1);
                }
            },
            ::testing::ExitedWithCode(1), c.box)
            << c.name;
    }
}

TEST(AssignFailures, WorkerCreationFailureReturnsTheFailureValue) {
    // Workers are created in the threaded mode, so the thread failure needs it.
    valueyesno = 1;
    static unsigned char block[2 * kAssignTableBytes + 20];
    // Empties the recorder, so that the box checked below can only come from this call.
    qbxtest::TakeMessageBoxes();
    plat::FailNextThreadCreations(1);
    EXPECT_EQ(DoAssignIteration(block, 2), 4294967295u);
    // Disarms any failure not used up, which would otherwise hit a later test.
    plat::FailNextThreadCreations(0);
    EXPECT_TRUE(qbxtest::OneBoxShown("Operation Failed!", "Thread Exception", plat::Icon::Stop));
    valueyesno = 0;
}

}  // namespace
