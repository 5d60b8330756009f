// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "common/results_log.h"
#include "ui/results_view.h"

// Runs processor counts and type numbers through write_processor_header and compares the three log
// lines and the processor text it leaves. A count above one adds "Genuine" to the log line only
// and the plural to both texts; type 0 and the unlisted 686 both come out as "Unknown".
TEST(ProcessorHeader, NamesAndPlurals) {
    struct Case {
        int count, type;
        const char* detected;
        const char* processor;
    } cases[] = {
        {1, 586, "Detected: 1 Intel Pentium Microprocessor", "1 Intel Pentium Microprocessor"},
        {2, 586, "Detected: 2 Genuine Intel Pentium Microprocessors", "2 Intel Pentium Microprocessors"},
        {1, 2000, "Detected: 1 Mips R2000 Microprocesso", "1 Mips R2000 Microprocesso"},
        {4, 21064, "Detected: 4 Genuine Alpha AXP 21064 Microprocessors", "4 Alpha AXP 21064 Microprocessors"},
        {1, 0, "Detected: 1 Unknown Microprocessor", "1 Unknown Microprocessor"},
        {1, 686, "Detected: 1 Unknown Microprocessor", "1 Unknown Microprocessor"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty log, so the count of 3 and the indices 0 to 2 refer to
        // its own lines.
        clear_log();
        write_processor_header(c.count, c.type);
        ASSERT_EQ(num, 3);
        EXPECT_STREQ(szGreeting[0], "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
        EXPECT_STREQ(szGreeting[1], "");
        EXPECT_STREQ(szGreeting[2], c.detected);
        EXPECT_STREQ(processor, c.processor);
    }
}
