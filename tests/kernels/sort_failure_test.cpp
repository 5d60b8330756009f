// SPDX-License-Identifier: GPL-3.0-or-later
// Allocation failures end the program: the allocator's "Out of Memory" line,
// then the test's "Allocation Error!" box, then exit status 1. Each case runs
// in a child process that reports the line and the box on its error output.
#include <cstdio>

#include "common/results_log.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "sort_fixture.h"

namespace {

constexpr uint32_t kSize = 8111;
constexpr char kExpected[] = "LOG Out of Memory\n.*BOX Memory Exception \\| Allocation Error! \\| stop\n";

void report_line(const char* line) { std::fprintf(stderr, "LOG %s\n", line); }

void report_failures() {
    set_log_listener(report_line);
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& r) {
        std::fprintf(stderr, "BOX %s | %s | %s\n", r.caption.c_str(), r.text.c_str(),
                     r.icon == plat::Icon::Stop ? "stop" : "other");
        return plat::Answer::Ok;
    });
}

// Runs `action` with the next `fail` page allocations refused.
template <class F>
void with_failed_pages(int fail, F action) {
    report_failures();
    plat::FailNextPageAllocations(fail);
    action();
    std::fprintf(stderr, "survived\n");
}

using SortFailureTest = SortTest;

TEST_F(SortFailureTest, FailedAllocationsEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*action)();
    };
    const Case cases[] = {
        {"numeric block",
         [] {
             global_numsortstruct = SortStruct{0.0, 0, kSize, 1, 2};
             DoNumSort();
         }},
        {"numeric block during calibration",
         [] {
             global_numsortstruct = SortStruct{0.0, 0, kSize, 0, 0};
             DoNumSort();
         }},
        {"numeric thread tables",
         [] {
             static int32_t block[kSize * 2 + 8];
             DoNumSortIteration(block, kSize, 2);
         }},
        {"string block",
         [] {
             global_strsortstruct = SortStruct{0.0, 0, kSize, 1, 2};
             DoStringSort();
         }},
        {"string thread tables",
         [] {
             static unsigned char block[(kSize + kStrArraySlack) * 2 + 20];
             DoStringSortIteration(block, 2, kSize);
         }},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(with_failed_pages(1, c.action), testing::ExitedWithCode(1), kExpected) << c.what;
}

// The offset tables are taken after the strings are loaded: their failure
// also gives the string block back before the program ends.
TEST_F(SortFailureTest, FailedOffsetTableEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int err = 0;
            auto* block = static_cast<unsigned char*>(AllocateMemory(kSize + kStrArraySlack, &err));
            uint32_t n = 0;
            with_failed_pages(1, [&] { LoadStringArray(block, 1, &n, kSize); });
        },
        testing::ExitedWithCode(1), kExpected);
}

}  // namespace
