// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "results/report_html.h"
#include "results/report_model.h"
#include "results/size_notes.h"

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

// The assignment calibrated to 4 tables in one run and 6 in the other: its
// rate moved with the tables, and --compare and the report say so beside it;
// the same sizes, or a document without sizes, give no note.
TEST(MeasurementRows, CompareNotesCalibratedSizesThatDiffer) {
    auto with_tables = [](std::vector<uint32_t> perTry) {
        ResultRecord r = run_record(800, 0);
        r.cpu[6].name = "assignment";
        for (uint32_t n : perTry) r.cpu[6].sizes.push_back({{"tables", n}});
        r.cpu[0].name = "numeric sort";
        r.cpu[0].sizes = {{{"arrays", 2}, {"array_size", 8111}}, {{"arrays", 3}, {"array_size", 8111}}};
        return json::parse(result_json_text(r));
    };
    const json four = with_tables({4}), six = with_tables({6, 6}), alsoFour = with_tables({4, 4});
    EXPECT_EQ(four["cpu"]["tests"][6]["sizes"], json::parse(R"([{"tables": 4}])"));
    EXPECT_EQ(calibrated_sizes_text(four, "numeric sort"), "array size 8111, arrays 2/3");  // fields by name, as a document reads back

    EXPECT_EQ(calibrated_size_note({four, six}, "assignment"), "calibrated sizes differ: [1] tables 4; [2] tables 6");
    EXPECT_EQ(calibrated_size_note({four, alsoFour}, "assignment"), "");
    EXPECT_EQ(calibrated_size_note({four, alsoFour}, "numeric sort"), "");
    std::string error;
    const std::optional<json> old = read_result_document(std::string(QBX_RESULT_FIXTURES) + "/run-a.json", &error);
    ASSERT_TRUE(old.has_value()) << error;
    EXPECT_EQ(calibrated_size_note({*old, six}, "assignment"), "") << "a document without sizes says nothing";
    EXPECT_EQ(calibrated_size_note({*old, four, six}, "assignment"),
              "calibrated sizes differ: [2] tables 4; [3] tables 6");

    // Beside the figure: on the test's line of the table, and in the report's note.
    const std::string table = compare_table({four, six}, {"a.json", "b.json"});
    size_t at = table.find("\n  assignment ");
    ASSERT_NE(at, std::string::npos) << table;
    const std::string line = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find("calibrated sizes differ: [1] tables 4; [2] tables 6"), std::string::npos) << line;
    EXPECT_EQ(table.find("differ", table.find('\n', at + 1)), std::string::npos) << "only that line";

    const ReportModel m = build_report_model({{"a", four}, {"b", six}});
    bool noted = false;
    for (const ReportTable::Row& r : m.tables[0].rows)
        if (r.name == "assignment") noted = r.note == "units; calibrated sizes differ: [1] tables 4; [2] tables 6";
    EXPECT_TRUE(noted);
}

// A multi-threaded run names the tests that measure the page allocator, in
// the JSON and the report; a single-threaded one does not.
TEST(MeasurementRows, MultiThreadedRunNamesTheAllocatorBoundTests) {
    ResultRecord r = run_record(800, 0);
    const char* names[11] = {"numeric sort", "string sort", "bitfield operations", "Linpack", "Fourier integration",
                             "Fourier transforms", "assignment", "modular speed", "Huffman compression",
                             "neural network", "matrix eigenvalues"};
    for (int i = 0; i < 11; ++i) r.cpu[static_cast<size_t>(i)].name = names[i];
    r.multi_threaded = 1;
    const json multi = json::parse(result_json_text(r));
    ASSERT_TRUE(multi["cpu"].contains("allocator_bound"));
    EXPECT_EQ(multi["cpu"]["allocator_bound"]["tests"],
              json::parse(R"(["Fourier integration", "Fourier transforms", "Huffman compression"])"));
    const std::string note = multi["cpu"]["allocator_bound"]["note"];
    EXPECT_EQ(note.rfind("In this multi-threaded run the figures of Fourier integration, Fourier transforms and "
                         "Huffman compression measure the operating system's memory management more than the "
                         "processors: every vector",
                         0),
              0u)
        << note;
    EXPECT_NE(allocator_notes_html({{"run.json", multi}}).find(html_escape(note)), std::string::npos);

    r.multi_threaded = 0;
    const json single = json::parse(result_json_text(r));
    EXPECT_FALSE(single["cpu"].contains("allocator_bound"));
    EXPECT_EQ(allocator_notes_html({{"run.json", single}}), "");
}
