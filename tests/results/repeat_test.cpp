// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "results/repeat_statistics.h"

using nlohmann::json;

namespace {

// Builds the least of a result document that the statistics need: tests numbered in the order
// given, each with a score of 1, and the integer and FPU marks fixed at 1. A rate of nullptr
// becomes a JSON null, a test without a figure in that run.
json cpu_run(std::vector<std::pair<const char*, json>> rates, json overall) {
    json tests = json::array();
    int index = 0;
    for (auto& [name, rate] : rates) tests.push_back({{"index", index++}, {"name", name}, {"rate", rate}, {"score", 1}});
    return {{"cpu", {{"tests", tests}, {"marks", {{"overall", overall}, {"integer", 1}, {"fpu", 1}}}}},
            {"disk", nullptr},
            {"video", nullptr}};
}

// The result refers into `stats`, so a caller that passes a temporary vector must copy it, as the
// single-run check does. For a missing test the failure is recorded but the function goes on, and
// the static empty statistic gives it something valid to return.
const RepeatStatistic& find(const std::vector<RepeatStatistic>& stats, const std::string& test) {
    for (const RepeatStatistic& s : stats)
        if (s.test == test) return s;
    static const RepeatStatistic none;
    ADD_FAILURE() << "no statistic for " << test;
    return none;
}

}  // namespace

// Known figures: the sample's standard deviation (n - 1), its share of the
// mean, runs without a figure left out, rates of 1e9 with a spread of 1.
TEST(Repeat, StatisticsOfKnownFigures) {
    // The rates near 1e9 call for care with rounding: their squares are near 1e18, where
    // neighbouring doubles are 128 apart, so a variance taken from a plain sum of squares would
    // lose a spread of 1.
    const std::vector<json> runs = {
        cpu_run({{"Linpack", 10}, {"assignment", 5}, {"modular speed", 0}, {"bitfield operations", 1e9 + 1}}, 100),
        cpu_run({{"Linpack", 12}, {"assignment", nullptr}, {"modular speed", 0}, {"bitfield operations", 1e9 + 2}}, 100),
        cpu_run({{"Linpack", 14}, {"assignment", 7}, {"modular speed", 0}, {"bitfield operations", 1e9 + 3}}, 100),
    };
    const std::vector<RepeatStatistic> stats = repeat_statistics(runs);
    // Linpack's 10, 12 and 14 deviate from 12 by -2, 0 and 2; the squares add up to 8, and 8 / (3
    // - 1) = 4 gives a deviation of 2, or 16.67 % of the mean. The assignment has only 5 and 7, so
    // its squares add up to 2 and are divided by 1.
    struct Case {
        const char* test;
        const char* figure;
        size_t runs;
        double mean, stdev;
        std::optional<double> cv;
    } const cases[] = {
        {"Linpack", "rate", 3, 12, 2, 100.0 / 6},
        {"assignment", "rate", 2, 6, std::sqrt(2.0), std::sqrt(2.0) / 6 * 100},
        {"modular speed", "rate", 3, 0, 0, std::nullopt},  // no share of a mean of 0
        {"bitfield operations", "rate", 3, 1e9 + 2, 1, 1e-7},
        {"overall mark", "score", 3, 100, 0, 0},  // a mark has only a score
    };
    for (const Case& c : cases) {
        const RepeatStatistic& s = find(stats, c.test);
        EXPECT_STREQ(s.figure, c.figure) << c.test;
        EXPECT_EQ(s.runs, c.runs) << c.test;
        // No case expects -1, so a missing mean or deviation fails the comparison instead of
        // reading an empty optional.
        EXPECT_DOUBLE_EQ(s.mean.value_or(-1), c.mean) << c.test;
        EXPECT_DOUBLE_EQ(s.stdev.value_or(-1), c.stdev) << c.test;
        EXPECT_EQ(s.cv_percent.has_value(), c.cv.has_value()) << c.test;
        if (c.cv) {
            // The fixed 1e-15 is needed for the bitfield case: 100 / (1e9 + 2) is about 2e-16 less
            // than the 1e-7 in the table, more than the relative part of the tolerance allows.
            EXPECT_NEAR(*s.cv_percent, *c.cv, 1e-12 * *c.cv + 1e-15) << c.test;
        }
    }
    // The run without a figure keeps its empty place, so that each value still stands at its run's
    // position, though only two are counted.
    EXPECT_EQ(find(stats, "assignment").values, (std::vector<std::optional<double>>{5, std::nullopt, 7}));

    // One run gives a mean but no spread.
    const RepeatStatistic one = find(repeat_statistics({runs[0]}), "Linpack");
    EXPECT_EQ(one.mean, 10.0);
    // With one run n - 1 is 0, so there is nothing to divide by.
    EXPECT_FALSE(one.stdev || one.cv_percent);
}

TEST(Repeat, StatisticsAsPrinted) {
    const std::vector<json> runs = {cpu_run({{"Linpack", 10}}, 100), cpu_run({{"Linpack", 14}}, 100)};
    // 2 is the number of runs that finished and 3 the number asked for; the difference brings the
    // words about the last run ending early.
    std::istringstream in(repeat_statistics_text(repeat_statistics(runs), 2, 3));
    std::vector<std::string> lines;
    // The text starts with a newline, which is why the first line wanted is empty.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::vector<std::string> want = {
        "",
        "Over 2 of 3 runs (the last one ended early): each test's mean, standard deviation and",
        "coefficient of variation",
        "(of its rate, or of its score where it has none):",
        "CPU                               mean            SD        CV",
        "  Linpack                           12       2.82842    23.57%",
        "  overall mark                     100             0     0.00%",
        "  integer mark                       1             0     0.00%",
        "  FPU mark                           1             0     0.00%",
    };
    EXPECT_EQ(lines, want);
}

// The document of two runs: the last run's figures on top, every run's
// beside them, the warnings of the whole time once.
TEST(Repeat, DocumentOfTheRuns) {
    std::vector<ResultRecord> runs(2);
    for (int k = 0; k < 2; ++k) {
        // The rate (100, then 150), the log line and the warning differ between the runs, so the
        // checks below can tell whose data stands where.
        ResultRecord& r = runs[static_cast<size_t>(k)];
        r.sections = 1;
        r.long_test = 1;
        r.ended = true;
        r.build.optimized = true;
        // The load warning names this count: "on 4 processors".
        r.system.logicalCores = 4;
        CpuTestRecord t;
        t.index = 3;
        t.name = "Linpack";
        t.unit = "thousand floating-point operations";
        t.rate = 100.0 + 50 * k;
        t.score = 10;
        t.tries = 10;
        t.reached_bound = false;  // unsettled in both runs
        r.cpu.push_back(t);
        r.log_lines = {"run " + std::to_string(k + 1)};
        r.warnings = {"of run " + std::to_string(k + 1)};
    }
    // From the first run's start to the last run's end: 500 of 1000 ticks
    // went to others; the samples between the runs would say otherwise.
    runs[0].conditionsStart = {true, 3.0, 100, 1000, 0, 0, "", false};
    runs[0].conditionsEnd = {true, 0.0, 150, 1500, 0, 0, "", false};
    runs[1].conditionsStart = {true, 0.0, 150, 1500, 0, 0, "", false};
    // Taken alone, the first run would show 50 of 500 ticks, or 10 %, and the last 450 of 500, or
    // 90 %. Only the span over both gives the 50 % expected below.
    runs[1].conditionsEnd = {true, 0.0, 600, 2000, 0, 0, "", false};

    const json doc = json::parse(repeat_json_text(runs, 3));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["cpu"]["tests"][0]["rate"], 150.0) << "the last run's figures";
    EXPECT_EQ(doc["log"], json({"run 2"}));
    // The warnings on top are worked out anew for the whole time: the runs' own texts, "of run 1"
    // and "of run 2", are not among them, and Linpack is named once though it was unsettled twice.
    EXPECT_EQ(doc["warnings"], json({"Other programs used 50 % of the CPU during the run: scores are low and unstable",
                                     "The machine was busy when the run started (load average 3.0 on 4 processors): "
                                     "scores may be low",
                                     "The Linpack test did not settle within ten tries: its score is unstable"}));
    EXPECT_EQ(doc["conditions"]["other_cpu_percent"], 50.0);
    const json& rep = doc["repeat"];
    // The count is the number of runs asked for, while the list holds the two that were made.
    EXPECT_EQ(rep["count"], 3);
    ASSERT_EQ(rep["runs"].size(), 2u);
    EXPECT_EQ(rep["runs"][0]["cpu"]["tests"][0]["rate"], 100.0);
    EXPECT_EQ(rep["runs"][0]["warnings"], json({"of run 1"}));
    EXPECT_EQ(rep["runs"][1]["log"], json({"run 2"}));
    EXPECT_FALSE(rep["runs"][0].contains("system") || rep["runs"][0].contains("settings")) << "shared, on top";
    const json& linpack = rep["statistics"][0];
    EXPECT_EQ(linpack["test"], "Linpack");
    EXPECT_EQ(linpack["section"], "cpu");
    EXPECT_EQ(linpack["values"], json({100.0, 150.0}));
    EXPECT_EQ(linpack["mean"], 125.0);
    // 100 and 150 lie 25 either side of 125, so the variance is 2 * 625 / 1 and its root 25 times
    // the root of 2.
    EXPECT_DOUBLE_EQ(linpack["stdev"].get<double>(), 25 * std::sqrt(2.0));
}
