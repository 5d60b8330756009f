// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/report_drift.h"

#include <cmath>
#include <cstdio>

#include "results/drift_levels.h"
#include "results/report_html.h"

using nlohmann::json;

namespace {

// Checks the type at each step down, because indexing a const document with a key it lacks is
// undefined in this library. The result points into `doc` and is null when a level is missing or
// of another type.
const json* probe_readings(const json& doc) {
    if (!doc.is_object() || !doc.contains("cpu") || !doc["cpu"].is_object()) return nullptr;
    const json& cpu = doc["cpu"];
    if (!cpu.contains("probe") || !cpu["probe"].is_object()) return nullptr;
    const json& probe = cpu["probe"];
    return probe.contains("readings") && probe["readings"].is_array() ? &probe["readings"] : nullptr;
}

// "before the first test", "after Linpack": where the reading was taken.
std::string point_name(const json& doc, int testsDone) {
    // Reading 1 was taken after tests[0], hence the index testsDone - 1. Without a usable name the
    // count is given instead, as in "after 3 tests". The caller must already know that doc["cpu"]
    // is an object, as probe_readings establishes.
    if (testsDone <= 0) return "before the first test";
    const json& tests = doc["cpu"].contains("tests") ? doc["cpu"]["tests"] : json();
    const size_t at = static_cast<size_t>(testsDone - 1);
    if (tests.is_array() && at < tests.size() && tests[at].is_object() && tests[at].contains("name") &&
        tests[at]["name"].is_string())
        return "after " + tests[at]["name"].get<std::string>();
    return "after " + std::to_string(testsDone) + " tests";
}

// Taken in turn by the series drawn, and from the start again after the fourth.
const plat::Color kSeriesColors[] = {{0x1f, 0x77, 0xb4}, {0xff, 0x7f, 0x0e}, {0x2c, 0xa0, 0x2c}, {0x94, 0x67, 0xbd}};

}  // namespace

// Two passes: the first settles the categories over all documents, the second fills in the series,
// because each series is padded to the final number of categories.
plat::BarChart drift_probe_chart(const std::vector<ReportSource>& sources) {
    plat::BarChart c;
    c.title = "Machine speed during the run";
    c.valueTitle = "drift probe rate, per cent of the run's level";
    c.reference = 100;
    c.referenceName = "the run's level (100)";
    c.referenceColor = kReportReferenceColor;
    c.width = 640;
    // The categories are the points of the document with the most readings.
    for (const ReportSource& s : sources) {
        const json* readings = probe_readings(s.document);
        // Only a longer list replaces the names, so between documents of equal length the first
        // one's test names stay. An empty list does not count.
        if (readings == nullptr || readings->size() <= c.categories.size()) continue;
        c.categories.clear();
        for (const json& r : *readings)
            c.categories.push_back(point_name(s.document, r.value("tests_done", 0)));
    }
    size_t colour = 0;
    // A document needs both readings and a level to get a series; a skipped one uses up no colour.
    for (const ReportSource& s : sources) {
        const json* readings = probe_readings(s.document);
        const std::optional<double> level = drift_level_of(s.document);
        // The level is the divisor below. Written as a negated comparison, the test turns away NaN
        // as well as zero and negative levels.
        if (readings == nullptr || !level || !(*level > 0)) continue;
        plat::ChartSeries series{s.label, kSeriesColors[colour++ % 4], {}};
        for (const json& r : *readings) {
            const json& rate = r.contains("rate") ? r["rate"] : json();
            // With a level of 50 a rate of 48 is drawn as 96. A reading without a numeric rate
            // becomes NAN, so that later readings stay at their own points.
            series.values.push_back(rate.is_number() ? rate.get<double>() / *level * 100 : NAN);
        }
        // Shorter runs are filled up with NAN. Nothing is cut, since the categories come from the
        // longest list of readings.
        series.values.resize(c.categories.size(), NAN);
        c.series.push_back(std::move(series));
    }
    // Readings without a usable level would leave names and no bars; the emptied categories tell
    // drift_probe_html to leave the section out.
    if (c.series.empty()) c.categories.clear();
    return c;
}

// The chart is described first, and its categories decide whether there is a section at all.
std::string drift_probe_html(const std::vector<ReportSource>& sources) {
    const plat::BarChart chart = drift_probe_chart(sources);
    if (chart.categories.empty()) return "";
    std::string out =
        "<h2>Machine speed during the run</h2>\n<p>The drift probe, the same fixed work timed before the first "
        "CPU test, between the tests and after the last, in per cent of its run's mean rate: a run whose bars "
        "differ measured its tests at different speeds of the machine.</p>\n";
    out += chart_image_html(chart, chart.title);
    out += "<ul class=\"sources\">\n";
    for (const ReportSource& s : sources) {
        const std::optional<double> level = drift_level_of(s.document);
        // The list follows the level alone; a document without one gets no line.
        if (!level) continue;
        char buf[160];
        const std::optional<double> change = drift_change_of(s.document);
        std::snprintf(buf, sizeof buf, ": level %s million probe steps per second, change within the run %.1f %%",
                      format_figure(*level, false).c_str(), change.value_or(0.0));
        // The label is escaped and joined outside the fixed buffer, so its length does not matter;
        // the buffer holds just the figures and their wording.
        out += "<li>" + html_escape(s.label) + buf + "</li>\n";
    }
    out += "</ul>\n";
    return out;
}

// A document counts only if its note is there and is a string; one that fails a check is passed
// over and the others still get their paragraphs.
std::string allocator_notes_html(const std::vector<ReportSource>& sources) {
    std::string out;
    for (const ReportSource& s : sources) {
        const json& doc = s.document;
        if (!doc.is_object() || !doc.contains("cpu") || !doc["cpu"].is_object()) continue;
        const json& cpu = doc["cpu"];
        if (!cpu.contains("allocator_bound") || !cpu["allocator_bound"].is_object()) continue;
        const json& a = cpu["allocator_bound"];
        if (!a.contains("note") || !a["note"].is_string()) continue;
        out += "<p class=\"note\"><strong>" + html_escape(s.label) + ":</strong> " +
               html_escape(a["note"].get<std::string>()) + "</p>\n";
    }
    // The heading is put in front last, so it cannot appear without a note below it.
    return out.empty() ? "" : "<h2>Multi-threaded figures</h2>\n" + out;
}
