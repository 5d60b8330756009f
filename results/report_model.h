// SPDX-License-Identifier: GPL-3.0-or-later
// What an HTML report shows, taken from one or more result documents
// ("quobrix-result"): the machines, the warnings, and each section's
// figures side by side, one column group per document.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/compare_context.h"

// One result document and the name it goes by in the report.
struct ReportSource {
    std::string label;  // "this run", or the file it was read from
    nlohmann::json document;
    // A run of the history: when it was recorded, seconds since 1970 (UTC).
    std::optional<int64_t> recorded_at = std::nullopt;
};

// A figure as a table cell shows it.
struct ReportFigure {
    bool present = false;  // false: no such figure in that document, or null there
    double value = 0;
    std::string text;  // "1,234.56"; "—" when not present
};

// A section's table: a row per test (or drive), and per document a group
// of figures. Rows are the union over all documents: a test one of them
// lacks has figures that are not present there.
struct ReportTable {
    std::string section;  // "CPU", "Disk", "Video": a heading above its tables
    std::string title;    // "Tests"
    std::string rowHeading;
    std::string noteHeading;               // a column beside the row names ("Unit"); empty: none
    std::vector<std::string> figureNames;  // the figures of one document's group
    struct Row {
        std::string name, note;
        std::vector<std::vector<ReportFigure>> figures;  // [document][figure]
        // Per document, the half-length of the error bar on its chart bar:
        // one standard deviation over a --repeat's runs; NaN: none.
        std::vector<double> chartErrors;
    };
    std::vector<Row> rows;
    // The figure the bar chart draws (a score against the reference
    // machine's 100); -1: no chart.
    int chartFigure = -1;
    std::string chartTitle;
    bool logarithmic = false;  // the figures span more than two powers of ten
    // Per figure, which way is better: 1 higher, -1 lower (a time), 0 the
    // change means nothing (a spread). Tables of several documents show
    // the change against the first where it is not 0.
    std::vector<int> figureDirection;
};

// One figure of a --repeat document over its runs ("repeat.statistics").
struct ReportStatistic {
    std::string section, test, figure;  // "cpu", "Linpack", "rate"
    ReportFigure runs, mean, stdev, cvPercent;
};

// A line of the machine table: one text per document ("—" where it has none).
struct ReportFact {
    std::string group;  // "Settings", "System", "Build", "Conditions", "Drives"
    std::string name;
    std::vector<std::string> values;
};

struct ReportModel {
    std::vector<std::string> labels;            // per document
    std::vector<std::optional<bool>> finished;  // nullopt: the document does not say (a result file)
    std::vector<ReportFact> facts;
    std::vector<std::vector<std::string>> warnings;  // per document
    // Per document: it has a list of warnings at all (a result file holds
    // only the log's lines, so it records no conditions to warn of).
    std::vector<bool> recordsConditions;
    // Per document its settings, machine and start; and where they differ
    // from the first document's, what that means for the figures.
    std::vector<RunContext> contexts;
    std::vector<std::optional<int64_t>> recordedAt;  // a run of the history: when it was recorded
    std::vector<std::string> comparisonWarnings;
    std::vector<std::vector<ReportStatistic>> statistics;  // per document; empty: no --repeat
    std::vector<ReportTable> tables;
};

// Never fails: a field that is missing or of another type than the result
// format gives counts as not there.
ReportModel build_report_model(const std::vector<ReportSource>& sources);

// "1,234.56" for a fraction, "1,234" for a whole number.
std::string format_figure(double value, bool whole);
