// SPDX-License-Identifier: GPL-3.0-or-later
// --csv: results as comma-separated values (RFC 4180: CR LF line ends,
// a field holding a comma, a quote or a line break quoted, its quotes
// doubled), with a header row, for spreadsheets and scripts.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/repeat_statistics.h"

// One field, quoted where it must be.
std::string csv_field(const std::string& text);

// A run: one row per test and figure, the columns section, test, unit,
// rate, score, tries and half_width_percent; with `stats` (--repeat, the
// document being the last run's) also mean, sd and cv_percent of the
// figure the statistics take. A figure a test lacks is an empty field.
std::string run_csv(const nlohmann::json& doc, const std::vector<RepeatStatistic>* stats);

// --compare: one row per test and figure (section, test, figure), then one
// column per document, headed by its name.
std::string comparison_csv(const std::vector<nlohmann::json>& docs, const std::vector<std::string>& names);
