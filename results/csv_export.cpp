// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_export.h"

#include <optional>
#include <utility>

#include "results/compare.h"

using nlohmann::json;

namespace {

// Writes results as CSV text, for a single run or for several documents side by side. Both exports
// take their tests and order from compare_rows, build a list of fields per line and pass it to
// row, which quotes through csv_field and ends the line. run_csv also looks the test up by name in
// the document's CPU section for what a row does not carry. A missing figure becomes an empty
// field, which keeps the columns aligned.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// A number as JSON writes it (the shortest text that reads back the same
// double), so that the CSV and the JSON document hold equal figures.
std::string number_field(std::optional<double> v) { return v ? json(*v).dump() : ""; }

// Writes the number as the document holds it, so a count of 5 stays "5"; an absent, null or
// otherwise typed member gives an empty field.
std::string number_field(const json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number() ? object[key].dump() : "";
}

std::string row(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t k = 0; k < fields.size(); ++k) line += (k > 0 ? "," : "") + csv_field(fields[k]);
    return line + "\r\n";
}

// The CPU test of this name in the document (tries, spread, unit).
const json& cpu_test(const json& doc, const std::string& name) {
    // An object without members: tries, unit and spread then read as absent for a row that is no
    // CPU test.
    static const json none = json::object();
    if (!doc.is_object() || !doc.contains("cpu") || !doc["cpu"].is_object() || !doc["cpu"].contains("tests") ||
        !doc["cpu"]["tests"].is_array())
        return none;
    // Where a name occurs twice, the first test is taken.
    for (const json& t : doc["cpu"]["tests"])
        if (t.is_object() && t.contains("name") && t["name"] == name) return t;
    return none;
}

std::string unit_of(const CompareRow& r, const json& test) {
    // run_csv passes rows of one document, so the last figure is its only one. A disk row without
    // a rate gets no unit.
    if (r.section == "Disk") return r.figures.back().rate ? "megabytes" : "";
    // What the video lines count per second.
    static const std::pair<const char*, const char*> kVideoUnits[] = {
        {"figure drawing", "figures"}, {"font scrolling", "screens"}, {"line/arc drawing", "lines"},
        {"bitmap drawing", "bitmaps"}, {"window invocation", "windows"}, {"3-D rendering", "3-D renders"}};
    // The names must match exactly; a row that is not listed goes on to the unit in test, if there
    // is one.
    if (r.section == "Video")
        for (const auto& [name, unit] : kVideoUnits)
            if (r.test == name) return unit;
    return test.contains("unit") && test["unit"].is_string() ? test["unit"].get<std::string>() : "";
}

}  // namespace

std::string csv_field(const std::string& text) {
    // Other text, the empty field included, stays unquoted. A field holding 3" disk is written as
    // "3"" disk".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string run_csv(const json& doc, const std::vector<RepeatStatistic>* stats) {
    std::vector<std::string> head = {"section", "test", "unit", "rate", "score", "tries", "half_width_percent"};
    // The same condition adds three fields to each row below; the two must stay in step or the
    // columns shift.
    if (stats != nullptr) head.insert(head.end(), {"mean", "sd", "cv_percent"});
    std::string out = row(head);
    for (const CompareRow& r : compare_rows({doc})) {
        const json& test = cpu_test(doc, r.test);
        std::vector<std::string> fields = {lower(r.section),
                                           r.test,
                                           unit_of(r, test),
                                           number_field(r.figures[0].rate),
                                           number_field(r.figures[0].score),
                                           number_field(test, "tries"),
                                           number_field(test, "half_width_percent")};
        if (stats != nullptr) {
            // Stays null when no statistic fits the row, which then gets three empty fields. The
            // loop does not stop at a match, so the last one counts. Sections are compared in
            // lower case.
            const RepeatStatistic* s = nullptr;
            for (const RepeatStatistic& each : *stats)
                if (each.section == lower(r.section) && each.test == r.test) s = &each;
            fields.push_back(number_field(s != nullptr ? s->mean : std::nullopt));
            fields.push_back(number_field(s != nullptr ? s->stdev : std::nullopt));
            fields.push_back(number_field(s != nullptr ? s->cv_percent : std::nullopt));
        }
        out += row(fields);
    }
    return out;
}

std::string comparison_csv(const std::vector<json>& docs, const std::vector<std::string>& names) {
    std::vector<std::string> head = {"section", "test", "figure"};
    // The names head the figure columns, so they must follow the order and number of docs.
    head.insert(head.end(), names.begin(), names.end());
    std::string out = row(head);
    for (const CompareRow& r : compare_rows(docs)) {
        for (const char* figure : {"rate", "score"}) {
            std::vector<std::string> fields = {lower(r.section), r.test, figure};
            // A line is written if at least one document has the figure: a row with scores but no
            // rates gives a score line and no rate line.
            bool any = false;
            for (const CompareFigures& f : r.figures) {
                // The first letter is enough to tell "rate" from "score"; another figure would
                // need a different test.
                const std::optional<double> v = figure[0] == 'r' ? f.rate : f.score;
                any = any || v.has_value();
                fields.push_back(number_field(v));
            }
            if (any) out += row(fields);
        }
    }
    return out;
}
