// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/report_marks.h"

#include <algorithm>
#include <cmath>

#include "history/run_summary.h"
#include "plat/chart.h"
#include "results/report_html.h"

namespace {
// Turns the recorded runs among a report's sources into one trend per mark and draws each trend as
// a bar chart of its own. marks_over_time_html asks mark_trends for the data and adds only
// presentation. Within a trend, labels and values run in step, one entry per run, so a run without
// the mark leaves a gap instead of shifting the others.
const plat::Color kMarkColor = {0x1f, 0x77, 0xb4};
}  // namespace

std::vector<MarkTrend> mark_trends(const std::vector<ReportSource>& sources) {
    std::vector<const ReportSource*> runs;
    for (const ReportSource& s : sources)
        if (s.recorded_at) runs.push_back(&s);
    // Sources without a time were left out above, so the comparison can read both times. Runs
    // recorded at the same time keep the order of `sources`.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const ReportSource* a, const ReportSource* b) { return *a->recorded_at < *b->recorded_at; });
    std::vector<MarkTrend> trends = {
        {"Overall mark", {}, {}}, {"Integer mark", {}, {}}, {"FPU mark", {}, {}}, {"Disk mark", {}, {}}, {"Video mark", {}, {}}};
    for (const ReportSource* s : runs) {
        std::string error;
        const std::optional<history::RunSummary> r = history::summarize_document(s->document, &error);
        // Must list the marks in the order of `trends`, as they are matched by index. A document
        // that cannot be summarized gives five empty values but keeps its place.
        const std::optional<double> marks[] = {r ? r->overall : std::nullopt, r ? r->integer_mark : std::nullopt,
                                               r ? r->fpu_mark : std::nullopt, r ? r->disk_mark : std::nullopt,
                                               r ? r->video_mark : std::nullopt};
        for (size_t m = 0; m < trends.size(); ++m) {
            trends[m].runs.push_back(s->label);
            trends[m].values.push_back(marks[m]);
        }
    }
    // Values 90, empty, 110 stay, with three runs listed; 90, empty, empty go, since one figure is
    // no trend.
    std::erase_if(trends, [](const MarkTrend& t) {
        return std::count_if(t.values.begin(), t.values.end(), [](const auto& v) { return v.has_value(); }) < 2;
    });
    return trends;
}

std::string marks_over_time_html(const std::vector<ReportSource>& sources) {
    const std::vector<MarkTrend> trends = mark_trends(sources);
    if (trends.empty()) return "";
    std::string out = "<h2>Marks over time</h2>\n<p>The runs of the history in the order they were recorded, the first at the top.</p>\n";
    for (const MarkTrend& t : trends) {
        if (t.runs.size() > plat::kChartMostCategories) {
            out += "<h3>" + html_escape(t.name) + "</h3>\n" + too_many_for_a_chart_html(t.runs.size());
            continue;
        }
        plat::BarChart c;
        c.title = t.name;
        c.valueTitle = "mark (reference machine: 100)";
        c.reference = 100;
        c.referenceName = "reference machine (100)";
        c.referenceColor = kReportReferenceColor;
        c.categories = t.runs;
        plat::ChartSeries series{t.name, kMarkColor, {}};
        std::vector<std::string> leftOut;
        for (size_t k = 0; k < t.values.size(); ++k) {
            const std::optional<double>& v = t.values[k];
            series.values.push_back(v ? *v : NAN);
            // Asks with the chart's own scale setting, so that the note agrees with what is drawn.
            if (v && !plat::ChartDraws(*v, c.logarithmic))
                leftOut.push_back(t.runs[k] + ": " + (std::isfinite(*v) ? format_figure(*v, false) : "not finite"));
        }
        c.series.push_back(std::move(series));
        out += chart_image_html(c, t.name);
        out += chart_note_html(leftOut);
    }
    return out;
}
