// SPDX-License-Identifier: GPL-3.0-or-later
// The regression check on figures of known runs: a drop past three
// standard deviations of the earlier runs, at the limit and just past it;
// a long test's interval below every earlier interval; too few earlier
// runs; and a figure the earlier runs lack.
#include <gtest/gtest.h>

#include "results/regression_check.h"

namespace {

using history::RunSummary;

// A run with an overall mark and one CPU test's rate (and its interval).
RunSummary run(double overall, double rate, double half_width = 0, bool long_test = false) {
    RunSummary s;
    s.sections = "cpu";
    s.long_test = long_test;
    s.overall = overall;
    s.tests.push_back({"cpu", 2, "Linpack", rate, 1, half_width > 0 ? std::optional<double>(half_width) : std::nullopt});
    return s;
}

struct Case {
    const char* what;
    RunSummary current;
    std::vector<RunSummary> earlier;
    std::vector<std::string> regressions;  // the start of each line
    bool note;
};

TEST(RegressionCheck, NamesEachFigureThatFell) {
    // Earlier overall marks 90, 100, 110: mean 100, standard deviation 10,
    // so 70 is the lowest mark that passes. The rates 1000, 1010, 990 have
    // the same shape: mean 1000, deviation 10, limit 970.
    const std::vector<RunSummary> three = {run(90, 1000, 1, true), run(100, 1010, 1, true), run(110, 990, 1, true)};
    const Case cases[] = {
        {"within the noise", run(95, 1005), three, {}, false},
        {"at the limit", run(70, 970), three, {}, false},
        {"just past the limit", run(69.999, 969.99), three, {"overall mark 69.999 is below", "cpu Linpack rate 969.99 is below"}, false},
        {"one figure fell", run(100, 900), three, {"cpu Linpack rate 900 is below the mean of the 3 earlier runs (1000)"}, false},
        // 970 passes the three-deviation rule, but its interval (up to
        // 979.7) lies below every earlier one (the lowest starts at 980.1).
        {"a long test below every interval", run(100, 970, 1, true), three,
         {"cpu Linpack rate 970 +/- 1 %: its 95 % interval lies below those of the 3 earlier runs"}, false},
        // 975 reaches up to 984.75, into the interval of the run of 990.
        {"a long test that overlaps one interval", run(100, 975, 1, true), three, {}, false},
        {"a short test is not judged by intervals", run(100, 970, 1, false), three, {}, false},
        {"two earlier runs", run(1, 1), {run(90, 1000), run(110, 1000)}, {}, true},
    };
    for (const Case& c : cases) {
        const CheckOutcome out = check_against_earlier(c.current, c.earlier);
        EXPECT_EQ(!out.note.empty(), c.note) << c.what << ": " << out.note;
        ASSERT_EQ(out.regressions.size(), c.regressions.size()) << c.what;
        for (size_t i = 0; i < c.regressions.size(); ++i)
            EXPECT_EQ(out.regressions[i].rfind(c.regressions[i], 0), 0u) << c.what << ": " << out.regressions[i];
    }
}

TEST(RegressionCheck, SaysHowManyEarlierRunsThereWere) {
    EXPECT_EQ(check_against_earlier(run(1, 1), {run(1, 1), run(1, 1)}).note,
              "only 2 earlier runs of these settings on this machine; the check needs 3");
    EXPECT_EQ(check_against_earlier(run(1, 1), {run(1, 1)}).note,
              "only 1 earlier run of these settings on this machine; the check needs 3");
}

TEST(RegressionCheck, LeavesOutFiguresTheEarlierRunsLack) {
    RunSummary disk;
    disk.sections = "cpu";
    disk.disk_mark = 1;  // far below nothing: no earlier run has a disk mark
    const CheckOutcome out = check_against_earlier(disk, {run(90, 1000), run(100, 1010), run(110, 990)});
    EXPECT_TRUE(out.note.empty());
    EXPECT_TRUE(out.regressions.empty());
}

}  // namespace
