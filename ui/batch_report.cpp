// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/batch_report.h"

#include <cstdio>

#include "results/run_history.h"
#include "results/json_document.h"
#include "results/document_reader.h"
#include "results/repeat_statistics.h"

std::vector<ReportSource> run_report_sources(const std::vector<ResultRecord>& runs) {
    // The documents --json writes, so that both say the same.
    if (runs.empty()) return {{"this run", result_document(result_record)}};
    std::vector<ReportSource> sources;
    for (size_t k = 0; k < runs.size(); ++k)
        sources.push_back({"run " + std::to_string(k + 1), result_document(runs[k])});
    // The last run carries the statistics of all, as --json's document does:
    // the report shows them and draws its bars' error bars from them.
    if (runs.size() > 1) {
        const nlohmann::json whole =
            nlohmann::json::parse(repeat_json_text(runs, static_cast<int>(runs.size())), nullptr, false);
        if (whole.is_object() && whole.contains("repeat")) sources.back().document["repeat"] = whole["repeat"];
    }
    return sources;
}

std::optional<std::vector<ReportSource>> file_report_sources(const std::vector<std::string>& files) {
    std::vector<ReportSource> sources;
    for (const std::string& file : files) {
        std::string error;
        std::optional<nlohmann::json> doc = read_result_document(file, &error);
        if (!doc) {
            std::fprintf(stderr, "quobrix: --report: %s: %s\n", file.c_str(), error.c_str());
            return std::nullopt;
        }
        sources.push_back({result_source_label(file), std::move(*doc), history_run_time(file)});
    }
    return sources;
}
