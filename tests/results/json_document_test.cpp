// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "results/json_document.h"

// Known instants: the epoch, a leap day, the end of a leap year, a time
// before 1970 and milliseconds kept to three places.
TEST(JsonDocument, TimesInRfc3339Utc) {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
        {1798859131123, "2027-01-02T03:05:31.123Z"},
        {1735689599999, "2024-12-31T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(rfc3339_utc(c.ms), c.text) << c.ms;
}

// The run's times and host, in the minor version that added them; a run
// that never ended has no end time.
TEST(JsonDocument, RunTimesAndHost) {
    ResultRecord r;
    r.host = "bench-7";
    r.started_ms = 1798859131123;
    r.ended_ms = 1798859191000;
    r.ended = true;
    nlohmann::ordered_json doc = result_document(r);
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["minor_version"], 1);
    EXPECT_EQ(doc["host"], "bench-7");
    EXPECT_EQ(doc["started_at"], "2027-01-02T03:05:31.123Z");
    EXPECT_EQ(doc["ended_at"], "2027-01-02T03:06:31.000Z");
    r.ended = false;
    EXPECT_TRUE(result_document(r)["ended_at"].is_null());
}
