// SPDX-License-Identifier: GPL-3.0-or-later
// --report: the run's results (or the files read) as an HTML page.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/result_record.h"
#include "results/report_model.h"

// The run just made as the report's one document ("this run"); with
// --repeat, each of `runs` ("run 1", "run 2", ...), the last one holding
// the statistics of all ("repeat").
std::vector<ReportSource> run_report_sources(const std::vector<ResultRecord>& runs);
// The documents of result files or JSON documents, each named by its path
// as given; nullopt when one is neither (said on standard error).
std::optional<std::vector<ReportSource>> file_report_sources(const std::vector<std::string>& files);
