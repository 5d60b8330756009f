// SPDX-License-Identifier: GPL-3.0-or-later
// The timing loop shared by the CPU tests: when it stops, what it counts,
// and how a failed iteration ends it.
#include <gtest/gtest.h>

#include <vector>

#include "kernels/timed_loop.h"

namespace {

struct LoopCase {
    const char* name;
    uint32_t request_secs;
    std::vector<uint32_t> ticks;  // what successive iterations report
    size_t iterations;            // how many the loop runs
    uint32_t total_ticks;
};

TEST(TimedLoop, StopsAtTheFirstWholeRequestedSecondAndCountsEveryIteration) {
    const LoopCase cases[] = {
        // 4999 ms are still 4 whole seconds: one more iteration is needed.
        {"reaches five seconds exactly", 5, {2000, 2999, 1, 7}, 3, 5000},
        {"a long iteration overshoots", 5, {700, 6000, 9}, 2, 6700},
        {"nothing requested still runs once", 0, {3, 3}, 1, 3},
        // Without the saturating sum 100 + 4294967295 wraps to 99 and the
        // loop would go on.
        {"a failed iteration ends the loop", 5, {100, 4294967295u, 1}, 2, 4294967295u},
    };
    for (const auto& c : cases) {
        size_t calls = 0;
        const timed_total total = loop_until_seconds(c.request_secs, [&] {
            const uint32_t t = calls < c.ticks.size() ? c.ticks[calls] : 0;
            ++calls;
            return timed_step{t, 2.5};
        });
        EXPECT_EQ(calls, c.iterations) << c.name;
        EXPECT_EQ(total.ticks, c.total_ticks) << c.name;
        EXPECT_DOUBLE_EQ(total.units, 2.5 * static_cast<double>(c.iterations)) << c.name;
    }
}

}  // namespace
