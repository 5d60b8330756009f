// What --compare, --repeat and the report add beside the tests from a
// run's record: the balanced mark and the drift probe's level; documents
// written before them stay readable and show neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/result_record.h"
#include "results/compare.h"
#include "results/document_reader.h"
#include "results/drift_levels.h"
#include "results/json_document.h"
#include "results/repeat_statistics.h"
#include "results/report_drift.h"
#include "results/report_model.h"

using nlohmann::json;

namespace {

// Eleven tests at the reference machine's speed but Linpack, 2048 times
// faster; probe readings at `level` and `level` + `rise`.
ResultRecord run_record(double level, double rise) {
    ResultRecord r;
    r.sections = 1;
    r.finished = true;
    for (int i = 0; i < 11; ++i) {
        CpuTestRecord t;
        t.index = i;
        t.name = i == 3 ? "Linpack" : "other";
        t.unit = "units";
        t.rate = 1;
        t.score = i == 3 ? 204800 : 100;
        t.tries = 1;
        r.cpu.push_back(t);
    }
    r.cpu_marks_written = true;
    r.overall = (10 + 2048) / 11.0 * 100;
    r.balanced_mark = balanced_mark_of(r.cpu);
    r.probe = {{0, level}, {6, level + rise}, {11, level}};
    return r;
}

const CompareRow* find_row(const std::vector<CompareRow>& rows, const std::string& name) {
    for (const CompareRow& r : rows)
        if (r.test == name) return &r;
    return nullptr;
}

}  // namespace

TEST(MeasurementRows, BalancedMarkAndProbeLevelBesideTheMarks) {
    const std::vector<json> docs = {json::parse(result_json_text(run_record(800, 40))),
                                    json::parse(result_json_text(run_record(1000, 0)))};
    EXPECT_EQ(docs[0]["cpu"]["marks"]["balanced"], 200.0);
    const std::vector<CompareRow> rows = compare_rows(docs);
    const CompareRow* balanced = find_row(rows, kBalancedMarkRow);
    ASSERT_NE(balanced, nullptr);
    EXPECT_EQ(balanced->figures[0].score, 200.0);
    EXPECT_FALSE(balanced->figures[0].rate.has_value());
    const CompareRow* level = find_row(rows, kDriftLevelRow);
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(*level->figures[0].rate, 2440.0 / 3);
    EXPECT_EQ(change_text(level->figures[0].rate, level->figures[1].rate), "+23.0%");
    // After the Part's three marks, in this order.
    std::vector<std::string> cpuTail;
    for (const CompareRow& r : rows) cpuTail.push_back(r.test);
    const std::vector<std::string> want = {"overall mark", "integer mark", "FPU mark", kBalancedMarkRow, kDriftLevelRow};
    ASSERT_GE(cpuTail.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(cpuTail.end() - 5, cpuTail.end()), want);

    EXPECT_EQ(drift_levels_text(docs),
              "\nDrift probe level (million probe steps per second) and its change within each run:\n"
              "  [1]  813.333  (change 5.0 %)\n"
              "  [2]  1000  (change 0.0 %)\n");
    // --repeat gives the level's mean and spread over the runs like any figure.
    bool found = false;
    for (const RepeatStatistic& s : repeat_statistics(docs))
        if (s.test == kDriftLevelRow) {
            found = true;
            EXPECT_DOUBLE_EQ(*s.mean, (2440.0 / 3 + 1000) / 2);
        }
    EXPECT_TRUE(found);
}

TEST(MeasurementRows, DocumentsWithoutThemShowNeither) {
    std::string error;
    const std::optional<json> old = read_result_document(std::string(QBX_RESULT_FIXTURES) + "/run-a.json", &error);
    ASSERT_TRUE(old.has_value()) << error;
    const std::vector<CompareRow> rows = compare_rows({*old});
    EXPECT_EQ(find_row(rows, kBalancedMarkRow), nullptr);
    EXPECT_EQ(find_row(rows, kDriftLevelRow), nullptr);
    EXPECT_EQ(drift_levels_text({*old}), "");
}

// The report: the balanced mark among the marks, and the chart of the
// machine's speed with a bar per probe reading in per cent of the run's level.
TEST(MeasurementRows, ReportShowsTheBalancedMarkAndTheSpeedOverTheRun) {
    const std::vector<ReportSource> sources = {{"this run", json::parse(result_json_text(run_record(800, 40)))}};
    const ReportModel m = build_report_model(sources);
    bool balanced = false;
    for (const ReportTable& t : m.tables)
        for (const ReportTable::Row& r : t.rows)
            if (r.name == "Balanced (geometric mean)") {
                balanced = true;
                EXPECT_EQ(r.figures[0][0].value, 200.0);
            }
    EXPECT_TRUE(balanced);

    const plat::BarChart c = drift_probe_chart(sources);
    EXPECT_EQ(c.categories, (std::vector<std::string>{"before the first test", "after other", "after other"}));
    ASSERT_EQ(c.series.size(), 1u);
    const double level = 2440.0 / 3;
    ASSERT_EQ(c.series[0].values.size(), 3u);
    EXPECT_DOUBLE_EQ(c.series[0].values[0], 800 / level * 100);
    EXPECT_DOUBLE_EQ(c.series[0].values[1], 840 / level * 100);
    EXPECT_TRUE(drift_probe_chart({{"old", json::object()}}).categories.empty());
}
