// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/run_summary.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace history {

namespace {

using json = nlohmann::json;

// Empty for a missing key, for a value that is no number and for an `object` that is no object, so
// callers can pass a block straight from the document without checking it first.
std::optional<double> number(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::string text(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts: a missing key, a number or a string such as "true" gives false.
bool flag(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// A test's place in the CPU table; one that no int holds counts as 0
// (converting it would be undefined).
int test_index(const json& test) {
    // A missing index also becomes 0, and a fraction is cut off: 2.9 gives 2.
    const double index = number(test, "index").value_or(0);
    return index >= INT_MIN && index <= INT_MAX ? static_cast<int>(index) : 0;
}

void cpu_figures(const json& cpu, RunSummary* s) {
    if (!cpu.is_object()) return;
    // value() returns a copy, which the reference keeps alive to the end of the function. Without
    // a marks block it is null, and the three marks stay empty.
    const json& marks = cpu.value("marks", json());
    s->overall = number(marks, "overall");
    s->integer_mark = number(marks, "integer");
    s->fpu_mark = number(marks, "fpu");
    const json& tests = cpu.value("tests", json::array());
    if (!tests.is_array()) return;
    for (const json& t : tests) {
        if (!t.is_object()) continue;
        s->tests.push_back({"cpu", test_index(t), text(t, "name"), number(t, "rate"), number(t, "score"),
                            number(t, "half_width_percent")});
    }
}

void disk_figures(const json& drives, RunSummary* s) {
    if (!drives.is_array()) return;
    double sum = 0;
    // Drives with a score, kept apart from `position`, which counts every drive listed. Scores of
    // 100, none and 300 give the positions 0, 1 and 2 and a mark of 400 / 2 = 200.
    int complete = 0;
    int position = 0;
    for (const json& d : drives) {
        if (!d.is_object()) continue;
        std::optional<double> score = number(d, "score");
        if (score) {
            sum += *score;
            ++complete;
        }
        s->tests.push_back({"disk", position++, text(d, "drive"), number(d, "average_megabytes_per_second"), score, {}});
    }
    // With no scored drive the mark stays empty rather than becoming 0 or a division by zero.
    if (complete > 0) s->disk_mark = sum / complete;
}

void video_figures(const json& video, RunSummary* s) {
    if (!video.is_object()) return;
    s->video_mark = number(video, "total");
    const json& tests = video.value("tests", json::array());
    if (!tests.is_array()) return;
    // Counted here, not read from the document as for the CPU tests; entries that are no objects
    // are skipped without leaving a gap.
    int position = 0;
    for (const json& t : tests) {
        if (!t.is_object()) continue;
        s->tests.push_back({"video", position++, text(t, "name"), number(t, "rate"), number(t, "score"), {}});
    }
}

}  // namespace

std::optional<RunSummary> summarize_document(const std::string& document, std::string* error) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    const json doc = json::parse(document, nullptr, false);
    if (doc.is_discarded()) {
        *error = "not a JSON document";
        return std::nullopt;
    }
    return summarize_document(doc, error);
}

std::optional<RunSummary> summarize_document(const json& doc, std::string* error) {
    if (!doc.is_object()) {
        *error = "not a JSON document";
        return std::nullopt;
    }
    // A missing version is an empty optional, which also differs from 1.0, so it is refused like a
    // wrong one.
    if (text(doc, "format") != "quobrix-result" || number(doc, "version") != 1.0) {
        *error = "not a quobrix result document of version 1";
        return std::nullopt;
    }
    RunSummary s;
    const json& settings = doc.value("settings", json::object());
    if (settings.is_object()) {
        const std::string sections = text(settings, "sections");
        // A missing or empty text keeps the default "all".
        if (!sections.empty()) s.sections = sections;
        s.multi_threaded = flag(settings, "multi_threaded");
        s.long_test = flag(settings, "long_test");
    }
    const json& warnings = doc.value("warnings", json::array());
    if (warnings.is_array()) s.warnings = static_cast<int>(warnings.size());
    // Each block is optional: one that is missing arrives as null, and its helper returns without
    // touching the summary.
    cpu_figures(doc.value("cpu", json()), &s);
    disk_figures(doc.value("disk", json()), &s);
    video_figures(doc.value("video", json()), &s);
    return s;
}

}  // namespace history
