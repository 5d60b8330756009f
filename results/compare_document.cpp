// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/compare_document.h"

#include <cmath>
#include <optional>

#include "results/compare.h"
#include "results/compare_context.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Builds the JSON document of a comparison and its text. comparison_document takes each document's
// RunContext for its entry and keeps it for the warnings, then turns the rows of compare_rows into
// figures with their change against the first document. Values that are missing or that JSON
// cannot hold become null through the small helpers. The ordered JSON type keeps the members in
// the order they are written here.
ordered_json number(std::optional<double> v) {
    return v && std::isfinite(*v) ? ordered_json(*v) : ordered_json(nullptr);
}
template <class T>
ordered_json maybe(const std::optional<T>& v) {
    // Tests whether there is a value, not what it is: a known false stays false and 0 stays 0.
    return v ? ordered_json(*v) : ordered_json(nullptr);
}
ordered_json text_or_null(const std::string& s) { return s.empty() ? ordered_json(nullptr) : ordered_json(s); }

// The change in per cent, unrounded; null where change_text shows "-".
std::optional<double> change(std::optional<double> base, std::optional<double> value) {
    if (!base || !value || *base == 0 || !std::isfinite(*base) || !std::isfinite(*value)) return std::nullopt;
    // From 80 to 100 gives 25, from 100 to 80 gives -20. A result too large for a double becomes
    // infinite here, and number then writes it as null.
    return (*value - *base) / *base * 100;
}

// Changes the ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters stay as
// they are.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

}  // namespace

// sources and labels are read at the index of each document without a check, so both need at least
// as many entries as docs.
ordered_json comparison_document(const std::vector<json>& docs, const std::vector<std::string>& sources,
                                 const std::vector<std::string>& labels) {
    // Set up as an array so that an empty list is written as [] and not as null.
    ordered_json documents = ordered_json::array();
    std::vector<RunContext> contexts;
    for (size_t k = 0; k < docs.size(); ++k) {
        const RunContext c = run_context(docs[k]);
        contexts.push_back(c);
        documents.push_back({{"source", sources[k]},
                             {"label", labels[k]},
                             {"started_at", text_or_null(c.startedAt)},
                             {"settings",
                              {{"sections", text_or_null(c.sections)},
                               {"multi_threaded", maybe(c.multiThreaded)},
                               {"long_test", maybe(c.longTest)}}},
                             {"machine",
                              {{"cpu_model", text_or_null(c.processor)},
                               {"logical_cores", maybe(c.cores)},
                               {"memory_bytes", maybe(c.memoryBytes)},
                               {"kernel", text_or_null(c.kernel)}}}});
    }
    ordered_json rows = ordered_json::array();
    for (const CompareRow& r : compare_rows(docs)) {
        ordered_json figures = ordered_json::array();
        // The first document is the base and is also compared with itself: its change is 0, or
        // null where its figure is missing or 0.
        const CompareFigures& base = r.figures.front();
        for (const CompareFigures& f : r.figures)
            figures.push_back({{"rate", number(f.rate)},
                               {"score", number(f.score)},
                               {"rate_change_percent", number(change(base.rate, f.rate))},
                               {"score_change_percent", number(change(base.score, f.score))}});
        rows.push_back({{"section", lower(r.section)}, {"test", r.test}, {"figures", figures}});
    }
    return {{"format", "quobrix-comparison"},
            {"version", 1},
            {"documents", documents},
            {"warnings", comparison_warnings(contexts)},
            {"rows", rows}};
}

std::string comparison_json_text(const std::vector<json>& docs, const std::vector<std::string>& sources,
                                 const std::vector<std::string>& labels) {
    // With the replace handler a byte that is not UTF-8, say in a file name, becomes U+FFFD; the
    // library's default would throw instead.
    return comparison_document(docs, sources, labels).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
