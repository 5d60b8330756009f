// --history's list: the table people read and the JSON tools read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history/listing.h"
#include "history/run_filter.h"
#include "plat/environment.h"

namespace {

std::vector<history::StoredRun> two_runs() {
    history::StoredRun disk;
    disk.id = 12;
    disk.finished_at = 1766000000;
    disk.host = "bench-box";
    disk.sections = "disk";
    disk.disk_mark = 14630.84795321637;
    history::StoredRun all = disk;
    all.id = 9;
    all.finished_at = 951782400;
    all.sections = "all";
    all.multi_threaded = true;
    all.long_test = true;
    all.overall = 353402.98;
    all.integer_mark = 21026.4;
    all.fpu_mark = 752254.7;
    all.video_mark = 987.6;
    all.warnings = 3;
    return {disk, all};
}

}  // namespace

TEST(Listing, TableOfRunsNewestFirst) {
    const std::string zone = plat::GetEnv("TZ");
    plat::SetEnv("TZ", "UTC");
    EXPECT_EQ(history::listing_text(two_runs()),
              "   ID  Date              Settings               Overall    Integer        FPU       Disk      Video  Warnings\n"
              "   12  2025-12-17 19:33  disk, single, short          -          -          -      14630          -         0\n"
              "    9  2000-02-29 00:00  all, multi, long        353402      21026     752254      14630        987         3\n");
    plat::SetEnv("TZ", zone);
}

TEST(Listing, JsonKeepsEveryDigit) {
    const nlohmann::json doc = nlohmann::json::parse(history::listing_json(two_runs()));
    EXPECT_EQ(doc["format"], "quobrix-history");
    EXPECT_EQ(doc["version"], 1);
    ASSERT_EQ(doc["runs"].size(), 2u);
    EXPECT_EQ(doc["runs"][0],
              nlohmann::json::parse(R"({"id": 12, "finished_at": "2025-12-17T19:33:20Z", "host": "bench-box",
                  "settings": {"sections": "disk", "multi_threaded": false, "long_test": false},
                  "marks": {"overall": null, "integer": null, "fpu": null, "disk": 14630.84795321637, "video": null},
                  "warnings": 0})"));
    EXPECT_EQ(doc["runs"][1]["marks"]["overall"], 353402.98);
}

TEST(Listing, UtcTimes) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "1970-01-01T00:00:00Z"}, {951782400, "2000-02-29T00:00:00Z"}, {4102444799, "2099-12-31T23:59:59Z"},
                 {-1, "1969-12-31T23:59:59Z"}};
    for (const auto& c : cases) EXPECT_EQ(history::utc_text(c.seconds), c.text) << c.seconds;
}

// --limit, --host and --since, alone and together; --since by the local
// date and time the list shows, to the minute.
TEST(Listing, FilteredRuns) {
    std::vector<history::StoredRun> runs;
    for (int k = 0; k < 4; ++k) {
        history::StoredRun r;
        r.id = 10 - k;
        r.finished_at = 1798859131 - k * 86400 - (k == 3 ? 60 : 0);  // a day apart, newest first
        r.host = k % 2 == 0 ? "bench-box" : "laptop";
        runs.push_back(r);
    }
    const std::string day2 = history::local_time_text(runs[2].finished_at);
    const struct {
        const char* what;
        history::RunFilter filter;
        std::vector<int64_t> ids;
    } cases[] = {
        {"all", {}, {10, 9, 8, 7}},
        {"the newest two", {2, "", ""}, {10, 9}},
        {"one host", {0, "", "laptop"}, {9, 7}},
        {"one host, the newest one", {1, "", "bench-box"}, {10}},
        {"no such host", {0, "", "lap"}, {}},
        {"since a day", {0, day2.substr(0, 10), ""}, {10, 9, 8}},
        {"since a minute", {0, day2, ""}, {10, 9, 8}},
        {"since with a T", {0, day2.substr(0, 10) + "T" + day2.substr(11), ""}, {10, 9, 8}},
        {"since a later minute", {0, history::local_time_text(runs[2].finished_at + 60), ""}, {10, 9}},
        {"since, one host, limit", {1, day2.substr(0, 10), "bench-box"}, {10}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> ids;
        for (const history::StoredRun& r : history::filter_runs(runs, c.filter)) ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}
