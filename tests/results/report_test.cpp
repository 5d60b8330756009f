// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML report from result documents: the model's side-by-side rows,
// the figures' text, and a page that no document can put markup into.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "plat/chart.h"
#include "support/page_charts.h"
#include "ui/batch_report.h"
#include "results/document_reader.h"
#include "results/report_html.h"
#include "results/report_marks.h"
#include "results/report_model.h"

namespace {

using json = nlohmann::json;

json load(const char* name) {
    std::ifstream in(std::string(QBX_REPORT_DOCUMENTS) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << name;
    return doc;
}

const ReportTable* find_table(const ReportModel& m, const std::string& section, const std::string& title) {
    for (const ReportTable& t : m.tables)
        if (t.section == section && t.title == title) return &t;
    ADD_FAILURE() << "no table " << section << " " << title;
    return nullptr;
}

const ReportTable::Row* find_row(const ReportTable& t, const std::string& name) {
    for (const ReportTable::Row& r : t.rows)
        if (r.name == name) return &r;
    return nullptr;
}

std::string fact(const ReportModel& m, const std::string& name, size_t doc) {
    for (const ReportFact& f : m.facts)
        if (f.name == name) return f.values[doc];
    return "(no row)";
}

}  // namespace

TEST(ReportFigures, Formatting) {
    struct Case {
        double value;
        bool whole;
        const char* text;
    } cases[] = {
        {0, false, "0.00"},           {1234.5, false, "1,234.50"},     {999.999, false, "1,000.00"},
        {-1234567.891, false, "-1,234,567.89"}, {3734234.346103038, false, "3,734,234.35"},
        {100, true, "100"},          {25273036800.0, true, "25,273,036,800"}, {-100000, true, "-100,000"},
        {0.004, false, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_figure(c.value, c.whole), c.text) << c.value;
}

// Two machines side by side: every test of either document has a row, and
// a test (or drive, or section) a document lacks is shown as not there.
TEST(ReportModel, SideBySideWithATestMissingInOne) {
    const ReportModel m = build_report_model({{"a.json", load("full_run.json")}, {"b.json", load("other_machine.json")}});
    ASSERT_EQ(m.labels, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(m.finished, (std::vector<std::optional<bool>>{true, true}));

    const ReportTable* cpu = find_table(m, "CPU", "Tests");
    ASSERT_NE(cpu, nullptr);
    ASSERT_EQ(cpu->rows.size(), 11u);
    EXPECT_EQ(cpu->rows[0].name, "numeric sort");
    EXPECT_EQ(cpu->rows[10].name, "matrix eigenvalues");
    const ReportTable::Row* assignment = find_row(*cpu, "assignment");
    ASSERT_NE(assignment, nullptr);
    EXPECT_EQ(assignment->note, "assignment problems solved");
    ASSERT_EQ(assignment->figures.size(), 2u);
    EXPECT_TRUE(assignment->figures[0][1].present);
    EXPECT_EQ(assignment->figures[0][1].text, "5,523.30");
    for (const ReportFigure& f : assignment->figures[1]) {
        EXPECT_FALSE(f.present);
        EXPECT_EQ(f.text, "\xE2\x80\x94");
    }
    // Linpack, the last but one test and its neighbour: figures of the right document.
    EXPECT_EQ(find_row(*cpu, "Linpack")->figures[0][1].text, "3,734,234.35");
    EXPECT_EQ(find_row(*cpu, "Linpack")->figures[1][1].text, format_figure(3734234.346103038 * 0.61, false));
    EXPECT_EQ(find_row(*cpu, "modular speed")->figures[1][0].text, format_figure(83311.0 * 0.61, false));
    EXPECT_TRUE(cpu->logarithmic) << "scores from 29 to 3.7 million";

    const ReportTable* drives = find_table(m, "Disk", "Drives");
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->rows.size(), 2u);
    EXPECT_EQ(drives->rows[0].name, "/");
    EXPECT_FALSE(drives->rows[0].figures[1][2].present);
    EXPECT_EQ(drives->rows[1].figures[1][0].text, "1,805.25");
    EXPECT_FALSE(drives->rows[1].figures[1][1].present) << "a phase that gave no rate (null)";
    EXPECT_FALSE(drives->rows[1].figures[0][0].present);

    const ReportTable* video = find_table(m, "Video", "Tests");
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->rows.size(), 6u);
    EXPECT_EQ(video->rows[3].name, "bitmap drawing");
    EXPECT_EQ(video->rows[3].figures[0][2].text, "1,997") << "video scores are whole numbers";
    EXPECT_FALSE(video->rows[3].figures[1][2].present) << "no video section in b";
    EXPECT_FALSE(video->logarithmic) << "scores from 100 to 1,997";

    const char* const absent = "\xE2\x80\x94";
    const struct {
        const char* name;
        size_t doc;
        const char* text;
    } facts[] = {
        {"Processor", 1, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"},
        {"Memory", 0, "23.5 GiB"},
        {"Highest frequency", 0, absent},
        {"Highest frequency", 1, "3,400 MHz"},
        {"Caches", 0, "L1 Data 32 KiB; L1 Instruction 32 KiB; L2 Unified 512 KiB; L3 Unified 32.0 MiB"},
        {"Multi-threaded", 1, "yes"},
        {"At the start, load average", 0, "0.42"},
        {"At the start, load average", 1, absent},  // b has no conditions
        {"Other programs' CPU time", 0, "3.50 %"},
        {"OpenGL, renderer", 0, "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"OpenGL, renderer", 1, absent},
        {"At the end, on battery", 0, "no"},
        {"Drive /, size", 0, "100.0 GiB"},
        {"Drive /, file system", 1, absent},  // b has no drive /
        {"Drive /mnt/</td><script>document.title='hacked'</script>, caching refused", 1,
         "the file system takes no direct I/O: the figures are those of the cache"},
    };
    for (const auto& f : facts) EXPECT_EQ(fact(m, f.name, f.doc), f.text) << f.name << " of document " << f.doc;
    EXPECT_EQ(m.facts.back().group, "Drives");
    EXPECT_EQ(m.warnings[1].size(), 2u);
}

// The page of the same two documents: one column group per document, the
// missing test's cells marked, and one chart per section with both colours.
TEST(ReportPage, SideBySideRowsAndCharts) {
    const std::string html = report_html({{"a.json", load("full_run.json")}, {"b.json", load("other_machine.json")}});
    const std::string absent = "<td class=\"none\">\xE2\x80\x94</td>";
    // A table per figure: the unit beside the rates, a test b lacks a dash
    // and no change, the spread with no change column at all.
    EXPECT_NE(html.find("<tr><th>assignment</th><td>assignment problems solved</td><td class=\"n\">612.44</td>" + absent +
                        absent + "</tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><th>assignment</th><td class=\"n\">5,523.30</td>" + absent + absent + "</tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><th>assignment</th><td class=\"n\">0.00</td>" + absent + "</tr>"), std::string::npos);
    // The change against a, coloured by which way is better.
    EXPECT_NE(html.find("<tr><th>Linpack</th><td class=\"n\">3,734,234.35</td><td class=\"n\">2,277,882.95</td>"
                        "<td class=\"n change worse\">\xE2\x96\xBC -39.0%</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<th class=\"doc\"><span class=\"swatch\" style=\"background:#ff7f0e\"></span>b.json<br>Score</th>"
                        "<th class=\"change\">change</th>"),
              std::string::npos);
    const std::vector<std::string> charts = qbxtest::ChartSvgs(html);
    ASSERT_EQ(charts.size(), 3u) << "CPU, disk and video scores";
    for (const std::string& svg : charts) {
        EXPECT_NE(svg.find("fill=\"#1f77b4\""), std::string::npos);
        EXPECT_NE(svg.find("#d62728"), std::string::npos) << "the reference line";
        EXPECT_NE(svg.find(">reference machine (100)</text>"), std::string::npos);
    }
    EXPECT_NE(charts[0].find("fill=\"#ff7f0e\""), std::string::npos) << "b's CPU bars";
    EXPECT_NE(charts[0].find(">Fourier transforms</text>"), std::string::npos);
}

// What a document holds never becomes markup: not in the page, not in the
// charts (whose labels the chart library would take as rich text).
TEST(ReportPage, NoMarkupFromADocument) {
    const std::string evil = "<script>alert(1)</script><img src=x onerror=alert(2)>\"'&amp;";
    json doc = load("full_run.json");
    doc["cpu"]["tests"][0]["name"] = evil;
    doc["cpu"]["tests"][0]["unit"] = evil;
    doc["disk"][0]["drive"] = evil;
    doc["video"]["tests"][0]["name"] = evil;
    doc["warnings"].push_back(evil);
    doc["system"]["cpu_model"] = evil;
    doc["system"]["<b onmouseover=alert(3)>"] = evil;
    doc["settings"]["sections"] = evil;
    const std::string html = report_html({{evil, doc}, {"b.json", load("other_machine.json")}});

    const std::set<std::string> ours = {"!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1", "h2",
                                        "h3",       "ul",   "li",   "span", "table", "tr",    "th",    "td", "p",  "img", "strong", "br"};
    const std::regex tag("<(/?)([!A-Za-z][A-Za-z0-9]*)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ours.count((*it)[2].str())) << "a tag the page does not write: " << (*it)[0].str();
    const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;&quot;&#39;&amp;amp;";
    size_t count = 0;
    for (size_t at = html.find(escaped); at != std::string::npos; at = html.find(escaped, at + 1)) ++count;
    EXPECT_GE(count, 9u) << "the label (in many places) and every field it was put in";
    EXPECT_NE(html.find("&lt;b onmouseover=alert(3)&gt;"), std::string::npos);
    for (const std::string& svg : qbxtest::ChartSvgs(html)) {
        EXPECT_EQ(svg.find("<script"), std::string::npos);
        EXPECT_EQ(svg.find("<img"), std::string::npos);
        EXPECT_EQ(svg.find("<image"), std::string::npos) << "the chart library loaded the picture of a label";
    }
    // Shown as written: the label in the legend, the test name on the axis.
    EXPECT_NE(qbxtest::ChartSvgs(html)[0].find(">&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;"),
              std::string::npos);
}

TEST(ReportPage, EscapeTable) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"AT&T \"x\" 'y'", "AT&amp;T &quot;x&quot; &#39;y&#39;"},
        {"&lt;", "&amp;lt;"},
        {"bell\x07 nul", "bell\xEF\xBF\xBD nul"},
        {"tab\tline\n", "tab\tline\n"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(html_escape(c.in), c.out) << c.in;
    EXPECT_EQ(html_escape(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

// A document that only looks like one: wrong types everywhere give a page
// with what could be read, never an exception.
TEST(ReportModel, FieldsOfTheWrongTypeCountAsMissing) {
    const json odd = json::parse(R"({"format": "quobrix-result", "version": 1, "finished": "yes",
        "settings": [1, 2], "system": {"cpu_model": 7, "caches": "big", "memory_bytes": "lots"},
        "warnings": [3, "a real one", null],
        "cpu": {"tests": [{"index": "zero", "name": "odd", "score": "high"}, 5, {"index": 3, "name": "Linpack", "score": 250}],
                "marks": "none"},
        "disk": {"drive": "/"}, "video": {"tests": "none", "total": 12}})");
    ReportModel m;
    ASSERT_NO_THROW(m = build_report_model({{"odd.json", odd}, {"empty.json", json::object()}, {"array", json::array()}}));
    EXPECT_EQ(m.finished, (std::vector<std::optional<bool>>{std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(m.warnings[0], (std::vector<std::string>{"a real one"}));
    EXPECT_EQ(fact(m, "Processor", 0), "7");
    EXPECT_EQ(fact(m, "Memory", 0), "lots");
    const ReportTable* cpu = find_table(m, "CPU", "Tests");
    ASSERT_NE(cpu, nullptr);
    ASSERT_EQ(cpu->rows.size(), 2u);
    EXPECT_EQ(cpu->rows[0].name, "Linpack") << "indexed tests first";
    EXPECT_EQ(cpu->rows[0].figures[0][1].text, "250");
    EXPECT_FALSE(cpu->rows[1].figures[0][1].present);
    EXPECT_EQ(find_table(m, "Video", "Total")->rows[0].figures[0][0].text, "12");
    EXPECT_EQ(m.tables.size(), 2u) << "no marks, no disk, no video tests";
    EXPECT_NO_THROW(report_html({{"odd.json", odd}}));
}

// The chart's value axis: powers of ten when the scores span more than two
// of them (the reference's 100 among them).
TEST(ReportModel, LogarithmicOnlyOverTwoPowersOfTen) {
    struct Case {
        std::vector<double> scores;
        bool logarithmic;
    } cases[] = {
        {{150, 900, 9999}, false}, {{150, 900, 10001}, true}, {{1.5, 120}, false},
        {{0.99, 120}, true},       {{0, 50, 400}, false},     {{}, false},
    };
    for (const Case& c : cases) {
        json doc = {{"cpu", {{"tests", json::array()}}}};
        for (size_t i = 0; i < c.scores.size(); ++i)
            doc["cpu"]["tests"].push_back({{"index", i}, {"name", "t" + std::to_string(i)}, {"score", c.scores[i]}});
        const ReportModel m = build_report_model({{"x", doc}});
        const bool got = !m.tables.empty() && m.tables[0].logarithmic;
        EXPECT_EQ(got, c.logarithmic) << c.scores.size() << " scores, the last " << (c.scores.empty() ? 0 : c.scores.back());
    }
}

// A test is its name: the mean of both sorts, which a result file's line 1
// shows as the second test, gets a row of its own beside the string sort.
TEST(ReportModel, TestsAreMatchedByName) {
    const json fromJson = json::parse(R"({"cpu": {"tests": [{"index": 0, "name": "numeric sort", "score": 10},
        {"index": 1, "name": "string sort", "score": 20}, {"index": 2, "name": "bitfield operations", "score": 30}]}})");
    const json fromLines = json::parse(R"json({"cpu": {"tests": [{"index": 1, "name": "sorts (mean)", "score": 15},
        {"index": 2, "name": "bitfield operations", "score": 33}]}})json");
    const ReportModel m = build_report_model({{"a.json", fromJson}, {"b.bmf", fromLines}});
    const ReportTable* cpu = find_table(m, "CPU", "Tests");
    ASSERT_NE(cpu, nullptr);
    std::vector<std::string> names;
    for (const ReportTable::Row& r : cpu->rows) names.push_back(r.name + " " + r.figures[0][1].text + " " + r.figures[1][1].text);
    EXPECT_EQ(names, (std::vector<std::string>{"numeric sort 10 \xE2\x80\x94", "string sort 20 \xE2\x80\x94",
                                               "sorts (mean) \xE2\x80\x94 15", "bitfield operations 30 33"}));
}

// The chart layer on its own: charts of one bar to many keep every label
// whole (a chart too small elides them), on either kind of axis.
TEST(ChartSvg, LabelsStayWholeAtEverySize) {
    struct Case {
        size_t categories, series;
        bool logarithmic;
    } cases[] = {{1, 1, false}, {1, 1, true}, {2, 2, false}, {11, 2, true}, {6, 8, false}};
    for (const Case& c : cases) {
        plat::BarChart chart;
        chart.title = "title";
        chart.valueTitle = "value axis";
        chart.reference = 100;
        chart.referenceName = "reference";
        chart.logarithmic = c.logarithmic;
        for (size_t i = 0; i < c.categories; ++i) chart.categories.push_back("category " + std::to_string(i));
        for (size_t s = 0; s < c.series; ++s)
            chart.series.push_back({"series " + std::to_string(s), {10, 20, 30}, std::vector<double>(c.categories, 4726.5)});
        const plat::ChartPicture p = plat::DrawBarChartSvg(chart);
        const std::string what = std::to_string(c.categories) + "x" + std::to_string(c.series);
        ASSERT_FALSE(p.svg.empty()) << what;
        EXPECT_EQ(p.size.cx, 900) << what;
        for (const char* text : {">value axis</text>", ">reference</text>", ">category 0</text>", ">series 0</text>"})
            EXPECT_NE(p.svg.find(text), std::string::npos) << what << ": " << text;
        EXPECT_NE(p.svg.find(c.logarithmic ? ">10000</text>" : ">5000</text>"), std::string::npos) << what;
        EXPECT_EQ(p.svg.find("...</text>"), std::string::npos) << what << ": a label cut short";
        EXPECT_EQ(p.svg.find("\xE2\x80\xA6</text>"), std::string::npos) << what << ": a label cut short";
    }
    EXPECT_TRUE(plat::DrawBarChartSvg(plat::BarChart{}).svg.empty()) << "no categories, no chart";
}

// A result file's document beside a JSON one, as --compare reads them: its
// line 1 (the mean of both sorts) is a row of its own, the tests both have
// share a row, and a file that cannot say how the run ended says nothing.
TEST(ReportModel, AResultFileBesideAJsonDocument) {
    const std::optional<json> lines = result_lines_document({
        "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)",
        "test 1.) Sorts/Hashes per second:  200.0;  Score:  4000",
        "test 2.) BitOps per second:  500000;  Score:  9239",
        "Cached I/O performance is: 512 Megabytes/sec for drive /",
        "Uncached I/O performance is: 2.5e+02 Megabytes/sec for drive /",
        "Total Disk I/O performance for drive / is: 381 Megabytes/sec.",
        "Total Disk Score:  2000 DiskMarks",
    });
    ASSERT_TRUE(lines.has_value());
    const ReportModel m = build_report_model({{"a.json", load("full_run.json")}, {"a.bmf", *lines}});
    EXPECT_EQ(m.finished, (std::vector<std::optional<bool>>{true, std::nullopt}));
    const ReportTable* cpu = find_table(m, "CPU", "Tests");
    ASSERT_NE(cpu, nullptr);
    ASSERT_EQ(cpu->rows.size(), 12u);
    EXPECT_EQ(cpu->rows[2].name, kSortsMeanName) << "after the two sorts of the JSON document";
    EXPECT_FALSE(cpu->rows[2].figures[0][1].present);
    EXPECT_EQ(cpu->rows[2].figures[1][1].value, 4000);
    EXPECT_EQ(cpu->rows[3].name, "bitfield operations");
    EXPECT_EQ(cpu->rows[3].figures[1][1].value, 9239);
    EXPECT_TRUE(cpu->rows[3].figures[0][1].present);
    const ReportTable* drives = find_table(m, "Disk", "Drives");
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->rows.size(), 1u) << "one drive, in both";
    EXPECT_EQ(drives->rows[0].figures[1][0].value, 512);
    EXPECT_EQ(drives->rows[0].figures[1][2].value, 2000);
    EXPECT_EQ(drives->rows[0].figures[0][2].text, "4,726.50");
    // The result file cannot hold warnings: the page says it records none,
    // never that nothing made its figures less trustworthy.
    EXPECT_EQ(m.recordsConditions, (std::vector<bool>{true, false}));
    const std::string html = report_html({{"a.bmf", *lines}});
    EXPECT_NE(html.find("<p>Not recorded: a result file holds only the log's lines, not the conditions of the run.</p>"),
              std::string::npos);
    EXPECT_EQ(html.find("None: nothing made"), std::string::npos);
}

// The page names each run's time, settings and machine, and warns above
// the figures where the runs differ.
TEST(ReportPage, RunsNamedAndTheirDifferencesWarned) {
    json a = load("full_run.json"), b = load("other_machine.json");
    a["started_at"] = "2027-01-02T03:05:31.123Z";
    const std::string html = report_html({{"a.json", a}, {"b.json", b}});
    EXPECT_NE(html.find("<span class=\"context\">started 2027-01-02 03:05:31 UTC; all, single-threaded, short test; "),
              std::string::npos);
    EXPECT_NE(html.find("<span class=\"context\">time not recorded; all, multi-threaded, short test; Intel(R) Core(TM) "
                        "i5-8250U CPU @ 1.60GHz, 8 cores, 7.7 GiB, Linux 6.1.0-18-amd64</span>"),
              std::string::npos);
    const size_t warning = html.find("<p class=\"compare-warning\">Warning: run 2 is multi-threaded, run 1 "
                                     "single-threaded: the CPU figures are not comparable</p>");
    EXPECT_NE(warning, std::string::npos);
    EXPECT_LT(warning, html.find("<h2>CPU</h2>"));
    EXPECT_EQ(report_html({{"a.json", a}, {"a again", a}}).find("compare-warning\">"), std::string::npos);
}

// A --repeat document: its statistics shown, its bars' error bars one
// standard deviation of the rate, scaled to the score the bar draws; the
// chart writes each bar's value and draws the error bars.
TEST(ReportModel, RepeatStatisticsAndErrorBars) {
    json rep = load("full_run.json");
    rep["repeat"] = {{"count", 3}, {"runs", json::array()},
                     {"statistics", {{{"section", "cpu"}, {"test", "Linpack"}, {"figure", "rate"}, {"runs", 3},
                                      {"mean", 28000000.0}, {"stdev", 2826815.4}, {"cv_percent", 10.1}}}}};
    const ReportModel m = build_report_model({{"a.json", load("full_run.json")}, {"r.json", rep}});
    ASSERT_EQ(m.statistics.size(), 2u);
    EXPECT_TRUE(m.statistics[0].empty());
    ASSERT_EQ(m.statistics[1].size(), 1u);
    EXPECT_EQ(m.statistics[1][0].stdev.text, "2,826,815.40");
    const ReportTable* cpu = find_table(m, "CPU", "Tests");
    ASSERT_NE(cpu, nullptr);
    const ReportTable::Row* linpack = find_row(*cpu, "Linpack");
    ASSERT_NE(linpack, nullptr);
    EXPECT_TRUE(std::isnan(linpack->chartErrors[0]));
    // Rate 28268154 scores 3734234.35: a tenth of the rate is a tenth of the score.
    EXPECT_NEAR(linpack->chartErrors[1], 373423.4346, 0.01);
    EXPECT_TRUE(std::isnan(find_row(*cpu, "assignment")->chartErrors[1]));

    plat::BarChart chart;
    chart.categories = {"Linpack"};
    chart.series.push_back({"r.json", {10, 20, 30}, {3734234.35}, {"3,734,234.35"}, {}});
    const std::string plain = plat::DrawBarChartSvg(chart).svg;
    chart.series[0].errors = {373423.43};
    const std::string barred = plat::DrawBarChartSvg(chart).svg;
    EXPECT_NE(plain.find(">3,734,234.35<"), std::string::npos) << "the bar's value as its label";
    EXPECT_GT(barred.size(), plain.size()) << "the error bar's lines";
    const std::string html = report_html({{"a.json", load("full_run.json")}, {"r.json", rep}});
    EXPECT_NE(html.find("<h2>Repeated runs</h2>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>cpu</td><th>Linpack</th><td>rate</td><td class=\"n\">3</td><td class=\"n\">28,000,000.00</td>"),
              std::string::npos);
}

// --report of a batch run: the run's own document; with --repeat, each run.
TEST(BatchReport, EveryRunOfARepeatIsADocument) {
    ResultRecord first, second;
    first.finished = true;
    first.warnings = {"first warning"};
    second.sections = 1;
    result_record = second;
    const std::vector<ReportSource> one = run_report_sources({});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].label, "this run");
    EXPECT_EQ(one[0].document["settings"]["sections"], "cpu");
    const std::vector<ReportSource> two = run_report_sources({first, second});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].label, "run 1");
    EXPECT_EQ(two[1].label, "run 2");
    EXPECT_EQ(two[0].document["finished"], true);
    EXPECT_EQ(two[0].document["warnings"], json::array({"first warning"}));
    EXPECT_EQ(two[1].document["finished"], false);
    EXPECT_FALSE(two[0].document.contains("repeat"));
    EXPECT_TRUE(two[1].document["repeat"]["statistics"].is_array()) << "the last run carries the statistics";
}

// What a chart's axis covers: a linear axis from 0, a logarithmic one from
// 1e-6, both to 1e12; every limit drawn, the next value past it not.
TEST(ChartSvg, WhatAChartDraws) {
    struct Case {
        double value;
        bool linear, logarithmic;
    } const cases[] = {
        {0, true, false},
        {-1e-300, false, false},
        {plat::kChartSmallestLogValue, true, true},
        {std::nextafter(plat::kChartSmallestLogValue, 0.0), true, false},
        {plat::kChartLargestValue, true, true},
        {std::nextafter(plat::kChartLargestValue, INFINITY), false, false},
        {1.7976931348623157e308, false, false},
        {INFINITY, false, false},
        {-INFINITY, false, false},
        {NAN, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::ChartDraws(c.value, false), c.linear) << c.value;
        EXPECT_EQ(plat::ChartDraws(c.value, true), c.logarithmic) << c.value;
    }
    // Given anyway, such values leave the axis finite: the chart is drawn.
    for (bool logarithmic : {false, true}) {
        plat::BarChart chart;
        chart.logarithmic = logarithmic;
        chart.reference = 100;
        chart.categories = {"a", "b", "c", "d", "e"};
        chart.series.push_back({"s", {10, 20, 30}, {1.7976931348623157e308, INFINITY, -5, 5e-324, 250}});
        EXPECT_FALSE(plat::DrawBarChartSvg(chart).svg.empty()) << logarithmic;
    }
}

// Scores above 1e308, from a JSON document and from a result file's line of
// 309 digits: the page is written, the chart leaves them out and names them
// in a note under it, the table shows them.
TEST(ReportPage, FiguresAChartCannotDrawAreNoted) {
    const std::string digits309 = "1" + std::string(308, '0');
    std::string error;
    const std::optional<json> lines = result_document_from_bytes(
        "test 3.) KFlops per second:  80000;  Score:  " + digits309 + "\r\n" +
            "test 4.) Integrations per second:  40.00;  Score:  1000\r\n",
        &error);
    ASSERT_TRUE(lines.has_value()) << error;
    const std::optional<json> doc = result_document_from_bytes(
        R"({"format": "quobrix-result", "version": 1, "cpu": {"tests": [)"
        R"({"index": 3, "name": "Linpack", "score": 1.7976931348623157e308},)"
        R"({"index": 4, "name": "Fourier integration", "score": 900}]},)"
        R"("video": {"tests": [{"name": "figure drawing", "score": 1000000000001}, {"name": "font scrolling", "score": -2}]}})",
        &error);
    ASSERT_TRUE(doc.has_value()) << error;
    const std::string page = report_html({{"huge.json", *doc}, {"huge.bmf", *lines}});

    const std::string note =
        "<p class=\"note\">Left out of the chart: figures it cannot draw (not finite, or beyond the range of its axis), "
        "shown in the table only:</p>\n<ul class=\"note\">\n";
    const size_t cpuNote = page.find(note);
    ASSERT_NE(cpuNote, std::string::npos) << page;
    const std::string largest = format_figure(1.7976931348623157e308, false);
    const std::string cpuItems = "<li>Linpack, huge.json: " + largest + "</li>\n<li>Linpack, huge.bmf: " +
                                 format_figure(std::stod(digits309), false) + "</li>\n</ul>\n";
    EXPECT_EQ(page.compare(cpuNote + note.size(), cpuItems.size(), cpuItems), 0) << page.substr(cpuNote, 2000);
    EXPECT_LT(page.rfind("<img class=\"chart\"", cpuNote), cpuNote) << "the note follows its chart";
    EXPECT_NE(page.find("<td class=\"n\">" + largest + "</td>"), std::string::npos) << "the table shows it";
    EXPECT_EQ(page.find("Fourier integration, huge"), std::string::npos) << "a figure the chart draws is not named";

    // The video chart: one past the axis's end and one below its start.
    const size_t videoNote = page.find(note, cpuNote + 1);
    ASSERT_NE(videoNote, std::string::npos);
    const std::string videoItems =
        "<li>figure drawing, huge.json: 1,000,000,000,001</li>\n<li>font scrolling, huge.json: -2</li>\n</ul>\n";
    EXPECT_EQ(page.compare(videoNote + note.size(), videoItems.size(), videoItems), 0) << page.substr(videoNote, 500);

    // The marks over time of runs of the history: two disk scores whose mean is no finite number.
    auto run = [](const char* disk) {
        return json::parse(std::string(R"({"format": "quobrix-result", "version": 1, "disk": [{"drive": "/", "score": )") +
                           disk + "}, {\"drive\": \"/srv\", \"score\": " + disk + "}]}");
    };
    const std::string trend = marks_over_time_html({{"run 1", run("50"), 1}, {"run 2", run("1.7e308"), 2}});
    const size_t marksNote = trend.find(note);
    ASSERT_NE(marksNote, std::string::npos) << trend;
    EXPECT_EQ(trend.substr(marksNote + note.size()), "<li>run 2: not finite</li>\n</ul>\n");
}

// A chart draws at most kChartMostCategories rows; a table of more keeps
// every row and says in a note why it has no chart.
TEST(ReportPage, TooManyRowsForAChart) {
    plat::BarChart chart;
    chart.series.push_back({"s", {10, 20, 30}, {}});
    for (size_t i = 0; i < plat::kChartMostCategories; ++i) {
        chart.categories.push_back("d" + std::to_string(i));
        chart.series[0].values.push_back(100);
    }
    EXPECT_FALSE(plat::DrawBarChartSvg(chart).svg.empty()) << "at the limit";
    chart.categories.push_back("one more");
    chart.series[0].values.push_back(100);
    EXPECT_TRUE(plat::DrawBarChartSvg(chart).svg.empty()) << "one past it";

    auto drives = [](size_t n) {
        json doc = {{"format", "quobrix-result"}, {"version", 1}, {"disk", json::array()}};
        for (size_t i = 0; i < n; ++i) doc["disk"].push_back({{"drive", "/d" + std::to_string(i)}, {"score", 50}});
        return doc;
    };
    const std::string note = "<p class=\"note\">No chart: its 501 rows are more than a chart shows (at most 500); "
                             "the table shows them all.</p>\n";
    const std::string many = report_html({{"many", drives(plat::kChartMostCategories + 1)}});
    EXPECT_NE(many.find("<h3>Drives</h3>\n" + note + "<table class=\"figures\">"), std::string::npos);
    EXPECT_EQ(many.find("<img class=\"chart\""), std::string::npos);
    EXPECT_NE(many.find("<th>/d500</th>"), std::string::npos) << "the last row is in the table";
    const std::string enough = report_html({{"enough", drives(plat::kChartMostCategories)}});
    EXPECT_NE(enough.find("<h3>Drives</h3>\n<img class=\"chart\""), std::string::npos);
}

// A name of megabytes is shortened before the chart lays it out (which Qt
// Charts would do for seconds) to its start and end; a name of exactly the
// limit stays whole, and no cut splits a UTF-8 character.
TEST(ChartSvg, LongNamesAreShortenedInTheChart) {
    const size_t limit = plat::kChartMostLabelBytes;
    struct Case {
        std::string name, label;
    } const cases[] = {
        {std::string(limit, 'a'), std::string(limit, 'a')},
        {std::string(limit + 1, 'a'), std::string(limit - 19, 'a') + "..." + std::string(16, 'a')},
        {"cat " + std::string(15 << 20, 'a') + " end", "cat " + std::string(limit - 23, 'a') + "..." + std::string(12, 'a') + " end"},
        // A two-byte character across the first cut, then across the second.
        {std::string(limit - 20, 'c') + "\xc3\xa9" + std::string(40, 'c'),
         std::string(limit - 20, 'c') + "..." + std::string(16, 'c')},
        {std::string(70, 'c') + "\xc3\xa9" + std::string(15, 'c'), std::string(limit - 19, 'c') + "..." + std::string(15, 'c')},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ChartLabel(c.name), c.label) << c.name.substr(0, 100);

    plat::BarChart chart;
    chart.categories = {cases[2].name, "b"};
    chart.series.push_back({"series " + std::string(1 << 20, 's'), {10, 20, 30}, {50, 60}});
    const plat::ChartPicture p = plat::DrawBarChartSvg(chart);
    ASSERT_FALSE(p.svg.empty());
    EXPECT_LT(p.svg.size(), 200000u) << "no name is laid out whole";
}
