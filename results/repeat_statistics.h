// SPDX-License-Identifier: GPL-3.0-or-later
// --repeat N: the runs of one batch invocation, and what they say together —
// per test the mean, the standard deviation and the coefficient of
// variation of its figure over the runs.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result_record.h"

// One test (or mark, or total) over the runs. The figure is the test's
// rate, or its score where it has no rate (the marks, the totals).
struct RepeatStatistic {
    std::string section;  // "cpu", "disk", "video"
    std::string test;     // as --compare names it: "Linpack", "drive / total", "overall mark"
    const char* figure = "rate";                // "rate" or "score"
    std::vector<std::optional<double>> values;  // per run; nullopt where the run gave none
    size_t runs = 0;                            // runs that gave one
    std::optional<double> mean, stdev;          // stdev: the sample's (n - 1), from two runs on
    std::optional<double> cv_percent;           // stdev over the mean, in per cent; none for a mean of 0
};

// The statistics of the runs' documents (result documents, one a run).
std::vector<RepeatStatistic> repeat_statistics(const std::vector<nlohmann::json>& runs);
// The block batch mode prints after the last run's log.
std::string repeat_statistics_text(const std::vector<RepeatStatistic>& stats, size_t runs, int asked);

// The JSON document of the runs: the last run's document, whose
// "conditions" and "warnings" cover all runs (from the first one's start to
// the last one's end), with "repeat" beside it: every run's figures, log,
// conditions and warnings, and the statistics.
std::string repeat_json_text(const std::vector<ResultRecord>& runs, int asked);
// Writes it as write_result_json does.
bool write_repeat_json(const std::string& path, const std::vector<ResultRecord>& runs, int asked);
// The warnings of all runs taken as one: the machine's and the devices'
// state from the first one's start to the last one's end, every test that
// did not settle.
std::vector<std::string> repeat_warnings(const std::vector<ResultRecord>& runs);
