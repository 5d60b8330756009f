#include "results/report_html.h"

#include <cstdio>

#include "plat/chart.h"
#include "plat/file_replace.h"
#include "results/report_drift.h"
#include "results/report_marks.h"

namespace {

// One colour per document, in the order given; the reference line's apart.
const plat::Color kDocumentColors[] = {{0x1f, 0x77, 0xb4}, {0xff, 0x7f, 0x0e}, {0x2c, 0xa0, 0x2c}, {0x94, 0x67, 0xbd},
                                       {0x8c, 0x56, 0x4b}, {0xe3, 0x77, 0xc2}, {0x17, 0xbe, 0xcf}, {0xbc, 0xbd, 0x22}};

plat::Color document_color(size_t i) {
    return kDocumentColors[i % (sizeof kDocumentColors / sizeof kDocumentColors[0])];
}

std::string css_color(plat::Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t word = 0;
        for (size_t k = 0; k < 3; ++k) word = word << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(word >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

const char* const kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;font-size:14px;color:#202020;margin:24px;max-width:1100px}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:1px solid #c0c0c0}h3{font-size:15px}"
    "table{border-collapse:collapse;margin:8px 0 16px}th,td{border:1px solid #d0d0d0;padding:3px 8px}"
    "th{background:#f2f2f2;text-align:left}th.doc{overflow-wrap:anywhere}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "td.none{color:#909090;text-align:center}tr.group th{background:#e4e4e4}"
    ".swatch{display:inline-block;width:12px;height:12px;margin-right:6px;vertical-align:-1px}"
    "img.chart{display:block;margin:8px 0}.note{color:#505050;font-size:13px}";

std::string swatch(size_t doc) {
    return "<span class=\"swatch\" style=\"background:" + css_color(document_color(doc)) + "\"></span>";
}

class Page {
public:
    Page(const ReportModel& m, std::string marks) : m_(m), marks_(std::move(marks)) {}

    std::string write() {
        out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        // Nothing on the page may load or run anything, whatever a document held.
        out_ +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
            "img-src data:\">\n<title>Quobrix results</title>\n<style>";
        out_ += kStyle;
        out_ += "</style>\n</head>\n<body>\n<h1>Quobrix results</h1>\n";
        // What qualifies the figures first, then the figures, then the machines.
        sources();
        warnings();
        std::string section;
        for (const ReportTable& t : m_.tables) {
            if (t.section != section) {
                section = t.section;
                out_ += "<h2>" + html_escape(section) + "</h2>\n";
            }
            table(t);
        }
        out_ += marks_;
        facts();
        out_ += "</body>\n</html>\n";
        return std::move(out_);
    }

private:
    bool several() const { return m_.labels.size() > 1; }

    void sources() {
        out_ += "<ul class=\"sources\">\n";
        for (size_t d = 0; d < m_.labels.size(); ++d) {
            const std::optional<bool> finished = m_.finished[d];
            out_ += "<li>" + swatch(d) + "<strong>" + html_escape(m_.labels[d]) + "</strong>" +
                    (finished ? *finished ? ": finished" : ": ended early" : "") + "</li>\n";
        }
        out_ += "</ul>\n";
    }

    void label_headings() {
        for (size_t d = 0; d < m_.labels.size(); ++d)
            out_ += "<th class=\"doc\">" + swatch(d) + html_escape(m_.labels[d]) + "</th>";
    }

    void facts() {
        out_ += "<h2>Machine</h2>\n<table class=\"facts\">\n";
        if (several()) {
            out_ += "<tr><th></th>";
            label_headings();
            out_ += "</tr>\n";
        }
        std::string group;
        for (const ReportFact& f : m_.facts) {
            if (f.group != group) {
                group = f.group;
                out_ += "<tr class=\"group\"><th colspan=\"" + std::to_string(m_.labels.size() + 1) + "\">" +
                        html_escape(group) + "</th></tr>\n";
            }
            out_ += "<tr><th>" + html_escape(f.name) + "</th>";
            for (const std::string& v : f.values) out_ += "<td>" + html_escape(v) + "</td>";
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
    }

    void warnings() {
        out_ += "<h2>Warnings</h2>\n";
        for (size_t d = 0; d < m_.warnings.size(); ++d) {
            if (several()) out_ += "<h3>" + swatch(d) + html_escape(m_.labels[d]) + "</h3>\n";
            if (m_.warnings[d].empty()) {
                out_ += "<p>None: nothing made the figures less trustworthy.</p>\n";
                continue;
            }
            out_ += "<ul class=\"warnings\">\n";
            for (const std::string& w : m_.warnings[d]) out_ += "<li>" + html_escape(w) + "</li>\n";
            out_ += "</ul>\n";
        }
    }

    void chart(const ReportTable& t) {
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
        for (size_t d = 0; d < m_.labels.size(); ++d) {
            plat::ChartSeries s{m_.labels[d], document_color(d), {}};
            for (const ReportTable::Row& r : t.rows) {
                const ReportFigure& f = r.figures[d][static_cast<size_t>(t.chartFigure)];
                s.values.push_back(f.present ? f.value : NAN);
                if (f.present && !plat::ChartDraws(f.value, t.logarithmic))
                    leftOut.push_back(r.name + ", " + m_.labels[d] + ": " + f.text);
            }
            c.series.push_back(std::move(s));
        }
        out_ += chart_image_html(c, t.chartTitle);
        out_ += chart_note_html(leftOut);
    }

    void table(const ReportTable& t) {
        if (!t.title.empty()) out_ += "<h3>" + html_escape(t.title) + "</h3>\n";
        if (t.chartFigure >= 0) chart(t);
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
            if (note) out_ += "<td>" + html_escape(r.note) + "</td>";
            for (const auto& doc : r.figures)
                for (const ReportFigure& f : doc)
                    out_ += std::string(f.present ? "<td class=\"n\">" : "<td class=\"none\">") + html_escape(f.text) +
                            "</td>";
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
    }

    const ReportModel& m_;
    std::string marks_;  // the marks over time, for several documents
    std::string out_;
};

}  // namespace

const plat::Color kReportReferenceColor = {0xd6, 0x27, 0x28};

std::string chart_image_html(const plat::BarChart& chart, const std::string& alt) {
    const plat::ChartPicture picture = plat::DrawBarChartSvg(chart);
    if (picture.svg.empty()) return "";
    return "<img class=\"chart\" width=\"" + std::to_string(picture.size.cx) + "\" height=\"" +
           std::to_string(picture.size.cy) + "\" alt=\"" + html_escape(alt) + "\" src=\"data:image/svg+xml;base64," +
           base64(picture.svg) + "\">\n";
}

std::string too_many_for_a_chart_html(size_t rows) {
    return "<p class=\"note\">No chart: its " + std::to_string(rows) + " rows are more than a chart shows (at most " +
           std::to_string(plat::kChartMostCategories) + "); the table shows them all.</p>\n";
}

std::string chart_note_html(const std::vector<std::string>& leftOut) {
    if (leftOut.empty()) return "";
    std::string out =
        "<p class=\"note\">Left out of the chart: figures it cannot draw (not finite, or beyond the range of "
        "its axis), shown in the table only:</p>\n<ul class=\"note\">\n";
    for (const std::string& item : leftOut) out += "<li>" + html_escape(item) + "</li>\n";
    return out + "</ul>\n";
}

std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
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
                if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') || ch == 0x7f)
                    out += "\xEF\xBF\xBD";
                else
                    out += ch;
        }
    }
    return out;
}

std::string report_html(const std::vector<ReportSource>& sources) {
    return Page(build_report_model(sources), allocator_notes_html(sources) + drift_probe_html(sources) + marks_over_time_html(sources)).write();
}

bool write_report_html(const std::string& path, const std::vector<ReportSource>& sources) {
    const std::string text = report_html(sources);
    return plat::ReplaceFile(path, text.data(), text.size(), nullptr);
}
