// SPDX-License-Identifier: GPL-3.0-or-later
// --history's list: the table people read and the JSON tools read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history/listing.h"
#include "history/results_store.h"
#include "history_fixture.h"
#include "plat/environment.h"

namespace {

// The first run sets only a disk mark, so its other marks stay absent. The second starts as a copy
// and so shares the host and that disk mark. They are handed over newest first, the order the
// tests expect back.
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
    // Marks are cut, not rounded: 987.6 shows as 987 and 14630.848 as 14630. An absent mark shows
    // as a dash, while a count of no warnings shows as 0.
    EXPECT_EQ(history::listing_text(two_runs()),
              "   ID  Date              Settings               Overall    Integer        FPU       Disk      Video  Warnings\n"
              "   12  2025-12-17 19:33  disk, single, short          -          -          -      14630          -         0\n"
              "    9  2000-02-29 00:00  all, multi, long        353402      21026     752254      14630        987         3\n");
    // Reached even when the comparison fails, since EXPECT_EQ does not end the test.
    plat::SetEnv("TZ", zone);
}

TEST(Listing, JsonKeepsEveryDigit) {
    const nlohmann::json doc = nlohmann::json::parse(history::listing_json(two_runs()));
    EXPECT_EQ(doc["format"], "quobrix-history");
    EXPECT_EQ(doc["version"], 1);
    ASSERT_EQ(doc["runs"].size(), 2u);
    // Both sides are parsed, so spacing and key order do not matter. An absent mark must be null,
    // and the time keeps its seconds, which the table leaves out.
    EXPECT_EQ(doc["runs"][0],
              nlohmann::json::parse(R"({"id": 12, "finished_at": "2025-12-17T19:33:20Z", "host": "bench-box",
                  "settings": {"sections": "disk", "multi_threaded": false, "long_test": false},
                  "marks": {"overall": null, "integer": null, "fpu": null, "disk": 14630.84795321637, "video": null},
                  "warnings": 0})"));
    EXPECT_EQ(doc["runs"][1]["marks"]["overall"], 353402.98);
}

TEST(Listing, UtcTimes) {
    // Covers the epoch itself, a leap day, a time beyond 32-bit signed seconds and, with -1, the
    // second before the epoch.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "1970-01-01T00:00:00Z"}, {951782400, "2000-02-29T00:00:00Z"}, {4102444799, "2099-12-31T23:59:59Z"},
                 {-1, "1969-12-31T23:59:59Z"}};
    for (const auto& c : cases) EXPECT_EQ(history::utc_text(c.seconds), c.text) << c.seconds;
}

// --limit, --host and --since, alone and together, as the history's own
// query chooses them: newest first, --since from that second on.
TEST(Listing, ChosenRuns) {
    const std::string db = (histtest::fresh_dir() / "results.db").string();
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store = history::ResultsStore::open(db, 1000, true, &e);
    ASSERT_TRUE(store) << e.text;
    const int64_t newest = 1798859131;
    // k counts down, so run 1 is three days older than run 4. Odd k gives "laptop" to runs 1 and
    // 3, even k "bench-box" to runs 2 and 4.
    for (int k = 3; k >= 0; --k) {  // ids 1 to 4, a day apart, the last the newest
        int64_t id = 0;
        ASSERT_TRUE(store->add_run(histtest::fixture_text("all_run.json"), k % 2 == 0 ? "bench-box" : "laptop",
                                   newest - k * 86400, &id, &e))
            << e.text;
    }
    const struct {
        const char* what;
        // The fields are host, earliest second and limit; an empty host or a 0 sets no bound.
        // "lap" finds nothing, so a host must match whole. Run 2 finished at newest - 2 * 86400:
        // asking from that second includes it, one second later does not.
        history::RunQuery query;
        std::vector<int64_t> ids;
    } cases[] = {
        {"all", {}, {4, 3, 2, 1}},
        {"the newest two", {"", 0, 2}, {4, 3}},
        {"one host", {"laptop", 0, 0}, {3, 1}},
        {"one host, the newest one", {"bench-box", 0, 1}, {4}},
        {"no such host", {"lap", 0, 0}, {}},
        {"since a run's own second", {"", newest - 2 * 86400, 0}, {4, 3, 2}},
        {"since a second later", {"", newest - 2 * 86400 + 1, 0}, {4, 3}},
        {"since, one host, limit", {"bench-box", newest - 2 * 86400, 1}, {4}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> ids;
        // Ids are collected in the order returned, so the comparison checks the sorting as well as
        // the choice.
        const auto runs = store->list_runs(c.query, &e);
        ASSERT_TRUE(runs) << e.text;
        for (const history::StoredRun& r : *runs) ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}
