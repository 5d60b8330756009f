// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/repeat_statistics.h"

#include <algorithm>
#include <cstdio>

#include "common/run_warnings.h"
#include "common/statistics.h"
#include "plat/file_replace.h"
#include "results/compare.h"
#include "results/json_document.h"
#include "results/output_file.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Changes A to Z only, whatever the locale. "CPU" becomes "cpu", the spelling
// repeat_statistics_text compares with when it picks a heading.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// A missing figure becomes JSON null rather than being left out, so an entry of "values" keeps the
// position of its run.
ordered_json figure(std::optional<double> v) { return v ? ordered_json(*v) : ordered_json(nullptr); }

}  // namespace

// compare_rows lines the runs up by test; each row with at least one figure gives one statistic,
// in the order of the rows.
std::vector<RepeatStatistic> repeat_statistics(const std::vector<json>& runs) {
    std::vector<RepeatStatistic> stats;
    for (const CompareRow& row : compare_rows(runs)) {
        RepeatStatistic s;
        s.section = lower(row.section);
        s.test = row.test;
        // The choice is made once for the row. If one run has a rate, a run with just a score
        // counts as missing, so rates and scores are not averaged together.
        const bool rated = std::any_of(row.figures.begin(), row.figures.end(), [](const CompareFigures& f) { return f.rate; });
        s.figure = rated ? "rate" : "score";
        std::vector<double> given;  // the figures of the runs that gave one, in run order
        for (const CompareFigures& f : row.figures) {
            const std::optional<double> v = rated ? f.rate : f.score;
            // Runs of 10, nothing and 14 give values {10, none, 14} but given {10, 14}: runs is 2,
            // the mean 12, the deviation 2.83 and the variation 23.6 %.
            s.values.push_back(v);
            if (v) given.push_back(*v);
        }
        s.runs = given.size();
        // A row without a single figure has no mean and leaves no statistic.
        if (s.runs == 0) continue;
        const double mean = mean_of(given.data(), s.runs);
        s.mean = mean;
        // The sample deviation divides by n - 1, so one figure leaves it and the variation empty.
        if (s.runs >= 2) {
            s.stdev = sample_standard_deviation(given.data(), s.runs, mean);
            if (mean != 0) s.cv_percent = coefficient_of_variation_percent(*s.stdev, mean);
        }
        stats.push_back(s);
    }
    return stats;
}

// `runs` is how many runs there are, `asked` how many were requested; when they differ the heading
// says that the series ended early.
std::string repeat_statistics_text(const std::vector<RepeatStatistic>& stats, size_t runs, int asked) {
    char buf[256];
    if (runs == static_cast<size_t>(asked))
        std::snprintf(buf, sizeof buf, "Over %zu runs: each test's mean, standard deviation and coefficient of variation\n",
                      runs);
    else
        std::snprintf(buf, sizeof buf,
                      "Over %zu of %d runs (the last one ended early): each test's mean, standard deviation and\n"
                      "coefficient of variation\n",
                      runs, asked);
    std::string out = std::string("\n") + buf + "(of its rate, or of its score where it has none):\n";
    // The name column is 24 wide or as wide as the longest test name plus its indent of two. The
    // rows print two blanks and then label - 2 characters, so they line up with the headings: a
    // name of 30 makes the label 32.
    size_t label = 24;
    for (const RepeatStatistic& s : stats) label = std::max(label, s.test.size() + 2);
    std::string section;
    for (const RepeatStatistic& s : stats) {
        // A heading comes out at each change of section, so the statistics must arrive grouped by
        // section; a section that came back later would get a second heading.
        if (s.section != section) {
            section = s.section;
            const std::string name = section == "cpu" ? "CPU" : section == "disk" ? "Disk" : "Video";
            std::snprintf(buf, sizeof buf, "%-*s%14s%14s%10s\n", static_cast<int>(label), name.c_str(), "mean", "SD", "CV");
            out += buf;
        }
        // Stays a dash for a single run or a mean of 0, where there is no coefficient.
        std::string cv = "-";
        if (s.cv_percent) {
            char c[32];
            std::snprintf(c, sizeof c, "%.2f%%", *s.cv_percent);
            cv = c;
        }
        std::snprintf(buf, sizeof buf, "  %-*s%14s%14s%10s\n", static_cast<int>(label - 2), s.test.c_str(),
                      figure_text(s.mean).c_str(), figure_text(s.stdev).c_str(), cv.c_str());
        out += buf;
    }
    return out;
}

// Treats the series as one long run: the conditions come from the first start and the last end,
// the settings and the system from the last run.
std::vector<std::string> repeat_warnings(const std::vector<ResultRecord>& runs) {
    if (runs.empty()) return {};
    const ResultRecord& last = runs.back();
    std::vector<CpuTestRecord> cpu;
    // The CPU tests of the whole series go in, so that a test that did not settle in an early run
    // is still noticed.
    for (const ResultRecord& r : runs) cpu.insert(cpu.end(), r.cpu.begin(), r.cpu.end());
    const plat::ConditionSample& start = runs.front().conditionsStart;
    std::vector<std::string> said =
        run_warnings(start, last.conditionsEnd, last.system.logicalCores, last.build, cpu, last.long_test == 1);
    for (std::string& w : device_warnings(start, last.conditionsEnd, last.opengl.renderer, last.drives))
        said.push_back(std::move(w));
    // A test unsettled in two runs is said once.
    std::vector<std::string> all;
    // Warnings compare as whole texts and the first one keeps its place; two that differ in one
    // number both stay. A text is moved out only after the search has used it.
    for (std::string& w : said)
        if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(std::move(w));
    return all;
}

// Builds the top-level document from a merged record, then adds the single runs and their
// statistics under "repeat".
std::string repeat_json_text(const std::vector<ResultRecord>& runs, int asked) {
    if (runs.empty()) return "";
    // The last run's figures; the machine's state over all runs.
    ResultRecord whole = runs.back();
    // `whole` is a copy, so the caller's last record keeps its own start and warnings and appears
    // unmerged among the runs below.
    whole.conditionsStart = runs.front().conditionsStart;
    whole.started_ms = runs.front().started_ms;
    whole.warnings = repeat_warnings(runs);
    ordered_json doc = result_document(whole);
    ordered_json each = ordered_json::array();
    std::vector<json> docs;
    for (const ResultRecord& r : runs) {
        ordered_json run = result_document(r);
        // The complete document is copied before the shared keys are erased from `run`, so the
        // statistics are worked out from full documents.
        docs.emplace_back(run);
        // What all runs share stays at the top.
        for (const char* shared : {"format", "version", "minor_version", "settings", "host", "system", "build"}) run.erase(shared);
        each.push_back(std::move(run));
    }
    ordered_json stats = ordered_json::array();
    for (const RepeatStatistic& s : repeat_statistics(docs)) {
        ordered_json values = ordered_json::array();
        for (const std::optional<double>& v : s.values) values.push_back(figure(v));
        stats.push_back({{"section", s.section},
                         {"test", s.test},
                         {"figure", s.figure},
                         {"values", values},
                         {"runs", s.runs},
                         {"mean", figure(s.mean)},
                         {"stdev", figure(s.stdev)},
                         {"cv_percent", figure(s.cv_percent)}});
    }
    // "count" is the number of runs asked for; when the series ended early the "runs" array is
    // shorter.
    doc["repeat"] = {{"count", asked}, {"runs", each}, {"statistics", stats}};
    return result_json_text(doc);
}

// The whole text exists before the output is touched. The path "-" sends it to standard output.
bool write_repeat_json(const std::string& path, const std::vector<ResultRecord>& runs, int asked) {
    const std::string text = repeat_json_text(runs, asked);
    return write_output_file(path, text);
}
