// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/results_log.h"

// Checks that the log stores its own copies of lines in order and passes appended lines to a
// listener. The log is global and outlives a test, so the first test clears it before counting.
TEST(ResultsLog, KeepsCopiesInOrderAndClears) {
    clear_log();
    char buf[32];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(buf, sizeof buf, "line %d", i);
        passtring(buf);
        std::memset(buf, 'x', sizeof buf - 1);  // the log must hold its own copy
    }
    // Fatal on a mismatch, so the entries below are not read past the end of a short log.
    ASSERT_EQ(num, 1000);
    EXPECT_STREQ(szGreeting[0], "line 0");
    EXPECT_STREQ(szGreeting[999], "line 999");
    clear_log();
    EXPECT_EQ(num, 0);
    passtring("");
    passtring(std::string(100000, 'a').c_str());  // no limit on a line's length
    ASSERT_EQ(num, 2);
    EXPECT_STREQ(szGreeting[0], "");
    EXPECT_EQ(std::strlen(szGreeting[1]), 100000u);
}

TEST(ResultsLog, ListenerSeesEveryAppend) {
    // Static so that the listener can name it without a capture.
    static std::string seen;
    seen.clear();
    set_log_listener([](const char* line) { seen += std::string(line) + "|"; });
    passtring("a");
    output_string(nullptr, "b");
    set_log_listener(nullptr);
    passtring("c");
    EXPECT_EQ(seen, "a|b|");
}
