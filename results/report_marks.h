// SPDX-License-Identifier: GPL-3.0-or-later
// Over several runs of the history: each mark in a chart of its own, a bar
// per run in the order they were recorded, the first at the top.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "results/report_model.h"

struct MarkTrend {
    std::string name;                           // "Overall mark", ...
    std::vector<std::string> runs;              // the runs' labels, oldest first
    std::vector<std::optional<double>> values;  // one per run; empty where it has none
};

// The marks (overall, integer, FPU, disk, video, as the history keeps
// them) that two runs of the history or more among `sources` have; a
// source that is no run of the history (a file, this run) is left out.
std::vector<MarkTrend> mark_trends(const std::vector<ReportSource>& sources);

// The report's "Marks over time" section: a heading and a chart per mark;
// empty when no mark is in two runs of the history. Charts are drawn
// through the window layer: call on the user-interface thread.
std::string marks_over_time_html(const std::vector<ReportSource>& sources);
