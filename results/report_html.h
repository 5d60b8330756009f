// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML report of one or more result documents: one self-contained page
// (its style and its charts inside it, no scripts, nothing fetched) with
// the machines, the warnings, and each section's table and bar chart of
// the scores against the reference machine, the documents side by side.
#pragma once
#include <string>
#include <vector>

#include "plat/chart.h"
#include "results/report_model.h"

// The page, UTF-8. Charts are drawn through the window layer: call on the
// user-interface thread.
std::string report_html(const std::vector<ReportSource>& sources);
// Writes it to `path` through the safe file replace: the old file stays as
// it was when writing fails. False with the layer's last error set.
bool write_report_html(const std::string& path, const std::vector<ReportSource>& sources);

// The start of a page (its head, the report's style, the heading `title`)
// and its end, around other contents.
std::string report_page_start_html(const std::string& title);
extern const char* const kReportPageEnd;

// A chart as an image inside the page (its SVG as a data address), or
// empty when it could not be drawn; `alt` names it.
std::string chart_image_html(const plat::BarChart& chart, const std::string& alt);
// The note under a chart that names the figures it left out, because
// plat::ChartDraws refuses them ("Linpack, run.json: 1,234"); empty when
// there are none.
std::string chart_note_html(const std::vector<std::string>& leftOut);
// The note that stands in for a chart of more rows than
// plat::kChartMostCategories.
std::string too_many_for_a_chart_html(size_t rows);
// The colour of the reference machine's line in every chart.
extern const plat::Color kReportReferenceColor;

// Text made safe for HTML, in element content and in quoted attributes:
// markup characters become references, control characters U+FFFD.
std::string html_escape(const std::string& text);
