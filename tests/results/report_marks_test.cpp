// SPDX-License-Identifier: GPL-3.0-or-later
// The report's marks over time: each mark that two runs of the history or
// more have, a bar per run, oldest first.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history_fixture.h"
#include "support/page_charts.h"
#include "results/report_marks.h"

namespace {

using json = nlohmann::json;

// The tests index this list by position: 0 is the newest run, 1 the file, which has no time, 2 the
// disk-only run and 3 the oldest run, the fixture unchanged.
std::vector<ReportSource> three_runs() {
    const json all = json::parse(histtest::fixture_text("all_run.json"));
    json faster = all;
    faster["cpu"]["marks"] = {{"overall", 400000.5}, {"integer", 25000.25}, {"fpu", 800000.0}};
    faster["video"] = nullptr;
    // With one drive left, this run's disk mark is that drive's own score, 14630.84795321637, and
    // no mean.
    faster["disk"] = json::array({all["disk"][0]});
    json diskOnly = all;
    diskOnly["settings"]["sections"] = "disk";
    diskOnly["cpu"] = nullptr;
    diskOnly["video"] = nullptr;
    diskOnly["disk"][0]["score"] = 9000.5;
    // The null score must drop out of the mean, not count as 0: the mark stays 9000.5 instead of
    // halving to 4500.25.
    diskOnly["disk"][1]["complete"] = false;
    diskOnly["disk"][1]["score"] = nullptr;
    // Given newest first, with a file among them.
    return {{"@last: run 3 of 2026-12-15 10:00", faster, 1765792800},
            {"monday.json", all, std::nullopt},
            {"@-1: run 2 of 2026-12-08 10:00", diskOnly, 1765188000},
            {"@-2: run 1 of 2026-12-01 10:00", all, 1764583200}};
}

}  // namespace

TEST(ReportMarks, EveryMarkOfTwoRunsOrMoreOldestFirst) {
    const std::vector<MarkTrend> trends = mark_trends(three_runs());
    using V = std::vector<std::optional<double>>;
    for (const MarkTrend& t : trends)
        EXPECT_EQ(t.runs, (std::vector<std::string>{"@-2: run 1 of 2026-12-01 10:00", "@-1: run 2 of 2026-12-08 10:00",
                                                    "@last: run 3 of 2026-12-15 10:00"}))
            << t.name << ": the file is no run of the history";
    // The oldest run has both drives, so its mark is their mean, about 16087.35. The vectors are
    // compared without a tolerance.
    const double firstDisk = (14630.84795321637 + 17543.859649122805) / 2;
    // An assertion, since the checks below index four trends.
    ASSERT_EQ(trends.size(), 4u) << "the video mark is in one run only";
    EXPECT_EQ(trends[0].name, "Overall mark");
    // A run without the mark keeps an empty place, so values[i] still belongs to runs[i].
    EXPECT_EQ(trends[0].values, (V{353402.98295454547, std::nullopt, 400000.5}));
    EXPECT_EQ(trends[1].name, "Integer mark");
    EXPECT_EQ(trends[1].values, (V{21026.436360677082, std::nullopt, 25000.25}));
    EXPECT_EQ(trends[2].name, "FPU mark");
    EXPECT_EQ(trends[2].values, (V{752254.765625, std::nullopt, 800000.0}));
    EXPECT_EQ(trends[3].name, "Disk mark");
    EXPECT_EQ(trends[3].values, (V{firstDisk, 9000.5, 14630.84795321637}));
}

TEST(ReportMarks, AChartPerMarkWithEveryRunsLabel) {
    const std::vector<ReportSource> runs = three_runs();
    EXPECT_EQ(marks_over_time_html({runs[0], runs[1]}), "") << "one run has no course over time";
    // The other run's CPU section is null, which leaves each CPU mark a single value. Both runs
    // have a disk mark, so the check looks for a name and not for an empty page.
    EXPECT_EQ(marks_over_time_html({runs[0], runs[2]}).find("Overall"), std::string::npos) << "one CPU section";

    const std::string html = marks_over_time_html(runs);
    // rfind from position 0 can match only at the very start.
    ASSERT_EQ(html.rfind("<h2>Marks over time</h2>\n", 0), 0u) << html.substr(0, 200);
    std::vector<std::string> alts;
    const std::string marker = "alt=\"";
    for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1))
        alts.push_back(html.substr(at + marker.size(), html.find('"', at + marker.size()) - at - marker.size()));
    const std::vector<std::string> svgs = qbxtest::ChartSvgs(html);
    // The loop below uses one index for both lists.
    ASSERT_EQ(svgs.size(), alts.size());
    for (size_t i = 0; i < svgs.size(); ++i) {
        EXPECT_NE(svgs[i].find("<svg"), std::string::npos) << alts[i];
        // Both sides are booleans: a history run's label must be in every chart, even the CPU
        // charts of the disk-only run, and the file's label in none.
        for (const ReportSource& r : runs)
            EXPECT_EQ(svgs[i].find(r.label) != std::string::npos, r.recorded_at.has_value()) << alts[i] << ": " << r.label;
    }
    EXPECT_EQ(alts, (std::vector<std::string>{"Overall mark", "Integer mark", "FPU mark", "Disk mark"}));
}
