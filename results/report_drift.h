// SPDX-License-Identifier: GPL-3.0-or-later
// What the report says of how far a run's CPU figures measure the
// processors: the "Machine speed during the run" section (per document the
// drift probe's readings, each in per cent of that run's probe level, as a
// bar chart, and the change within each run) and the multi-threaded runs'
// note on the tests that measure the page allocator.
#pragma once
#include <string>
#include <vector>

#include "plat/chart.h"
#include "results/report_model.h"

// The chart's description (no picture): a category per probe point (named
// after the test before it), a series per document with probe readings;
// no categories when no document has any.
plat::BarChart drift_probe_chart(const std::vector<ReportSource>& sources);

// The section: a heading, the chart and a line per document with its level
// and change; empty when no document has probe readings. Charts are drawn
// through the window layer: call on the user-interface thread.
std::string drift_probe_html(const std::vector<ReportSource>& sources);

// The notes of multi-threaded runs (cpu.allocator_bound.note) naming the
// tests whose figure measures the page allocator more than the processors,
// one paragraph per document that has one; empty for none.
std::string allocator_notes_html(const std::vector<ReportSource>& sources);
