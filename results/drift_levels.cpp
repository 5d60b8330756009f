// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/drift_levels.h"

#include <cstdio>

#include "results/compare.h"

using nlohmann::json;

namespace {

// Tests each step down to cpu.probe before taking it, because the library leaves reading an absent
// key of a const json undefined. A null, which the writer puts for a figure that is not finite, is
// no number and so gives nullopt just as an absent section does.
std::optional<double> probe_figure(const json& doc, const char* key) {
    if (!doc.is_object() || !doc.contains("cpu") || !doc["cpu"].is_object()) return std::nullopt;
    const json& cpu = doc["cpu"];
    if (!cpu.contains("probe") || !cpu["probe"].is_object()) return std::nullopt;
    const json& probe = cpu["probe"];
    if (!probe.contains(key) || !probe[key].is_number()) return std::nullopt;
    return probe[key].get<double>();
}

}  // namespace

std::optional<double> drift_level_of(const json& doc) { return probe_figure(doc, "level"); }
std::optional<double> drift_change_of(const json& doc) { return probe_figure(doc, "change_percent"); }

std::string drift_levels_text(const std::vector<json>& docs) {
    bool any = false;
    // One document with a level is enough for the table; the others still get their line, so the
    // numbers [1], [2] match positions in docs.
    for (const json& doc : docs) any = any || drift_level_of(doc).has_value();
    if (!any) return "";
    std::string out = "\nDrift probe level (million probe steps per second) and its change within each run:\n";
    for (size_t k = 0; k < docs.size(); ++k) {
        const std::optional<double> change = drift_change_of(docs[k]);
        char buf[64] = "";
        // Without a change, buf stays empty and the line ends after the level.
        if (change) std::snprintf(buf, sizeof buf, "  (change %.1f %%)", *change);
        out += "  [" + std::to_string(k + 1) + "]  " + figure_text(drift_level_of(docs[k])) + buf + "\n";
    }
    return out;
}
