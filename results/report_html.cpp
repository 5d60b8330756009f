// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/report_html.h"

#include <cstdio>

#include "plat/chart.h"
#include "results/compare.h"
#include "results/json_document.h"
#include "plat/file_replace.h"
#include "results/report_drift.h"
#include "results/report_marks.h"
#include "results/output_file.h"

namespace {

// One colour per document, in the order given; the reference line's apart.
const plat::Color kDocumentColors[] = {{0x1f, 0x77, 0xb4}, {0xff, 0x7f, 0x0e}, {0x2c, 0xa0, 0x2c}, {0x94, 0x67, 0xbd},
                                       {0x8c, 0x56, 0x4b}, {0xe3, 0x77, 0xc2}, {0x17, 0xbe, 0xcf}, {0xbc, 0xbd, 0x22}};

// Wraps round after the eighth colour: document 8, counted from 0, looks like document 0.
plat::Color document_color(size_t i) {
    return kDocumentColors[i % (sizeof kDocumentColors / sizeof kDocumentColors[0])];
}

// Two hexadecimal digits per component, as in "#1f77b4": seven characters and the closing NUL fill
// the buffer exactly.
std::string css_color(plat::Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Turns the picture's bytes into text that can stand inside the page itself, three bytes to four
// characters.
std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The size rounds up to whole groups: four bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t word = 0;
        // Bytes missing from the last group count as zero bits. The cast matters where char is
        // signed: a byte from 0x80 up would otherwise extend its sign over the bytes already in
        // the word.
        for (size_t k = 0; k < 3; ++k) word = word << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits, the rest is padding. The single byte "M", 0x4D, makes the
        // word 0x4D0000, whose first two digits are 19 and 16: "TQ==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(word >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Placed inside the page, whose policy admits inline styles and no loaded ones. The class names
// are repeated in the code that writes the elements, so a renamed class must change in both
// places.
const char* const kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;font-size:14px;color:#202020;margin:24px;max-width:1100px}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:1px solid #c0c0c0}h3{font-size:15px}"
    "table{border-collapse:collapse;margin:8px 0 16px}th,td{border:1px solid #d0d0d0;padding:3px 8px}"
    "th{background:#f2f2f2;text-align:left}th.doc{overflow-wrap:anywhere}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "td.none{color:#909090;text-align:center}tr.group th{background:#e4e4e4}"
    ".swatch{display:inline-block;width:12px;height:12px;margin-right:6px;vertical-align:-1px}"
    "img.chart{display:block;margin:8px 0}.note{color:#505050;font-size:13px}span.context{display:block;color:#505050}"
    "p.compare-warning{background:#fff3cd;border:1px solid #e0c060;padding:6px 10px}"
    "td.better{color:#1a7f37}td.worse{color:#cf222e}td.same{color:#606060}td.change{white-space:nowrap}"
    "th.change{font-weight:normal}"
    "img.chart{max-width:100%;height:auto}table.facts td{overflow-wrap:anywhere}";

// When the run was made: its own start, or when the history recorded it.
std::string run_time_text(const RunContext& c, std::optional<int64_t> recordedAt) {
    // Expects the RFC 3339 shape with the date in the first ten characters and the time from the
    // twelfth: "2027-01-02T03:05:31.123Z" gives "2027-01-02 03:05:31".
    if (!c.startedAt.empty()) return "started " + c.startedAt.substr(0, 10) + " " + c.startedAt.substr(11, 8) + " UTC";
    if (!recordedAt) return "time not recorded";
    // recordedAt counts seconds while rfc3339_utc takes milliseconds, hence the factor of 1000.
    return "recorded " + rfc3339_utc(*recordedAt * 1000).substr(0, 10) + " " +
           rfc3339_utc(*recordedAt * 1000).substr(11, 8) + " UTC";
}

// Goes by the same index as the chart series, so the small square beside a label shows the colour
// of that document's bars.
std::string swatch(size_t doc) {
    return "<span class=\"swatch\" style=\"background:" + css_color(document_color(doc)) + "\"></span>";
}

// Writes the page in one pass: each section method appends its finished markup to out_, so the
// order of the calls in write() is the order on the page. The model's per-document lists run
// parallel to its labels and are read with the same index d.
class Page {
public:
    // Keeps a reference to the model and no copy, so the model must outlive the call of write().
    // `marks` is ready-made markup and goes in unescaped.
    Page(const ReportModel& m, std::string marks) : m_(m), marks_(std::move(marks)) {}

    // Good for one call per object, because the text is moved out at the end.
    std::string write() {
        out_ += report_page_start_html("Quobrix results");
        // What qualifies the figures first, then the figures, then the machines.
        sources();
        warnings();
        std::string section;
        // A heading is written at each change of section, so tables of one section must stand next
        // to each other in the model.
        for (const ReportTable& t : m_.tables) {
            if (t.section != section) {
                section = t.section;
                out_ += "<h2>" + html_escape(section) + "</h2>\n";
            }
            table(t);
        }
        statistics();
        out_ += marks_;
        facts();
        out_ += kReportPageEnd;
        // A member is not moved implicitly on return; without the explicit move the whole page
        // would be copied.
        return std::move(out_);
    }

private:
    // One document needs no headings with its name and no columns of change; this decides both.
    bool several() const { return m_.labels.size() > 1; }

    void sources() {
        out_ += "<ul class=\"sources\">\n";
        for (size_t d = 0; d < m_.labels.size(); ++d) {
            // Has three states: finished, ended early, and unknown, for which nothing is said.
            const std::optional<bool> finished = m_.finished[d];
            const RunContext& c = m_.contexts[d];
            out_ += "<li>" + swatch(d) + "<strong>" + html_escape(m_.labels[d]) + "</strong>" +
                    (finished ? *finished ? ": finished" : ": ended early" : "") + "<span class=\"context\">" +
                    html_escape(run_time_text(c, m_.recordedAt[d])) + "; " + html_escape(settings_text(c)) + "; " +
                    html_escape(machine_text(c)) + "</span></li>\n";
        }
        out_ += "</ul>\n";
        // These concern the documents as a set, so they stand once below the list and not under a
        // single document.
        for (const std::string& w : m_.comparisonWarnings)
            out_ += "<p class=\"compare-warning\">Warning: " + html_escape(w) + "</p>\n";
    }

    // Adds one heading cell per document and neither opens nor closes the row; the caller does
    // that and puts the corner cell first.
    void label_headings() {
        for (size_t d = 0; d < m_.labels.size(); ++d)
            out_ += "<th class=\"doc\">" + swatch(d) + html_escape(m_.labels[d]) + "</th>";
    }

    // One row per fact and one column per document. With a single document the heading row is left
    // out, since its name already stands at the top of the page.
    void facts() {
        out_ += "<h2>Machine</h2>\n<table class=\"facts\">\n";
        if (several()) {
            out_ += "<tr><th></th>";
            label_headings();
            out_ += "</tr>\n";
        }
        std::string group;
        for (const ReportFact& f : m_.facts) {
            // The facts must arrive ordered by group, since a group row is written whenever the
            // name changes.
            if (f.group != group) {
                group = f.group;
                // Spans the column of names and one column per document: three documents give 4.
                out_ += "<tr class=\"group\"><th colspan=\"" + std::to_string(m_.labels.size() + 1) + "\">" +
                        html_escape(group) + "</th></tr>\n";
            }
            out_ += "<tr><th>" + html_escape(f.name) + "</th>";
            // Needs one value per document, in the order of the labels, for the cells to fall
            // under their headings.
            for (const std::string& v : f.values) out_ += "<td>" + html_escape(v) + "</td>";
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
    }

    void warnings() {
        out_ += "<h2>Warnings</h2>\n";
        for (size_t d = 0; d < m_.warnings.size(); ++d) {
            if (several()) out_ += "<h3>" + swatch(d) + html_escape(m_.labels[d]) + "</h3>\n";
            // Asked before the empty list is looked at: a document without recorded conditions has
            // nothing to warn of, and that must not read as "None".
            if (!m_.recordsConditions[d]) {
                out_ += "<p>Not recorded: a result file holds only the log's lines, not the conditions of "
                        "the run.</p>\n";
                continue;
            }
            if (m_.warnings[d].empty()) {
                out_ += "<p>None: nothing made the figures less trustworthy.</p>\n";
                continue;
            }
            out_ += "<ul class=\"warnings\">\n";
            for (const std::string& w : m_.warnings[d]) out_ += "<li>" + html_escape(w) + "</li>\n";
            out_ += "</ul>\n";
        }
    }

    // Draws one category per row of the table and one series per document, all from the single
    // figure that chartFigure selects.
    void chart(const ReportTable& t) {
        // The note takes the picture's place; the caller writes the table in either case.
        if (t.rows.size() > plat::kChartMostCategories) {
            out_ += too_many_for_a_chart_html(t.rows.size());
            return;
        }
        std::vector<std::string> leftOut;
        plat::BarChart c;
        c.title = t.chartTitle;
        c.valueTitle =
            t.logarithmic ? "score (reference machine: 100), logarithmic scale" : "score (reference machine: 100)";
        c.reference = 100;
        c.referenceName = "reference machine (100)";
        c.referenceColor = kReportReferenceColor;
        c.logarithmic = t.logarithmic;
        for (const ReportTable::Row& r : t.rows) c.categories.push_back(r.name);
        // Values, labels and errors are pushed together for each row, so that entry i of each
        // belongs to category i.
        for (size_t d = 0; d < m_.labels.size(); ++d) {
            plat::ChartSeries s{m_.labels[d], document_color(d), {}, {}, {}};
            for (const ReportTable::Row& r : t.rows) {
                const ReportFigure& f = r.figures[d][static_cast<size_t>(t.chartFigure)];
                // An absent figure still takes its place as NAN; skipping it would shift the later
                // bars to the wrong tests.
                s.values.push_back(f.present ? f.value : NAN);
                // Lists figures that exist but cannot be drawn, such as one outside a logarithmic
                // axis. Absent ones are not listed, as they have nothing to show.
                if (f.present && !plat::ChartDraws(f.value, t.logarithmic))
                    leftOut.push_back(r.name + ", " + m_.labels[d] + ": " + f.text);
                s.labels.push_back(f.present ? f.text : "");
                s.errors.push_back(r.chartErrors[d]);
            }
            c.series.push_back(std::move(s));
        }
        out_ += chart_image_html(c, t.chartTitle);
        // Adds nothing when no figure was left out.
        out_ += chart_note_html(leftOut);
    }

    // Several documents: a table per figure, the documents side by side and
    // each one's change against the first beside it, so that the page
    // stays as wide with four documents as it can be read at 1280 pixels.
    void figure_tables(const ReportTable& t) {
        for (size_t k = 0; k < t.figureNames.size(); ++k) {
            // Above 0 a higher figure is better, below 0 a lower one, and 0 means that no change
            // is shown. A list shorter than the names counts as 0 for the rest.
            const int direction = k < t.figureDirection.size() ? t.figureDirection[k] : 0;
            out_ += "<table class=\"figures\">\n<tr><th>" + html_escape(t.rowHeading) + "</th>";
            // The note belongs to the row and not to a figure, so only the first of the tables
            // carries it.
            if (k == 0 && !t.noteHeading.empty()) out_ += "<th>" + html_escape(t.noteHeading) + "</th>";
            for (size_t d = 0; d < m_.labels.size(); ++d) {
                out_ += "<th class=\"doc\">" + swatch(d) + html_escape(m_.labels[d]) + "<br>" +
                        html_escape(t.figureNames[k]) + "</th>";
                // The first document is the base and has no change of its own. The body below
                // repeats this condition exactly; if the two differed, cells and headings would no
                // longer line up.
                if (d > 0 && direction != 0) out_ += "<th class=\"change\">change</th>";
            }
            out_ += "</tr>\n";
            for (const ReportTable::Row& r : t.rows) {
                out_ += "<tr><th>" + html_escape(r.name) + "</th>";
                if (k == 0 && !t.noteHeading.empty()) out_ += "<td>" + html_escape(r.note) + "</td>";
                // Each change is taken against the first document, not against the neighbour on
                // the left.
                const ReportFigure& base = r.figures[0][k];
                for (size_t d = 0; d < r.figures.size(); ++d) {
                    const ReportFigure& f = r.figures[d][k];
                    out_ += std::string(f.present ? "<td class=\"n\">" : "<td class=\"none\">") + html_escape(f.text) +
                            "</td>";
                    if (d > 0 && direction != 0) out_ += change_cell(base, f, direction);
                }
                out_ += "</tr>\n";
            }
            out_ += "</table>\n";
        }
    }

    // The change in per cent, green where it is better, red where worse.
    static std::string change_cell(const ReportFigure& base, const ReportFigure& f, int direction) {
        // A missing side is passed on as nullopt, so the value an absent figure happens to hold
        // does not enter the calculation.
        const std::string text =
            change_text(base.present ? std::optional<double>(base.value) : std::nullopt,
                        f.present ? std::optional<double>(f.value) : std::nullopt);
        if (text == "-") return "<td class=\"none\">\xE2\x80\x94</td>";
        // No change is sorted out first, as it has no sign. Then the sign is compared with the
        // direction: "+5.0%" is better when higher is better and worse when lower is, and "-5.0%"
        // the other way round.
        const char* kind = text == "0.0%" ? "same" : (text[0] == '+') == (direction > 0) ? "better" : "worse";
        // The arrow follows the sign alone, so a fall that is an improvement shows a downward
        // arrow in green.
        const char* arrow = text == "0.0%" ? "" : text[0] == '+' ? "\xE2\x96\xB2 " : "\xE2\x96\xBC ";
        return std::string("<td class=\"n change ") + kind + "\">" + arrow + html_escape(text) + "</td>";
    }

    // Appears only if at least one document has statistics from repeated runs; in a mixed set the
    // other documents are passed over.
    void statistics() {
        bool any = false;
        for (const auto& stats : m_.statistics) any = any || !stats.empty();
        if (!any) return;
        out_ += "<h2>Repeated runs</h2>\n<p>Over the runs of each --repeat: the mean, the standard deviation "
                "(the error bars of its charts) and the coefficient of variation of each test's rate, or of its "
                "score where it has none.</p>\n";
        for (size_t d = 0; d < m_.statistics.size(); ++d) {
            if (m_.statistics[d].empty()) continue;
            if (several()) out_ += "<h3>" + swatch(d) + html_escape(m_.labels[d]) + "</h3>\n";
            out_ += "<table class=\"statistics\">\n<tr><th>Section</th><th>Test</th><th>Figure</th><th>Runs</th>"
                    "<th>Mean</th><th>SD</th><th>CV %</th></tr>\n";
            for (const ReportStatistic& st : m_.statistics[d]) {
                out_ += "<tr><td>" + html_escape(st.section) + "</td><th>" + html_escape(st.test) + "</th><td>" +
                        html_escape(st.figure) + "</td>";
                // The order must match the last four headings: runs, mean, SD and CV. An absent
                // figure keeps its cell and prints its own text in the style for missing values.
                for (const ReportFigure* f : {&st.runs, &st.mean, &st.stdev, &st.cvPercent})
                    out_ += std::string(f->present ? "<td class=\"n\">" : "<td class=\"none\">") +
                            html_escape(f->text) + "</td>";
                out_ += "</tr>\n";
            }
            out_ += "</table>\n";
        }
    }

    // Writes the title, the chart and then the figures: one table per figure for several
    // documents, otherwise a single table with a column for each figure.
    void table(const ReportTable& t) {
        if (!t.title.empty()) out_ += "<h3>" + html_escape(t.title) + "</h3>\n";
        // A negative index means that the table has no chart; chart() uses it as an index without
        // checking again.
        if (t.chartFigure >= 0) chart(t);
        if (several()) {
            figure_tables(t);
            return;
        }
        const bool note = !t.noteHeading.empty();
        const std::string span = several() ? " rowspan=\"2\"" : "";
        out_ += "<table class=\"figures\">\n<tr><th" + span + ">" + html_escape(t.rowHeading) + "</th>";
        if (note) out_ += "<th" + span + ">" + html_escape(t.noteHeading) + "</th>";
        if (several()) {
            for (size_t d = 0; d < m_.labels.size(); ++d)
                out_ += "<th class=\"doc\" colspan=\"" + std::to_string(t.figureNames.size()) + "\">" + swatch(d) +
                        html_escape(m_.labels[d]) + "</th>";
            out_ += "</tr>\n<tr>";
        }
        for (size_t d = 0; d < m_.labels.size(); ++d)
            for (const std::string& name : t.figureNames) out_ += "<th>" + html_escape(name) + "</th>";
        out_ += "</tr>\n";
        for (const ReportTable::Row& r : t.rows) {
            out_ += "<tr><th>" + html_escape(r.name) + "</th>";
            // Follows the same flag as the heading above, so the note's cell is there in both rows
            // or in neither.
            if (note) out_ += "<td>" + html_escape(r.note) + "</td>";
            for (const auto& doc : r.figures)
                for (const ReportFigure& f : doc)
                    out_ += std::string(f.present ? "<td class=\"n\">" : "<td class=\"none\">") + html_escape(f.text) +
                            "</td>";
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
    }

    // Not owned; see the constructor for how long it must live.
    const ReportModel& m_;
    std::string marks_;  // the marks over time, for several documents
    // The page so far. The section methods only append to it, and write() hands it over.
    std::string out_;
};

}  // namespace

// Shared with the drift chart, so that the line at 100 looks the same in each.
const plat::Color kReportReferenceColor = {0xd6, 0x27, 0x28};
// Closes the two elements that report_page_start_html leaves open, so the two belong together
// around a page's content.
const char* const kReportPageEnd = "</body>\n</html>\n";

// Ends after the main heading with the body still open; the caller appends the content and then
// kReportPageEnd. The title is escaped here in both places, so it is passed in plain.
std::string report_page_start_html(const std::string& title) {
    // Nothing on the page may load or run anything, whatever a document held.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "img-src data:\">\n<title>" +
           html_escape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + html_escape(title) +
           "</h1>\n";
}

// Embeds the picture as a data address, the one image source the page's policy permits, so the
// report stays a single file.
std::string chart_image_html(const plat::BarChart& chart, const std::string& alt) {
    const plat::ChartPicture picture = plat::DrawBarChartSvg(chart);
    // Without a picture there is no image element at all, and the text around it still reads on.
    if (picture.svg.empty()) return "";
    // The stated size lets a browser reserve the space before it has decoded the picture. Base64
    // holds no quotes or angle brackets, so only the alternative text needs escaping.
    return "<img class=\"chart\" width=\"" + std::to_string(picture.size.cx) + "\" height=\"" +
           std::to_string(picture.size.cy) + "\" alt=\"" + html_escape(alt) + "\" src=\"data:image/svg+xml;base64," +
           base64(picture.svg) + "\">\n";
}

// States both the number of rows and the limit, so that the reader sees why the picture is
// missing.
std::string too_many_for_a_chart_html(size_t rows) {
    return "<p class=\"note\">No chart: its " + std::to_string(rows) + " rows are more than a chart shows (at most " +
           std::to_string(plat::kChartMostCategories) + "); the table shows them all.</p>\n";
}

// Returns nothing for an empty list, so callers can append the result without asking. The items
// are escaped here and must come in plain; escaping them earlier would show the entities as text.
std::string chart_note_html(const std::vector<std::string>& leftOut) {
    if (leftOut.empty()) return "";
    std::string out =
        "<p class=\"note\">Left out of the chart: figures it cannot draw (not finite, or beyond the range of "
        "its axis), shown in the table only:</p>\n<ul class=\"note\">\n";
    for (const std::string& item : leftOut) out += "<li>" + html_escape(item) + "</li>\n";
    return out + "</ul>\n";
}

// Serves text between tags as well as attribute values, because both kinds of quote are replaced
// too. To be applied once: a second pass would escape the ampersands that the first one wrote.
std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Goes through the input once and writes to a separate string, so the ampersand of an inserted
    // entity is not met again.
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Control characters other than tab and line feed, a carriage return and DEL among
                // them, become U+FFFD. The cast matters where char is signed: the bytes of a
                // multi-byte UTF-8 character would be negative, count as below 0x20 and be
                // replaced one by one.
                if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') || ch == 0x7f)
                    out += "\xEF\xBF\xBD";
                else
                    out += ch;
        }
    }
    return out;
}

// Gathers the model and the three sections made outside the page class, then lets the page put
// them in order. drift_probe_html draws a chart, so its rule about the user-interface thread holds
// for this call too.
std::string report_html(const std::vector<ReportSource>& sources) {
    // The model is a temporary that Page merely refers to. It lives until the end of this full
    // expression, which includes write(); a Page stored in a variable would be left with a
    // dangling reference.
    return Page(build_report_model(sources), allocator_notes_html(sources) + drift_probe_html(sources) + marks_over_time_html(sources)).write();
}

// The page is complete in memory before the output is opened, so trouble while building it leaves
// an existing report alone. The path "-" goes to standard output.
bool write_report_html(const std::string& path, const std::vector<ReportSource>& sources) {
    const std::string text = report_html(sources);
    return write_output_file(path, text);
}
