// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "results/csv_export.h"
#include "results/document_reader.h"

using nlohmann::json;

namespace {

json fixture(const char* name) {
    std::string error;
    std::optional<json> doc = read_result_document(std::string(QBX_RESULT_FIXTURES) + "/" + name, &error);
    EXPECT_TRUE(doc.has_value()) << name << ": " << error;
    return doc.value_or(json::object());
}

// The line of `csv` that starts with `prefix`, or "" when none does.
std::string line_of(const std::string& csv, const std::string& prefix) {
    std::istringstream in(csv);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) return l;
    return "";
}

}  // namespace

// RFC 4180: quoted only where a comma, a quote or a line break is inside.
TEST(Csv, FieldQuoting) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},           {"", ""},
        {"/mnt/a,b", "\"/mnt/a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
    };
    for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

// A run's rows: the header, a test with its unit and spread, a mark with a
// score alone, a drive whose name needs quoting; CR LF ends every line.
TEST(Csv, RunRows) {
    json doc = fixture("run-a.json");
    doc["cpu"]["tests"][3]["tries"] = 5;
    doc["cpu"]["tests"][3]["half_width_percent"] = 1.25;
    doc["disk"][0]["drive"] = "/mnt/a,b";
    const std::string csv = run_csv(doc, nullptr);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "section,test,unit,rate,score,tries,half_width_percent\r\n");
    EXPECT_EQ(line_of(csv, "cpu,Linpack,"),
              "cpu,Linpack,thousand floating-point operations,20000000.0,2000000.0,5,1.25\r");
    EXPECT_EQ(line_of(csv, "cpu,overall mark,"), "cpu,overall mark,,,100000.0,,\r");
    EXPECT_EQ(line_of(csv, "disk,\"drive /mnt/a,b total\""), "disk,\"drive /mnt/a,b total\",megabytes,350.0,1800.0,,\r");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), std::count(csv.begin(), csv.end(), '\r'));
    json video = doc;
    video["video"] = {{"tests", {{{"name", "font scrolling"}, {"rate", 16.5}, {"score", 120}}}}, {"total", 110.5}};
    const std::string withVideo = run_csv(video, nullptr);
    EXPECT_EQ(line_of(withVideo, "video,font scrolling,"), "video,font scrolling,screens,16.5,120.0,,\r");
    EXPECT_EQ(line_of(withVideo, "video,total,"), "video,total,,,110.5,,\r");
}

// --repeat adds the statistics of the figure each row's statistic takes.
TEST(Csv, RepeatColumns) {
    RepeatStatistic linpack;
    linpack.section = "cpu", linpack.test = "Linpack", linpack.mean = 12, linpack.stdev = 2, linpack.cv_percent = 16.5;
    const std::vector<RepeatStatistic> stats = {linpack};
    const std::string csv = run_csv(fixture("run-a.json"), &stats);
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "section,test,unit,rate,score,tries,half_width_percent,mean,sd,cv_percent");
    EXPECT_EQ(line_of(csv, "cpu,Linpack,"),
              "cpu,Linpack,thousand floating-point operations,20000000.0,2000000.0,1,0.0,12.0,2.0,16.5\r");
    EXPECT_EQ(line_of(csv, "cpu,assignment,").substr(line_of(csv, "cpu,assignment,").size() - 4), ",,,\r");
}

// --compare: a column per document, a row per figure any of them holds.
TEST(Csv, ComparisonColumns) {
    const std::string csv = comparison_csv({fixture("run-a.json"), fixture("run-b.json")}, {"a.json", "b \"2\".json"});
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "section,test,figure,a.json,\"b \"\"2\"\".json\"");
    EXPECT_EQ(line_of(csv, "cpu,Fourier integration,rate,"), "cpu,Fourier integration,rate,80.0,60.0\r");
    EXPECT_EQ(line_of(csv, "cpu,matrix eigenvalues,score,"), "cpu,matrix eigenvalues,score,2500.0,\r");
    EXPECT_EQ(line_of(csv, "cpu,overall mark,rate"), "") << "a mark has no rate";
}
