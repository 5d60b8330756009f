// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/report_machines.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "history/listing.h"
#include "plat/chart.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "results/report_html.h"
#include "results/report_model.h"

namespace {

using history::MachineRuns;
using history::StoredRun;

// Builds the page of the shared store's hosts and writes it to a file. write_machines_report gets
// the hosts from read_store_machines, turns them into one string with machines_report_html and
// replaces the file only once that string is complete. The page builder drops hosts without runs
// first, because the side-by-side section takes the front run of each host it is given. Headings,
// cells and charts walk one table of marks, which keeps them in the same order.
const char* const kAbsent = "\xE2\x80\x94";  // an em dash, as the other tables show a missing figure

// The pointer to member lets one loop read a different mark from a run, as r.*value, so that a
// mark added to the table below gets its heading, its cells and its bars without further code.
struct Mark {
    const char* name;
    std::optional<double> StoredRun::*value;
    plat::Color color;
};
const Mark kMarks[] = {{"Overall mark", &StoredRun::overall, {0x1f, 0x77, 0xb4}},
                       {"Integer mark", &StoredRun::integer_mark, {0xff, 0x7f, 0x0e}},
                       {"FPU mark", &StoredRun::fpu_mark, {0x2c, 0xa0, 0x2c}},
                       {"Disk mark", &StoredRun::disk_mark, {0x94, 0x67, 0xbd}},
                       {"Video mark", &StoredRun::video_mark, {0x8c, 0x56, 0x4b}}};

// A mark the run lacks gets the dash; one that is there but infinite or not a number reads "not
// finite", so that the two can be told apart.
std::string mark_cell(const std::optional<double>& v) {
    if (!v) return std::string("<td class=\"none\">") + kAbsent + "</td>";
    return "<td class=\"n\">" + html_escape(std::isfinite(*v) ? format_figure(*v, false) : "not finite") + "</td>";
}

std::string text_cell(const std::optional<std::string>& v) {
    return v ? "<td>" + html_escape(*v) + "</td>" : std::string("<td class=\"none\">") + kAbsent + "</td>";
}

// Binary units with one decimal: 17179869184 bytes give "16.0 GiB". An unknown size gives the
// dash.
std::string memory_text(const std::optional<int64_t>& bytes) {
    if (!bytes) return kAbsent;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f GiB", static_cast<double>(*bytes) / (1024.0 * 1024 * 1024));
    return buf;
}

// Unescaped text, because it also names the categories of a chart; the table cells escape it where
// they use it.
std::string run_label(const StoredRun& r) {
    return "run " + std::to_string(r.id) + " of " + history::local_time_text(r.finished_at);
}

// One heading per entry of kMarks. A table row must write its mark cells from the same list,
// absent marks included, or its columns shift.
std::string marks_headings() {
    std::string out;
    for (const Mark& m : kMarks) out += "<th>" + std::string(m.name) + "</th>";
    return out;
}

// A chart of marks: a bar per category and mark; only the marks that one
// category has at least go in. `values[mark][category]`.
std::string marks_chart(const std::string& title, const std::vector<std::string>& categories,
                        const std::vector<const Mark*>& marks,
                        const std::vector<std::vector<std::optional<double>>>& values) {
    if (categories.size() > plat::kChartMostCategories) return too_many_for_a_chart_html(categories.size());
    plat::BarChart c;
    c.title = title;
    c.valueTitle = "mark (reference machine: 100)";
    c.reference = 100;
    c.referenceName = "reference machine (100)";
    c.referenceColor = kReportReferenceColor;
    c.categories = categories;
    std::vector<std::string> leftOut;
    for (size_t m = 0; m < marks.size(); ++m) {
        plat::ChartSeries s{marks[m]->name, marks[m]->color, {}};
        for (size_t k = 0; k < categories.size(); ++k) {
            const std::optional<double>& v = values[m][k];
            // A missing mark still takes its place in the series, as NAN, because values belong to
            // categories by position; leaving it out would move the later bars to the wrong
            // category.
            s.values.push_back(v ? *v : NAN);
            // Only a figure that exists but cannot be drawn is named under the chart; a missing
            // one is not. The false asks about a linear scale, as this chart is given no
            // logarithmic one.
            if (v && !plat::ChartDraws(*v, false))
                leftOut.push_back(categories[k] + ", " + marks[m]->name + ": " +
                                  (std::isfinite(*v) ? format_figure(*v, false) : "not finite"));
        }
        c.series.push_back(std::move(s));
    }
    return chart_image_html(c, title) + chart_note_html(leftOut);
}

// The marks of `runs` that one of them has at least, and their values.
void present_marks(const std::vector<const StoredRun*>& runs, std::vector<const Mark*>* marks,
                   std::vector<std::vector<std::optional<double>>>* values) {
    // The two outputs grow together, so that values[i] belongs to marks[i]. A mark that only some
    // runs have keeps an empty entry for the others, which holds each row as long as `runs`.
    for (const Mark& m : kMarks) {
        std::vector<std::optional<double>> row;
        bool any = false;
        for (const StoredRun* r : runs) {
            row.push_back(r->*m.value);
            any = any || (r->*m.value).has_value();
        }
        if (!any) continue;
        marks->push_back(&m);
        values->push_back(std::move(row));
    }
}

std::string side_by_side(const std::vector<MachineRuns>& machines) {
    std::string out = "<h2>Machines side by side</h2>\n<p>The latest run of each host.</p>\n";
    std::vector<const StoredRun*> latest;
    std::vector<std::string> hosts;
    for (const MachineRuns& m : machines) {
        // front() needs a host with at least one run, which machines_report_html sees to. The
        // pointers refer into `machines`, which outlives them here.
        latest.push_back(&m.runs.front());
        hosts.push_back(m.host);
    }
    std::vector<const Mark*> marks;
    std::vector<std::vector<std::optional<double>>> values;
    present_marks(latest, &marks, &values);
    // A chart per mark, so that the hosts' bars of one mark stand together.
    for (size_t k = 0; k < marks.size(); ++k) {
        out += "<h3>" + std::string(marks[k]->name) + "</h3>\n";
        out += marks_chart(marks[k]->name, hosts, {marks[k]}, {values[k]});
    }
    out += "<table class=\"machines\">\n<tr><th>Host</th><th>Processor</th><th>Logical cores</th><th>Memory</th>"
           "<th>Run</th><th>Settings</th>" +
           marks_headings() + "</tr>\n";
    for (const MachineRuns& m : machines) {
        const StoredRun& r = m.runs.front();
        out += "<tr><th>" + html_escape(m.host) + "</th>" + text_cell(m.processor) +
               text_cell(m.cores ? std::optional<std::string>(std::to_string(*m.cores)) : std::nullopt) + "<td>" +
               memory_text(m.memory_bytes) + "</td><td>" + html_escape(run_label(r)) + "</td><td>" +
               html_escape(history::settings_text(r)) + "</td>";
        for (const Mark& k : kMarks) out += mark_cell(r.*k.value);
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

std::string over_time(const std::vector<MachineRuns>& machines) {
    std::string out = "<h2>Each machine over time</h2>\n<p>Each host's newest runs (at most " +
                      std::to_string(kMachineRunsShown) + ") in the order they were recorded, the first at the top.</p>\n";
    // The limit counts hosts and holds for the whole page: 50 hosts are all eligible for charts,
    // while 51 get none.
    const bool charts = machines.size() <= kMachinesCharted;
    if (!charts)
        out += "<p class=\"note\">No charts: the runs of " + std::to_string(machines.size()) +
               " hosts are more than are charted (at most " + std::to_string(kMachinesCharted) +
               "); the tables show them all, and a PATTERN of --machines chooses fewer hosts.</p>\n";
    for (const MachineRuns& m : machines) {
        std::vector<const StoredRun*> runs;
        std::vector<std::string> labels;
        // Runs come newest first, so walking backwards puts the oldest at the top of both chart
        // and table. No run is cut off here: read_store_machines is what asks for at most
        // kMachineRunsShown.
        for (auto r = m.runs.rbegin(); r != m.runs.rend(); ++r) {
            runs.push_back(&*r);
            labels.push_back(run_label(*r));
        }
        out += "<h3>" + html_escape(m.host) + "</h3>\n";
        std::vector<const Mark*> marks;
        std::vector<std::vector<std::optional<double>>> values;
        present_marks(runs, &marks, &values);
        // A single run shows no course over time, so a chart needs two; the table below is written
        // either way.
        if (charts && runs.size() > 1 && !marks.empty()) out += marks_chart(m.host, labels, marks, values);
        out += "<table class=\"runs\">\n<tr><th>Run</th><th>Settings</th>" + marks_headings() + "</tr>\n";
        for (const StoredRun* r : runs) {
            out += "<tr><th>" + html_escape(run_label(*r)) + "</th><td>" + html_escape(history::settings_text(*r)) +
                   "</td>";
            for (const Mark& k : kMarks) out += mark_cell(r->*k.value);
            out += "</tr>\n";
        }
        out += "</table>\n";
    }
    return out;
}

}  // namespace

std::string machines_report_html(const std::vector<MachineRuns>& machines, const std::string& processor_part) {
    std::string out = report_page_start_html("Quobrix machines");
    // Escaped once here, as both sentences below put it into the page unchanged.
    const std::string chosen = processor_part.empty() ? ""
                                                      : " whose processor model holds \xE2\x80\x9C" +
                                                            html_escape(processor_part) + "\xE2\x80\x9D";
    std::vector<MachineRuns> shown;  // a host without runs has nothing to show
    for (const MachineRuns& m : machines)
        if (!m.runs.empty()) shown.push_back(m);
    if (shown.empty()) return out + "<p>The store holds no run of a host" + chosen + ".</p>\n" + kReportPageEnd;
    out += "<p>" + std::to_string(shown.size()) + (shown.size() == 1 ? " host" : " hosts") + " of the shared store" +
           chosen + ".</p>\n";
    return out + side_by_side(shown) + over_time(shown) + kReportPageEnd;
}

std::optional<std::vector<MachineRuns>> read_store_machines(const std::string& address,
                                                            const std::string& processor_part, std::string* error) {
    history::StoreError e;
    std::unique_ptr<history::SharedStore> store = history::SharedStore::open(address, &e);
    // Without a store the query is not made, and `e` still holds what open reported. Both failures
    // therefore end in the same empty result and the same message.
    auto machines = store ? store->machines(processor_part, kMachineRunsShown, &e) : std::nullopt;
    if (!machines) *error = "store: " + address + ": " + e.text;
    return machines;
}

std::string write_machines_report(const std::string& path, const std::string& address,
                                  const std::string& processor_part) {
    std::string error;
    // A failed read returns before the file is touched, so an earlier report at `path` stays.
    const auto machines = read_store_machines(address, processor_part, &error);
    if (!machines) return error;
    const std::string text = machines_report_html(*machines, processor_part);
    // The last error is read straight after the failed call, before another call of the layer
    // could replace it.
    if (!plat::ReplaceFile(path, text.data(), text.size(), nullptr))
        return path + ": " + plat::ErrorText(plat::GetLastError());
    return "";
}
